// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Everything the game reaches of the machine, handed to the forms at start.

#include <string>

#include "platform/Random.h"
#include "platform/Services.h"
#include "platform/TickCounter.h"

namespace platform {

struct Platform {
  TickCounter& ticks;
  Random& random;
  EventPump& pump;
  Dialogs& dialogs;
  Audio& audio;
  std::string dataFolder;      // the folder of the sounds and the music
  std::string settingsFolder;  // the folder of the settings file, scores.ini
};

}  // namespace platform
