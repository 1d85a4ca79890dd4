// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The machine made only of stand-ins, for the menu and its files without the
// arena: a virtual clock, the random numbers on it, a pump, dialogs and audio
// that record, and the platform they make, whose sounds and settings share
// one folder.

#include <cstdint>
#include <string>

#include "platform/Platform.h"
#include "platform/Random.h"
#include "platform/doubles/Doubles.h"

namespace platform::doubles {

struct StandInMachine {
  StandInMachine(uint32_t start, uint64_t seed, const std::string& folder)
      : clock(start), random(clock, seed), pump(clock, posted), os{clock, random, pump,  dialogs,
                                                                   audio, folder, folder} {}
  StandInMachine(const StandInMachine&) = delete;
  StandInMachine& operator=(const StandInMachine&) = delete;

  VirtualClock clock;
  Random random;
  PostedCalls posted;
  ScriptedPump pump;
  RecordingDialogs dialogs;
  RecordingAudio audio;
  Platform os;
};

}  // namespace platform::doubles
