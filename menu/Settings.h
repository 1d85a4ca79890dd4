// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The player's choices and what follows from them; one record for the run.

#include <array>
#include <cstdint>

namespace game {

enum GameType : int32_t {
  kStandard = 0,
  kEndless = 1,
  kShrinking = 2,
  kDietOfWorms = 3,
  kDaggarDrop = 4,
  kSurvival = 5,
};
inline constexpr int kGameTypeCount = 6;

struct Settings {
  bool gameLoaded = false;
  int32_t gameType = 0;
  int32_t difficulty = 0;    // 0 Easy, 1 Medium, 2 Hard
  int32_t speed = 0;         // 0..3 on the menu, 1..4 during play
  int32_t controlStyle = 0;  // 0 Loose, 1 Medium, 2 Tight, 3 Super Glued
  int32_t multiplier = 0;
  std::array<int32_t, kGameTypeCount> highScores{};
  int32_t arenaSize = 0;  // 0 Small, 1 Medium, 2 Large
  bool soundOn = true;    // M in the arena switches effects and music off and on
};

// The menu's five choices and the multiplier they make, from one record that
// holds them to another: the settings, a kept game, a test's game.
template <typename To, typename From>
void CopyChoices(const From& from, To& to) {
  to.gameType = from.gameType;
  to.speed = from.speed;
  to.arenaSize = from.arenaSize;
  to.difficulty = from.difficulty;
  to.controlStyle = from.controlStyle;
  to.multiplier = from.multiplier;
}

}  // namespace game
