// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Everything the arena keeps about the game in play. It lives for the whole
// run: fields the setup does not set carry over into the next game.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "arena/Segment.h"

namespace game {

inline constexpr int kDaggerCount = 6;

struct ArenaState {
  uint32_t lastTick = 0;
  int32_t frameMs = 0;
  bool redraw = false;
  int16_t turnSteps = 0;
  int16_t levelGrowth = 0;
  int16_t growth = 0;
  bool doorOpen = false;
  std::string midiName;
  int16_t midiNumber = 0;
  int32_t shrinkTick = 0;
  int32_t shrinkPeriod = 0;
  int32_t applesEaten = 0;
  int32_t score = 0;
  int32_t ringSize = 0;
  int32_t shakeCount = 0;
  std::array<Segment, kDaggerCount + 1> daggers{};  // indices 1 to 6; 0 is unused
  int32_t daggerTick = 0;
  int32_t daggerPeriod = 0;
  bool running = false;
  int32_t wormLength = 0;
  bool leftDown = false;
  bool rightDown = false;
  int32_t heading = 0;
  double stepY = 0;
  double stepX = 0;
  int32_t headIndex = 0;
  double appleX = 0;
  double appleY = 0;
  int32_t appleW = 0;
  int32_t appleH = 0;
  int16_t appleKind = 0;
  // The body ring, indices 1 to ringSize; entry 0 is unused. Empty when no
  // game holds it.
  std::vector<Segment> segments;

  bool HasRing() const { return static_cast<int64_t>(segments.size()) == int64_t{ringSize} + 1; }
  Segment& Point(int32_t index) { return segments[static_cast<size_t>(index)]; }
  // The ring index before / after `index`, wrapping at the ends.
  int32_t PrevIndex(int32_t index) const { return index <= 1 ? ringSize : index - 1; }
  int32_t NextIndex(int32_t index) const { return index >= ringSize ? 1 : index + 1; }
};

}  // namespace game
