// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// A short Survival game played headless, the worm turning once and running
// into a wall, kept as the real program would have kept it.

#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>

#include "hall/GameRecorder.h"
#include "sim/Simulation.h"
#include "tests/MenuOptions.h"

namespace testing_support {

inline game::GameRecord ShortSurvivalGame(const std::string& folder) {
  sim::Options o = MenuOptions(game::kSurvival, 1, 1, 1, 1, 5);
  o.frames = 20000;
  o.every = 0;
  o.folder = folder;
  std::ostringstream out;
  sim::Simulation s(o,
                    {{sim::ScriptEvent::Down, 20, platform::kKeyLeft},
                     {sim::ScriptEvent::Up, 31, platform::kKeyLeft}},
                    out);
  game::GameRecorder recorder(*s.arena, *s.random);
  std::optional<game::GameRecord> kept;
  recorder.onGameOver = [&kept](game::GameRecord& record) {
    record.name = "Ann Example";
    record.date = "2026-12-16 07:42";
    kept = record;
  };
  EXPECT_EQ(s.Run(), "gameover");
  EXPECT_TRUE(kept);
  return kept.value_or(game::GameRecord{});
}

}  // namespace testing_support
