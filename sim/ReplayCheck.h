// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// A kept game played headless: the driver takes its options, seed and keys
// from the replay file, and afterwards says whether the game played is the
// game that was kept.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "hall/GameRecorder.h"
#include "hall/Playback.h"
#include "sim/SimOptions.h"
#include "sim/Simulation.h"

namespace sim {

struct ReplayGame {
  Options options;
  std::vector<ScriptEvent> script;
  game::GameRecord kept;
};

// The driver's options and script for the replay file's text (frames: one
// past the kept game's end), or why it cannot be played: not a replay, or
// kept under other rules.
Parsed<ReplayGame> LoadReplay(const Options& given, std::string_view text);

class ReplayCheck {
 public:
  // Sets the simulation up to play the kept game; it must outlive the run.
  ReplayCheck(Simulation& simulation, const game::GameRecord& kept);
  // After the run: nothing when it was the same game, else one line naming
  // the first frame that differs.
  std::optional<std::string> Difference() const;
  const game::GameRecord& Played() const { return recorder_.Record(); }

 private:
  Simulation& simulation_;
  const game::GameRecord& kept_;
  game::ReplayReadings readings_;
  game::GameRecorder recorder_;
  bool finished_ = false;
};

}  // namespace sim
