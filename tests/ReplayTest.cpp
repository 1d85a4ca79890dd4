// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Kept games played back: a game played headless with a recorder listening
// is written as a replay file, read again and played by the driver's replay
// check on a clock that starts elsewhere; it must be the same game to its
// last pixel.

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "hall/GameRecorder.h"
#include "hall/ReplayFile.h"
#include "sim/ReplayCheck.h"
#include "sim/Simulation.h"
#include "soak/Player.h"
#include "tests/BufferHash.h"
#include "tests/MenuOptions.h"
#include "tests/ShortGame.h"
#include "tests/TempFolder.h"

namespace {

using game::GameRecord;
using testing_support::TempFolder;

struct Outcome {
  std::string end;
  int32_t score = 0;
  int32_t length = 0;
  uint64_t bufferHash = 0;
  int level = 1;
};

Outcome OutcomeOf(sim::Simulation& s, const std::string& end) {
  return {end, s.lastSeenScore, s.arena->State().wormLength,
          testing_support::BufferHash(s.arenaWindow.BackBuffer()), s.level};
}

struct Case {
  const char* label;
  int type, speed, size, difficulty, control;
  uint64_t pilotSeed;
  int64_t steerFrames;  // then the keys are let go and the worm runs into a wall
  // The level the game gets to: above the first, it went through a door, and
  // the replay must carry it through the next level's setup too.
  int32_t reachesLevel = 1;
};

// Plays a game with the soak's pilot steering and P, F1 and M pressed now and
// then, and keeps it.
GameRecord PlayAndKeep(const Case& c, const std::string& folder, Outcome& outcome) {
  sim::Options o =
      testing_support::MenuOptions(c.type, c.speed, c.size, c.difficulty, c.control, c.pilotSeed);
  o.frames = 200000;
  o.every = 0;
  o.folder = folder;
  std::vector<sim::ScriptEvent> script;
  for (int64_t f = 40; f < c.steerFrames; f += 97) {
    const int key = f % 3 == 0 ? 80 : f % 3 == 1 ? 112 : 77;  // P, F1, M
    script.push_back({sim::ScriptEvent::Down, f, key});
    script.push_back({sim::ScriptEvent::Up, f, key});
    if (key == 80) script.push_back({sim::ScriptEvent::Down, f, key});  // and on again
  }
  std::ostringstream out;
  sim::Simulation s(o, script, out);
  game::GameRecorder recorder(*s.arena, *s.random);
  bool over = false;
  recorder.onGameOver = [&over](GameRecord&) { over = true; };
  soak::Player pilot(c.pilotSeed);
  bool started = false;
  const auto shown = s.arena->onFrameShown;
  s.arena->onFrameShown = [&] {
    shown();
    game::frmWorm& arena = *s.arena;
    if (!s.arenaWindow.host.loaded || !arena.State().running) return;
    const soak::View view{
        arena.State(), s.settings,  s.arenaWindow.BackBuffer(), s.arenaWindow.Geometry(),
        std::nullopt,  std::nullopt};
    if (!started) pilot.NewGame(view);
    started = true;
    const bool steering = static_cast<int64_t>(arena.GameFrames()) < c.steerFrames;
    const soak::Turn turn = steering ? pilot.Steer(view) : soak::Turn::Straight;
    const game::ArenaState& st = arena.State();
    if (turn != soak::Turn::Left && st.leftDown) arena.Form_KeyUp(platform::kKeyLeft, 0);
    if (turn != soak::Turn::Right && st.rightDown) arena.Form_KeyUp(platform::kKeyRight, 0);
    if (turn == soak::Turn::Left && !st.leftDown) arena.Form_KeyDown(platform::kKeyLeft, 0);
    if (turn == soak::Turn::Right && !st.rightDown) arena.Form_KeyDown(platform::kKeyRight, 0);
  };
  outcome = OutcomeOf(s, s.Run());
  EXPECT_TRUE(over) << c.label << " ended: " << outcome.end;
  return recorder.Record();
}

// The replay file's text played by the driver's replay check, with the
// virtual clock started elsewhere so that only the kept readings can place
// the apples where they were.
Outcome PlayBack(const std::string& text, const std::string& folder, std::string& difference) {
  sim::Options given;
  given.every = 0;
  given.folder = folder;
  auto game = sim::LoadReplay(given, text);
  EXPECT_TRUE(game.value) << game.error;
  if (!game.value) return {};
  std::ostringstream out;
  sim::Simulation s(game.value->options, game.value->script, out);
  s.clock.Set(7777777);
  sim::ReplayCheck check(s, game.value->kept);
  const std::string end = s.Run();
  difference = check.Difference().value_or("");
  return OutcomeOf(s, end);
}

class KeptGames : public ::testing::TestWithParam<Case> {};

TEST_P(KeptGames, PlayBackToTheSameLastPixel) {
  const Case& c = GetParam();
  TempFolder played, replayed;
  Outcome first;
  const GameRecord kept = PlayAndKeep(c, played.Path().string(), first);
  ASSERT_EQ(first.end, "gameover");
  EXPECT_GE(first.level, c.reachesLevel) << "the game went through fewer doors than it should";
  EXPECT_EQ(kept.shownScore, first.score);
  EXPECT_EQ(kept.level, first.level);
  std::string difference;
  const Outcome second = PlayBack(game::ReplayText(kept), replayed.Path().string(), difference);
  EXPECT_EQ(difference, "");
  EXPECT_EQ(second.end, "gameover");
  EXPECT_EQ(second.score, first.score);
  EXPECT_EQ(second.length, first.length);
  EXPECT_EQ(second.level, first.level);
  EXPECT_EQ(second.bufferHash, first.bufferHash);
}

INSTANTIATE_TEST_SUITE_P(EveryGameType, KeptGames,
                         ::testing::Values(Case{"Standard", 0, 1, 1, 1, 1, 3, 6000, 2},
                                           Case{"StandardFastSmall", 0, 3, 0, 2, 2, 11, 6000},
                                           Case{"Endless", 1, 1, 1, 1, 1, 5, 3000},
                                           Case{"Shrinking", 2, 2, 2, 1, 0, 7, 3000},
                                           Case{"ShrinkingThroughTwoDoors", 2, 2, 2, 1, 1, 35,
                                                12000, 3},
                                           Case{"DietOfWorms", 3, 1, 1, 2, 1, 9, 3000},
                                           Case{"DaggarDrop", 4, 1, 1, 1, 3, 13, 3000},
                                           Case{"Survival", 5, 0, 0, 1, 1, 17, 3000},
                                           Case{"SurvivalHard", 5, 3, 2, 2, 2, 19, 3000}),
                         [](const auto& info) { return std::string(info.param.label); });

// Many keys handled after one frame: a frame takes them all, however many,
// as the watch in the window hands them over. Eleven taps of Left before a
// frame with no turn held leave the worm as it was, so the game must play
// as if they were not there; a driver that put some of them off to the next
// frame would turn the worm there.
TEST(KeptGamesWithManyKeysInAFrame, PlayAsTheGameWithoutThem) {
  TempFolder played, plain, crowded;
  const GameRecord kept = testing_support::ShortSurvivalGame(played.Path().string());
  std::string difference;
  const Outcome without = PlayBack(game::ReplayText(kept), plain.Path().string(), difference);
  ASSERT_EQ(difference, "");

  GameRecord tapped = kept;
  constexpr uint64_t kFrame = 10;  // the worm turns only from frame 20
  auto at = std::find_if(tapped.events.begin(), tapped.events.end(),
                         [](const game::RecordedEvent& e) { return e.frame > kFrame; });
  for (int tap = 0; tap < 11; ++tap) {
    constexpr auto kLeft = static_cast<uint32_t>(platform::kKeyLeft);
    at = tapped.events.insert(at, {game::RecordedEvent::Down, kFrame, kLeft});
    at = tapped.events.insert(at + 1, {game::RecordedEvent::Up, kFrame, kLeft});
    ++at;
  }
  const Outcome with = PlayBack(game::ReplayText(tapped), crowded.Path().string(), difference);
  EXPECT_EQ(difference, "");
  EXPECT_EQ(with.end, without.end);
  EXPECT_EQ(with.score, without.score);
  EXPECT_EQ(with.bufferHash, without.bufferHash);
}

}  // namespace
