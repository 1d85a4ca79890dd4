// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/Random.h"

#include <cmath>

#include "platform/TickCounter.h"

namespace platform {

namespace {
uint64_t Mix(uint64_t z) {
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}
}  // namespace

void Random::Seed(uint64_t seed) {
  state_ = Mix(seed + 0x9e3779b97f4a7c15ULL);
}

void Random::Randomize() {
  uint32_t reading = clock_.GetTickCount();
  // The clock's reading is passed in even when a noted one may replace it.
  if (readings_ != nullptr) reading = readings_->Reading(reading);
  // The sum is 64-bit, so the highest reading does not wrap to 0, and a reading of 0 still changes
  // the state.
  state_ = Mix(state_ ^ (0x9e3779b97f4a7c15ULL * (reading + 1ULL)));
}

uint64_t Random::Next() {
  state_ += 0x9e3779b97f4a7c15ULL;  // splitmix64
  return Mix(state_);
}

double Random::Rnd() {
  // The top 53 bits fit a double exactly, so the largest result is 1 - 2^-53, below 1.
  return static_cast<double>(Next() >> 11) * 0x1.0p-53;
}

int32_t Random::Range(int32_t n, int32_t offset) {
  return static_cast<int32_t>(std::floor(Rnd() * n)) + offset;
}

}  // namespace platform
