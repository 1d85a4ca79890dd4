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
  std::string folder;  // the program's folder: sounds, music and scores.ini
};

}  // namespace platform
