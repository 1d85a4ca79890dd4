// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// What must hold after every frame of every game, whatever the player does.

#include <cstdint>
#include <string>

#include "arena/ArenaState.h"
#include "menu/Settings.h"
#include "platform/WindowGeometry.h"

namespace soak {

class Invariants {
 public:
  // A game has just been set up.
  void NewGame(const game::ArenaState& s, const platform::WindowGeometry& g, uint64_t framesRun);
  void LevelComplete() { ++level_; }
  int Level() const { return level_; }

  // The first rule a frame broke, or the empty text. `framesRun` counts every
  // frame the arena has run, shown or not. The whole ring is walked only
  // when `wholeRing` is set; every new point starts as the head, so checking
  // the head each frame covers the rest between walks.
  std::string Check(const game::ArenaState& s, const game::Settings& settings,
                    const platform::WindowGeometry& g, uint64_t framesRun, bool wholeRing);

 private:
  std::string CheckWindow(const game::Settings& settings, const platform::WindowGeometry& g,
                          uint64_t framesRun) const;

  int level_ = 1;
  int32_t lastScore_ = 0;
  double startWidth_ = 0;  // outer size at setup, twips
  double startHeight_ = 0;
  uint64_t startFrames_ = 0;
};

}  // namespace soak
