// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// How the menu's difficulty picks one of three values: Easy, Medium, and
// Hard for anything else.

#include <cstdint>

namespace game {

template <typename T>
constexpr T ForDifficulty(int32_t difficulty, T easy, T medium, T hard) {
  return difficulty == 0 ? easy : difficulty == 1 ? medium : hard;
}

}  // namespace game
