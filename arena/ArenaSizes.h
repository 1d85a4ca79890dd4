// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The arena window's size at the start of a game.

#include <cstdint>

namespace game {

struct OuterSize {
  int width;
  int height;
};
// The arena window's outer size in pixels for an arena size of the menu
// (0 Small, 1 Medium, 2 Large).
OuterSize OuterSizeFor(int32_t arenaSize);
inline constexpr int32_t kLargestArena = 2;

}  // namespace game
