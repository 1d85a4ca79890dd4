// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// A kept game played again: its clock readings given back in order, and the
// check that the game played back is the game that was kept.

#include <cstddef>
#include <optional>

#include "hall/GameRecord.h"
#include "platform/Random.h"

namespace game {

class ReplayReadings final : public platform::ReseedReadings {
 public:
  explicit ReplayReadings(const GameRecord& record) : record_(record) {}
  // The next reading the kept game took; the clock once they are used up
  // (the game played back has gone another way then, which the check shows).
  uint32_t Reading(uint32_t clockNow) override;

 private:
  const GameRecord& record_;
  std::size_t next_ = 0;
};

// The first frame at which `played` went another way than `kept`, or nothing
// when it is the same game to its end. `finished`: whether `played` reached
// its game over; when not, its `frames` are the frames it ran.
std::optional<uint64_t> FirstDifference(const GameRecord& kept, const GameRecord& played,
                                        bool finished);

}  // namespace game
