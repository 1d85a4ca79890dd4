// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
#include <cstdint>

namespace platform {

class TickCounter;

// Where a reseed takes its clock reading from. A game being kept notes each
// reading; a game played back gives the noted readings again, so that its
// apples fall where they fell.
class ReseedReadings {
 public:
  virtual ~ReseedReadings() = default;
  // The reading to mix in, given what the clock says now.
  virtual uint32_t Reading(uint32_t clockNow) = 0;
};

// The game's one uniform generator in [0, 1). A reseed mixes the clock into
// the current state, so two reseeds within one tick still give new numbers.
class Random {
 public:
  explicit Random(TickCounter& clock, uint64_t seed = 1) : clock_(clock) { Seed(seed); }

  double Rnd();
  // A whole number floor(Rnd() * n) + offset.
  int32_t Range(int32_t n, int32_t offset);
  void Randomize();
  void Seed(uint64_t seed);
  // The whole state: a game kept from here on starts again from it.
  uint64_t State() const { return state_; }
  void SetState(uint64_t state) { state_ = state; }
  // Null: reseeds read the clock alone.
  void SetReseedReadings(ReseedReadings* readings) { readings_ = readings; }

 private:
  uint64_t Next();
  TickCounter& clock_;
  uint64_t state_ = 0;
  ReseedReadings* readings_ = nullptr;
};

}  // namespace platform
