// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Whoever keeps a game as it is played hears of it here: its start, each key
// the arena handled, each level done and its end.

#include <cstdint>

#include "menu/Settings.h"

namespace game {

// Raised whenever a change makes the same options, seed and keys play a
// different game: a kept game is played back only under the rules it was
// played under.
inline constexpr int kRulesVersion = 1;

struct GameEnd {
  int32_t rawScore = 0;
  int32_t shownScore = 0;
  int32_t wormLength = 0;
  uint64_t frames = 0;  // frames of this game
};

class PlayLog {
 public:
  virtual ~PlayLog() = default;
  // Before the game's first random number: the menu's choices as Start left
  // them and the generator's whole state.
  virtual void GameStarted(const Settings& settings, uint64_t randomState) = 0;
  // A key the arena handled after `frame` frames of this game.
  virtual void KeyHandled(bool down, int keyCode, uint64_t frame) = 0;
  virtual void LevelCompleted() = 0;
  virtual void GameOver(const GameEnd& end) = 0;
  // The arena window was unloaded, after a game over or when closed.
  virtual void GameClosed() = 0;
};

}  // namespace game
