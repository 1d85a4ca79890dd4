// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The two ends of a level: the open door leading to the next one, and the
// game over with its messages and the stored high score.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "menu/Storage.h"
#include "sim/ArenaHarness.h"
#include "tests/NamedCases.h"
#include "tests/TempFolder.h"

namespace {

using game::ArenaState;
using game::Segment;
using platform::WindowGeometry;
using testing_support::ArenaHarness;
using testing_support::GameChoice;

// A game stopped between two frames (its first frame has run, so steering
// uses the speed of play).
class GameInPlay {
 public:
  // The settings folder is pointed at the temporary folder before Start, because the game over
  // tests later read scores.ini from there.
  explicit GameInPlay(const GameChoice& choice) {
    h.os.settingsFolder = folder.Path().string();
    h.Start(choice);
    h.RunFrames(1);
  }

  // The door's procedure, with the new level stopped before its first frame.
  void EnterNextLevel() {
    // lastTick takes the harness clock's present reading, as if a frame had just ended at the
    // door.
    h.State().lastTick = h.clock.GetTickCount();
    // The hook clears running at the first pass of the message pump, which hands control back from
    // LoadNextLevel while the state is still as the level set it up.
    h.pump.onPass = [this] { h.State().running = false; };
    h.arena.LoadNextLevel();
    // Removed again, so that it can't stop frames a test runs after the level has loaded.
    h.pump.onPass = nullptr;
  }

  // EnterNextLevel leaves running false, so it is set here to let GameOver meet a game in play. A
  // test that wants the call on a game already over must call h.arena.GameOver() itself.
  void Die() {
    h.State().running = true;
    h.arena.GameOver();
  }

  // Texts of all boxes recorded so far, oldest first; titles and icons are left out.
  std::vector<std::string> Messages() const {
    std::vector<std::string> texts;
    for (const auto& m : h.dialogs.messages) texts.push_back(m.text);
    return texts;
  }

  // Declared before the harness, so the folder is made first and removed last, after everything
  // that may still use it.
  testing_support::TempFolder folder;
  ArenaHarness h;
};

// ---------------------------------------------------------------------------
// The next level

TEST(NextLevel, StandardNarrowsTheArenaDownTo117PixelsThenRaisesLevelGrowth) {
  GameInPlay g(GameChoice{.gameType = game::kStandard, .arenaSize = 0});
  WindowGeometry& geometry = g.h.window.Geometry();
  ASSERT_EQ(geometry.OuterWidthPx(), 220);
  struct Level {
    int outerWidth;
    // growth is what the new level plays with, levelGrowth what the level after it will get. A
    // raise therefore shows in levelGrowth one level before it shows in growth.
    int16_t growthAtStart;
    int16_t levelGrowthAfter;
  };
  // Each level takes 40 pixels off: 220, 180, 140. The next step would give 100, so the width
  // stays at 117 and levelGrowth rises by 50 instead, from 40 to 90. From then on the width stands
  // still and each level adds another 50, while growth follows one level behind.
  const std::vector<Level> levels = {
      {180, 40, 40}, {140, 40, 40}, {117, 40, 90}, {117, 90, 140}, {117, 140, 190}};
  for (size_t i = 0; i < levels.size(); ++i) {
    // The game starts in level 1, so entry 0 is level 2.
    SCOPED_TRACE("level " + std::to_string(i + 2));
    g.EnterNextLevel();
    EXPECT_EQ(geometry.OuterWidthPx(), levels[i].outerWidth);
    EXPECT_EQ(geometry.OuterHeightPx(), 175);
    EXPECT_EQ(g.h.arena.ScaleWidth(), levels[i].outerWidth - WindowGeometry::kFrameWidthPx);
    EXPECT_EQ(g.h.State().growth, levels[i].growthAtStart);
    EXPECT_EQ(g.h.State().levelGrowth, levels[i].levelGrowthAfter);
  }
}

// The limit is tested from both sides: 157 - 40 is exactly 117 and counts as an ordinary
// narrowing, while 156 - 40 = 116 falls below, is put back to 117 and raises levelGrowth from 40
// to 90.
TEST(NextLevel, StandardNarrowingToExactly117IsNotRaised) {
  struct Case {
    int before, after;
    int16_t levelGrowthAfter;
  };
  for (const Case c : {Case{157, 117, 40}, Case{156, 117, 90}, Case{158, 118, 40}}) {
    SCOPED_TRACE(c.before);
    GameInPlay g(GameChoice{.gameType = game::kStandard});
    WindowGeometry& geometry = g.h.window.Geometry();
    // SetWidth takes twips, hence the pixels times the twips per pixel.
    geometry.SetWidth(c.before * geometry.TwipsPerPixelX());
    g.EnterNextLevel();
    EXPECT_EQ(geometry.OuterWidthPx(), c.after);
    EXPECT_EQ(g.h.State().levelGrowth, c.levelGrowthAfter);
  }
}

TEST(NextLevel, ShrinkingGrowsTheWindowFromTheSizeItHadShrunkTo) {
  GameInPlay g(GameChoice{.gameType = game::kShrinking, .difficulty = 1});
  g.h.RunFrames(10);  // two twips off each way per frame
  WindowGeometry& geometry = g.h.window.Geometry();
  const double width = geometry.Width();
  const double height = geometry.Height();
  // Eleven frames and not ten, since the constructor has already run one: 3900 - 22 = 3878 twips.
  ASSERT_EQ(width, 260 * 15 - 11 * 2);
  // A value that differs from the 40 of the Standard tests. It must arrive in growth and stay as
  // it is in levelGrowth, since this game type grows its window and doesn't raise the growth.
  g.h.State().levelGrowth = 25;
  g.EnterNextLevel();
  EXPECT_EQ(geometry.Width(), width + 65 * 15);
  EXPECT_EQ(geometry.Height(), height + 50 * 15);
  EXPECT_EQ(g.h.State().growth, 25);
  EXPECT_EQ(g.h.State().levelGrowth, 25);
}

// The state keeps the raw score and gains 16 raw points per level; only the message multiplies.
// With multiplier 5 and 37 points the bonus reads 16 * 5 = 80 and the score (37 + 16) * 5 = 265,
// while the state holds 53.
TEST(NextLevel, MessageShowsTheBonusAndTheScoreTimesTheMultiplier) {
  struct Case {
    int multiplier;
    int32_t rawBefore;
    const char* text;
  };
  for (const Case c : {Case{2, 100, "Level complete! Bonus: 32 current score: 232"},
                       Case{1, 0, "Level complete! Bonus: 16 current score: 16"},
                       Case{5, 37, "Level complete! Bonus: 80 current score: 265"}}) {
    SCOPED_TRACE(c.text);
    GameInPlay g(GameChoice{.gameType = game::kStandard, .multiplier = c.multiplier});
    g.h.State().score = c.rawBefore;
    g.EnterNextLevel();
    EXPECT_EQ(g.Messages(), std::vector<std::string>{c.text});
    EXPECT_EQ(g.h.State().score, c.rawBefore + 16);
    EXPECT_FALSE(g.h.GameEnded());
  }
}

TEST(NextLevel, NewLevelStartsWithAShortWormAtTheBottomAndTheArrowsReleased) {
  // Medium steering at Medium speed: 26 heading units per half turn in play.
  GameInPlay g(GameChoice{.gameType = game::kStandard, .speed = 1, .controlStyle = 1});
  ArenaState& s = g.h.State();
  ASSERT_EQ(s.turnSteps, 26);
  g.h.RunFrames(5);
  // From here on every field that the new level must reset gets a value it can't have by chance
  // afterwards: a long worm, an open door, held arrows, and an apple left of the arena.
  s.applesEaten = 10;
  s.doorOpen = true;
  s.leftDown = true;
  s.rightDown = true;
  s.headIndex = 77;
  s.wormLength = 60;
  s.redraw = false;
  s.appleX = -1;
  g.EnterNextLevel();
  const double w = g.h.arena.ScaleWidth();
  const double hgt = g.h.arena.ScaleHeight();
  EXPECT_FALSE(s.leftDown);
  EXPECT_FALSE(s.rightDown);
  EXPECT_FALSE(s.doorOpen);
  EXPECT_TRUE(s.redraw);
  EXPECT_EQ(s.applesEaten, 0);
  EXPECT_EQ(s.headIndex, 1);
  EXPECT_EQ(s.wormLength, 1);
  // With 26 units per half turn, -13 is a quarter turn; the sum is -11.4, which rounds to -11.
  EXPECT_EQ(s.heading, -11);  // nearest to -13 + 2.6 - 1
  EXPECT_GE(s.appleX, 30);    // a new apple
  EXPECT_EQ(s.Point(1).x, w / 2);
  EXPECT_EQ(s.Point(1).y, hgt - 15);
  // Ring positions count from 1. Position 1 holds the head, 15 above the bottom edge; the others
  // are parked 5 lower on the same middle line, and none is active yet.
  for (int32_t i = 1; i <= s.ringSize; ++i) {
    const Segment& p = s.segments[static_cast<size_t>(i)];
    ASSERT_FALSE(p.active) << i;
    if (i > 1) {
      ASSERT_EQ(p.x, w / 2) << i;
      ASSERT_EQ(p.y, hgt - 10) << i;
    }
  }
  // The held arrows no longer turn the worm in the new level.
  const int32_t heading = s.heading;
  // EnterNextLevel stopped the game, so it is set going again before the frames.
  s.running = true;
  g.h.RunFrames(3);
  EXPECT_EQ(s.heading, heading);
}

// Over 199 level changes the number must differ from the one before it and stay within 1 to 4. The
// set at the end needs all four, so merely switching between two variants would fail.
TEST(NextLevel, MusicVariantChangesAtEveryLevel) {
  GameInPlay g(GameChoice{.gameType = game::kStandard, .speed = 2});
  std::set<int> seen;
  for (int level = 2; level <= 200; ++level) {
    const int16_t old = g.h.State().midiNumber;
    g.EnterNextLevel();
    const int16_t now = g.h.State().midiNumber;
    ASSERT_NE(now, old) << "level " << level;
    ASSERT_GE(now, 1);
    ASSERT_LE(now, 4);
    ASSERT_EQ(g.h.State().midiName, "fast" + std::to_string(now));
    seen.insert(now);
  }
  EXPECT_EQ(seen.size(), 4u);
}

// ---------------------------------------------------------------------------
// Game over

using testing_support::PrintTo;

struct OverCase {
  const char* name;
  int gameType;
  int multiplier;
  // The score before the multiplier; the messages and the file show raw * multiplier.
  int32_t raw;
  // The high score held in the settings when the game ends.
  int32_t best;
  std::vector<std::string> messages;
  const char* stored;  // what the scores file holds afterwards ("" for nothing)
};

class GameOverCase : public testing::TestWithParam<OverCase> {};

TEST_P(GameOverCase, ShowsTheScoreThenTheHighScoreNote) {
  const OverCase& c = GetParam();
  GameInPlay g(GameChoice{.gameType = c.gameType, .multiplier = c.multiplier});
  // The old best is put in memory only, not in the file, so whatever the file holds afterwards was
  // written by this game over.
  g.h.settings.highScores[static_cast<size_t>(c.gameType)] = c.best;
  g.h.State().score = c.raw;
  g.Die();
  EXPECT_EQ(g.Messages(), c.messages);
  const std::string key = std::to_string(c.gameType);
  // A score is stored under two keys, the game type's number and the same number with an L;
  // LoadScore gives an empty text when nothing is there.
  EXPECT_EQ(game::LoadScore(g.folder.File("scores.ini"), key, key + "L"), c.stored);
  // An empty stored text means no new high score, so the best in memory must be the old one.
  const int32_t expectedBest = *c.stored ? std::stoi(c.stored) : c.best;
  EXPECT_EQ(g.h.settings.highScores[static_cast<size_t>(c.gameType)], expectedBest);
  // No other game type's score is touched.
  for (int t = 0; t < game::kGameTypeCount; ++t) {
    if (t == c.gameType) continue;
    EXPECT_EQ(g.h.settings.highScores[static_cast<size_t>(t)], 0) << t;
    const std::string other = std::to_string(t);
    EXPECT_EQ(game::LoadScore(g.folder.File("scores.ini"), other, other + "L"), "") << t;
  }
}

// A new high score has to be strictly above the best: 50 * 3 = 150 beats 100 but not 150, and 0
// doesn't beat 0. The last case, 2469135 * 5 = 12345675, is just one above its best and must keep
// all eight digits in the message and in the file.
INSTANTIATE_TEST_SUITE_P(
    Scores, GameOverCase,
    testing::Values(
        OverCase{"NewHighScore",
                 game::kStandard,
                 3,
                 50,
                 100,
                 {"You lose!  Your score was 150", "You got a new highscore!"},
                 "150"},
        OverCase{"EqualIsNoHighScore",
                 game::kStandard,
                 3,
                 50,
                 150,
                 {"You lose!  Your score was 150", "You were unable to reach a high score of 150"},
                 ""},
        OverCase{"NothingForZero",
                 game::kEndless,
                 1,
                 0,
                 0,
                 {"You lose!  Your score was 0", "You were unable to reach a high score of 0"},
                 ""},
        OverCase{"BelowTheBest",
                 game::kDaggarDrop,
                 2,
                 10,
                 500,
                 {"You lose!  Your score was 20", "You were unable to reach a high score of 500"},
                 ""},
        OverCase{"FirstScoreOfDiet",
                 game::kDietOfWorms,
                 1,
                 1,
                 0,
                 {"You lose!  Your score was 1", "You got a new highscore!"},
                 "1"},
        OverCase{"LongScoreOfSurvival",
                 game::kSurvival,
                 5,
                 2469135,
                 12345674,
                 {"You lose!  Your score was 12345675", "You got a new highscore!"},
                 "12345675"}),
    testing_support::CaseName());

TEST(GameOver, ClosesTheArenaAndShowsTheMenu) {
  GameInPlay g(GameChoice{.gameType = game::kStandard, .multiplier = 2});
  g.h.State().score = 12;
  ASSERT_TRUE(g.h.window.host.visible);
  g.Die();
  EXPECT_TRUE(g.h.GameEnded());
  EXPECT_FALSE(g.h.window.host.visible);
  EXPECT_TRUE(g.h.menu.host.visible);
  EXPECT_FALSE(g.h.State().running);
  EXPECT_EQ(g.h.State().score, 0);
  EXPECT_TRUE(g.h.State().segments.empty());
  // 12 * 2. The state's score is back at 0 by now, so it must have been read before the state was
  // cleared.
  EXPECT_EQ(g.h.settings.highScores[0], 24);
}

TEST(GameOver, SecondCallInTheSameGameDoesNothing) {
  GameInPlay g(GameChoice{.gameType = game::kStandard, .multiplier = 2});
  g.h.State().score = 12;
  g.Die();
  const std::vector<std::string> messages = g.Messages();
  const size_t audioEvents = g.h.audio.events.size();
  // Called directly and not through Die, which would mark the game as running again.
  g.h.arena.GameOver();
  EXPECT_EQ(g.Messages(), messages);
  EXPECT_EQ(g.h.audio.events.size(), audioEvents);
  EXPECT_EQ(g.h.settings.highScores[0], 24);
  EXPECT_EQ(g.h.menu.host.visible, true);
}

TEST(GameOver, WormHittingTheWallEndsTheGameWithItsScore) {
  // A real game: Tight steering at Medium leaves straight up into the top
  // wall, eating nothing on the way.
  GameInPlay g(
      GameChoice{.gameType = game::kStandard, .speed = 1, .controlStyle = 2, .multiplier = 4});
  // The apple is far outside the arena, so the raw score stays at 3 and the final one is 3 * 4 =
  // 12.
  g.h.State().appleX = -1000;
  g.h.State().score = 3;
  g.h.RunFrames(1000);
  ASSERT_TRUE(g.h.GameEnded());
  // The harness was allowed 1000 frames; ending below 100 shows that the wall stopped the game and
  // not the frame limit.
  EXPECT_LT(g.h.frames, 100);
  EXPECT_EQ(g.Messages(),
            (std::vector<std::string>{"You lose!  Your score was 12", "You got a new highscore!"}));
  EXPECT_EQ(game::LoadScore(g.folder.File("scores.ini"), "0", "0L"), "12");
}

}  // namespace
