// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The driver's options for a game started with the menu's choices.

#include <cstdint>

#include "sim/SimOptions.h"

namespace testing_support {

// Speed, size, difficulty and control by the menu's indices; the rest as the
// driver has them.
inline sim::Options MenuOptions(int type, int speed, int size, int difficulty, int control,
                                uint64_t seed) {
  sim::Options o;
  o.type = type;
  o.speed = speed;
  o.size = size;
  o.difficulty = difficulty;
  o.control = control;
  o.seed = seed;
  return o;
}

}  // namespace testing_support
