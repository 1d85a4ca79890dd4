// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The pilot: a player that steers the worm with the arrows, looking ahead in
// the back buffer every frame. The soak, the whole-game tests and the play
// measurement all steer with it; each chooses what the worm heads for.

#include <cstdint>
#include <optional>
#include <vector>

#include "arena/ArenaState.h"
#include "menu/Settings.h"
#include "platform/Surface.h"
#include "platform/WindowGeometry.h"

namespace pilot {

// The three ways the worm can go in a frame: the Left arrow takes one unit
// off the heading, the Right arrow adds one.
enum class Turn { Left = -1, Straight = 0, Right = 1 };

// A box the head touches when inside it, closed on all sides.
struct Box {
  double x0;
  double y0;
  double x1;
  double y1;
  bool Holds(double x, double y) const { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
  double Distance(double x, double y) const;
};

// What the pilot sees of the arena after a frame: the game, its choices (the
// speed as played), the back buffer (whose pure black pixels are solid) and
// the window (a Shrinking one closes in). And what it is asked for: where to
// head, if anywhere, and where never to go.
struct View {
  const game::ArenaState& state;
  const game::Settings& settings;
  const platform::Surface& buffer;
  const platform::WindowGeometry& window;
  std::optional<Box> target;
  std::optional<Box> shun;
};

// The apple, as the head touches it: from a pixel off its left and top edges.
Box AppleOf(const game::ArenaState& state);

// Every frame it tries plans that start with Left, straight or Right and go
// on as "straight for a while, turn for a while, then straight", and keeps to
// first moves after which some plan stays clear for a second and a half. Of
// those it heads for the target where there is one, and through the open
// door whenever it is open; elsewhere it keeps close to the walls and its own
// body, so that a long body coils up along the edges and leaves the middle
// open.
class Pilot {
 public:
  // The look-ahead's maps of the arena, a value a pixel, kept from frame to
  // frame so that no frame allocates them anew.
  struct Maps {
    std::vector<uint16_t> solid;   // steps each pixel stays solid
    std::vector<uint16_t> spread;  // a map half grown
    std::vector<uint16_t> near;    // solid grown by a pixel all round
    std::vector<uint16_t> grown;   // near grown by a pixel more
    // The pixels each plan passes, marked with the plan's number, which
    // `runs` counts over every plan ever run: never cleared.
    std::vector<uint64_t> trail;
    uint64_t runs = 0;
  };

  // Which arrow to hold for the next frame; the one held now while no game
  // runs.
  Turn Steer(const View& view);

 private:
  Turn BreakOrbit(const game::ArenaState& st, Turn held, Turn chosen, bool straightSafe);

  int circling_ = 0;    // frames turned the same way in a row
  int straightOn_ = 0;  // frames still to go straight on
  Maps maps_;
};

}  // namespace pilot
