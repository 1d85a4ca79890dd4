// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// A whole game as it was played: what it started from, every key the arena
// handled and every clock reading its random numbers took, and how it ended.
// The rules are exact frame by frame, so this is enough to play it again.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "arena/PlayLog.h"

namespace game {

// Room for the player's name and the date where a kept game notes them.
inline constexpr std::size_t kNameRoom = 64;
inline constexpr std::size_t kDateRoom = 32;
// The shortest a kept game can end: a worm starved in The Diet of Worms ends
// one shorter than nothing.
inline constexpr int32_t kLengthAtStarving = -1;

struct RecordedEvent {
  enum Kind { Down, Up, Reseed } kind = Down;
  // Keys: handled after this many frames of the game. Reseeds: taken during
  // this frame (0: as the game was set up).
  uint64_t frame = 0;
  uint32_t value = 0;  // the key code, or the clock reading
  bool operator==(const RecordedEvent&) const = default;
};

struct GameRecord {
  int rulesVersion = kRulesVersion;
  // The menu's choices as Start left them.
  int32_t gameType = 0;
  int32_t speed = 0;
  int32_t arenaSize = 0;
  int32_t difficulty = 0;
  int32_t controlStyle = 0;
  int32_t multiplier = 0;
  bool soundOn = true;
  uint64_t randomState = 0;  // the generator's whole state before the game's first number
  std::vector<RecordedEvent> events;
  // How it ended.
  int32_t rawScore = 0;
  int32_t shownScore = 0;
  int32_t level = 1;
  int32_t wormLength = 0;
  uint64_t frames = 0;
  std::string date;  // "2026-12-16 07:42", local time
  std::string name;  // the player
};

}  // namespace game
