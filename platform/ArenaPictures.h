// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The arena's bitmaps, compiled into the program.

#include <array>

#include "platform/Picture.h"

namespace platform {

struct ArenaPictures {
  Picture picCircles;   // 350 x 275 background, tiles seamlessly
  Picture picDot;       // 5 x 5 pure black
  Picture picHorLine;   // 450 x 5 pure black
  Picture picVertLine;  // 5 x 250 pure black
  std::array<Picture, 4> picApple;
  std::array<Picture, 4> picAppleM;
  std::array<Picture, 2> picSword;  // 0 the dagger, 1 its mask
};

// Loaded once from the program's resources.
const ArenaPictures& LoadArenaPictures();

}  // namespace platform
