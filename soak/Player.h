// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The soak's player: decides once per frame which arrow to hold. It mixes
// careful play (the pilot heading for the apple or the open door), wandering
// with random turns, long holds of one arrow, and in Survival a tight spiral
// that fills the arena so the body grows long.

#include <cstdint>
#include <random>

#include "pilot/Pilot.h"

namespace soak {

using pilot::Turn;

// What the player sees of the arena at the end of a frame: what the pilot
// sees, with no target yet.
using View = pilot::View;

class Player {
 public:
  explicit Player(uint64_t seed) : rng_(seed) {}

  // A new game begins: forget the last one and choose how to play this one.
  void NewGame(const View& v);
  Turn Steer(const View& v);

 private:
  enum class Mode { Seek, Wander, Hold, Spiral };
  struct Point {
    double x;
    double y;
  };

  void NextMode();
  Point SpiralTarget(const View& v, bool& done);
  double Uniform() { return std::uniform_real_distribution<double>(0, 1)(rng_); }
  int Between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng_); }

  std::mt19937_64 rng_;
  pilot::Pilot pilot_;
  Mode mode_ = Mode::Seek;
  int modeFrames_ = 0;  // frames left in the mode
  Turn held_ = Turn::Straight;

  // The spiral runs along the four sides of a rectangle that shrinks by a
  // few pixels each lap: 0 bottom going right, 1 right going up, 2 top going
  // left, 3 left going down.
  int side_ = 0;
  double lines_[4] = {0, 0, 0, 0};  // y of bottom, x of right, y of top, x of left
  double inmost_ = 0;               // how far in the current side's run has come
  bool firstRun_ = false;           // the run from the start point, hump and all
};

}  // namespace soak
