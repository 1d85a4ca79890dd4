// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Whole games of every game type, from the menu's Start to the game over and
// back to the menu, played by the pilot holding the arrows.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "menu/Storage.h"
#include "pilot/Pilot.h"
#include "sim/Simulation.h"
#include "tests/MenuOptions.h"
#include "tests/TempFolder.h"

namespace {

using game::ArenaState;
using testing_support::MenuOptions;

// Steers with the pilot by holding the arrows, as a player would.
class Bot {
 public:
  explicit Bot(sim::Simulation& sim) : sim_(sim) {}

  // Heads for the target, if any; a worm that shuns apples never touches one.
  void Steer(std::optional<pilot::Box> target, bool shunApples = false) {
    ArenaState& s = sim_.arena->State();
    std::optional<pilot::Box> shun;
    if (shunApples) {
      const pilot::Box apple = pilot::AppleOf(s);
      shun = pilot::Box{apple.x0 - 3, apple.y0 - 3, apple.x1 + 3, apple.y1 + 3};
    }
    const pilot::Turn turn = pilot_.Steer({s, sim_.settings, sim_.arenaWindow.BackBuffer(),
                                           sim_.arenaWindow.Geometry(), target, shun});
    s.leftDown = turn == pilot::Turn::Left;
    s.rightDown = turn == pilot::Turn::Right;
  }

  void Release() {
    sim_.arena->State().leftDown = false;
    sim_.arena->State().rightDown = false;
  }

 private:
  sim::Simulation& sim_;
  pilot::Pilot pilot_;
};

// One whole game through the menu, with a plan called after every frame.
struct WholeGame {
  explicit WholeGame(sim::Options o) {
    o.folder = folder.Path().string();
    o.frames = 60000;  // far more than any of these games lasts
    o.every = 0;
    sim.emplace(o, std::vector<sim::ScriptEvent>{}, out);
  }

  // Runs the game; `plan` steers after each frame while the arena holds a game.
  std::string Play(const std::function<void(Bot&, ArenaState&)>& plan) {
    Bot bot(*sim);
    auto shown = sim->arena->onFrameShown;
    sim->arena->onFrameShown = [&, shown] {
      shown();
      ArenaState& s = sim->arena->State();
      if (!sim->arenaWindow.host.loaded || !s.HasRing()) return;
      // The raw points of each apple, counted from what the player saw.
      if (s.applesEaten > applesSeen) rawFromApples += lastKind + 6;
      if (s.applesEaten != applesSeen) applesSeen = s.applesEaten;
      lastKind = s.appleKind;
      if (outerWidths.empty() || sim->level > static_cast<int>(outerWidths.size()))
        outerWidths.push_back(sim->arenaWindow.Geometry().OuterWidthPx());
      plan(bot, s);
    };
    return sim->Run();
  }

  std::vector<std::string> Messages() const {
    std::vector<std::string> texts;
    for (const auto& m : sim->dialogs.messages) texts.push_back(m.text);
    return texts;
  }
  std::string Stored(int gameType) const {
    const std::string key = std::to_string(gameType);
    return game::LoadScore(folder.Path().string() + "/scores.ini", key, key + "L");
  }
  // Checks the end every game shares: the final score, the high score
  // noted and stored, the music stopped, and the menu back on screen.
  void ExpectEnd(int gameType, int32_t finalScore) {
    const std::vector<std::string> messages = Messages();
    ASSERT_GE(messages.size(), 2u);
    EXPECT_EQ(messages[messages.size() - 2],
              "You lose!  Your score was " + std::to_string(finalScore));
    EXPECT_EQ(messages.back(), "You got a new highscore!");
    EXPECT_EQ(Stored(gameType), std::to_string(finalScore));
    EXPECT_EQ(sim->settings.highScores[static_cast<size_t>(gameType)], finalScore);
    EXPECT_EQ(sim->audio.events.back().kind, platform::doubles::AudioEvent::StopMusic);
    EXPECT_TRUE(sim->menuWindow.host.visible);
    EXPECT_FALSE(sim->arenaWindow.host.visible);
    EXPECT_FALSE(sim->arenaWindow.host.loaded);
    EXPECT_EQ(sim->menuView.highScoreText, std::to_string(finalScore));
  }
  int LevelsCompleted() const {
    int n = 0;
    for (const auto& text : Messages()) n += text.rfind("Level complete!", 0) == 0 ? 1 : 0;
    return n;
  }

  testing_support::TempFolder folder;
  std::ostringstream out;
  std::optional<sim::Simulation> sim;
  int32_t applesSeen = 0;
  int32_t rawFromApples = 0;
  int lastKind = 0;
  std::vector<int> outerWidths;  // of each level, as it began
};

// Super Glued steering at Slow turns on a circle of five pixels' radius.
sim::Options Choices(int type, int difficulty, int size) {
  return MenuOptions(type, 0, size, difficulty, 3, 7);
}

// The bot is no perfect player: a long body can still box it in. Whatever
// becomes of a game, it must end as every game ends; one of a few games
// (the random numbers differ) has to get through three levels.
TEST(WholeGame, StandardThroughThreeLevelsThenIntoAWall) {
  bool threeLevels = false;
  for (const uint64_t seed : {7, 3, 6, 8}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    sim::Options choices = Choices(game::kStandard, 2, 1);  // multiplier 2 + 0 - 1 = 1
    choices.seed = seed;
    WholeGame g(choices);
    const std::string end = g.Play([&](Bot& bot, ArenaState& s) {
      if (g.sim->level > 3) return bot.Release();  // straight on into a wall
      // Through the door whenever it is open.
      bot.Steer(pilot::AppleOf(s));
    });
    EXPECT_EQ(end, "gameover");
    const int levels = g.LevelsCompleted();
    ASSERT_LE(levels, 3);
    // Each level 40 pixels narrower, and its message with the score so far.
    const std::vector<int> widths = {260, 220, 180, 140};
    EXPECT_EQ(g.outerWidths, std::vector<int>(widths.begin(), widths.begin() + levels + 1));
    const std::vector<std::string> messages = g.Messages();
    ASSERT_EQ(messages.size(), static_cast<size_t>(levels) + 2);
    for (size_t i = 0; i < static_cast<size_t>(levels); ++i)
      EXPECT_EQ(messages[i].rfind("Level complete! Bonus: 16 current score: ", 0), 0u);
    g.ExpectEnd(game::kStandard, g.rawFromApples + levels * 16);
    if (levels == 3) {
      EXPECT_GE(g.rawFromApples, 30 * 6);
      threeLevels = true;
      break;
    }
  }
  EXPECT_TRUE(threeLevels);
}

TEST(WholeGame, EndlessEatsOnAndOnThenHitsAWall) {
  WholeGame g(Choices(game::kEndless, 2, 0));  // multiplier 2 + 0 - 0 = 2
  const std::string end = g.Play([&](Bot& bot, ArenaState& s) {
    if (s.applesEaten >= 6) return bot.Release();
    bot.Steer(pilot::AppleOf(s));
  });
  EXPECT_EQ(end, "gameover");
  EXPECT_EQ(g.LevelsCompleted(), 0);
  EXPECT_EQ(g.sim->arena->State().applesEaten, 6);
  EXPECT_FALSE(g.sim->arena->State().doorOpen);
  g.ExpectEnd(game::kEndless, 2 * g.rawFromApples);
}

TEST(WholeGame, ShrinkingEndsWhenTheWallsCloseIn) {
  WholeGame g(Choices(game::kShrinking, 2, 0));  // multiplier 2, three twips a frame
  int firstWidth = 0;
  const std::string end = g.Play([&](Bot& bot, ArenaState& s) {
    if (firstWidth == 0) firstWidth = g.sim->arena->ScaleWidth();
    if (s.applesEaten >= 5) return bot.Release();
    bot.Steer(pilot::AppleOf(s));
  });
  EXPECT_EQ(end, "gameover");
  EXPECT_LT(g.sim->arena->ScaleWidth(), firstWidth - 10);
  g.ExpectEnd(game::kShrinking, 2 * g.rawFromApples);
}

TEST(WholeGame, DietOfWormsStarvesOnceTheWormStopsEating) {
  WholeGame g(Choices(game::kDietOfWorms, 2, 1));  // multiplier 2 + 0 + 1 - 2 = 1
  const std::string end = g.Play([&](Bot& bot, ArenaState& s) {
    if (s.applesEaten >= 3) return bot.Steer(std::nullopt, true);  // wander, shunning apples
    bot.Steer(pilot::AppleOf(s));
  });
  EXPECT_EQ(end, "gameover");
  EXPECT_EQ(g.sim->arena->State().applesEaten, 3);
  EXPECT_LE(g.sim->arena->State().wormLength, 0) << "starved, not run into something";
  EXPECT_EQ(g.sim->arena->State().shrinkPeriod, 7 - 3);
  g.ExpectEnd(game::kDietOfWorms, g.rawFromApples);
}

TEST(WholeGame, DaggarDropGrowsOnlyFromDaggers) {
  WholeGame g(Choices(game::kDaggarDrop, 2, 1));  // multiplier 1, a dagger every 80 frames
  int16_t lastGrowth = 0;
  std::vector<int> gains;  // growth added in a frame, beyond what the frame used up
  const std::string end = g.Play([&](Bot& bot, ArenaState& s) {
    const int left = std::max(0, lastGrowth - g.sim->settings.speed);
    if (g.sim->framesShown > 1 && s.growth != left) gains.push_back(s.growth - left);
    lastGrowth = s.growth;
    if (s.applesEaten >= 6) return bot.Release();
    bot.Steer(pilot::AppleOf(s));
  });
  EXPECT_EQ(end, "gameover");
  EXPECT_EQ(g.sim->arena->State().applesEaten, 6);
  EXPECT_EQ(g.sim->arena->State().daggerPeriod, 80 - 6 * 2);
  for (const int gain : gains) EXPECT_EQ(gain % 40, 0) << gain << " is not a dagger's growth";
  g.ExpectEnd(game::kDaggarDrop, g.rawFromApples);
}

TEST(WholeGame, SurvivalScoresEveryStepUntilTheTopWall) {
  // Tight steering at Medium leaves straight up, two steps a frame, from 10
  // pixels above the bottom of a Small arena (client height 148): y = 138.
  WholeGame g(MenuOptions(game::kSurvival, 1, 0, 2, 2, 3));  // multiplier 2 + 1 - 0 = 3
  const std::string end = g.Play([](Bot&, ArenaState&) {});
  EXPECT_EQ(end, "gameover");
  // The 133rd step reaches y = 5, the top wall; it counts as well.
  g.ExpectEnd(game::kSurvival, 133 * 3);
  EXPECT_EQ(g.sim->audio.events.size(), 2u) << "music on and off, no sound effect";
}

TEST(WholeGame, SecondGameBelowTheBestKeepsTheStoredHighScore) {
  testing_support::TempFolder shared;
  std::string firstScore;
  for (int round = 1; round <= 2; ++round) {
    SCOPED_TRACE(round);
    // The same straight run, once at multiplier 3 and then at 2.
    sim::Options o = MenuOptions(game::kSurvival, 1, 0, round == 1 ? 2 : 1, 2, 1);
    o.folder = shared.Path().string();
    o.every = 0;
    std::ostringstream out;
    sim::Simulation s(o, {}, out);
    EXPECT_EQ(s.Run(), "gameover");
    std::vector<std::string> texts;
    for (const auto& m : s.dialogs.messages) texts.push_back(m.text);
    if (round == 1) {
      EXPECT_EQ(texts, (std::vector<std::string>{"You lose!  Your score was 399",
                                                 "You got a new highscore!"}));
    } else {
      EXPECT_EQ(texts, (std::vector<std::string>{"You lose!  Your score was 266",
                                                 "You were unable to reach a high score of 399"}));
      EXPECT_EQ(s.settings.highScores[game::kSurvival], 399);
    }
    EXPECT_EQ(game::LoadScore(shared.Path().string() + "/scores.ini", "5", "5L"), "399");
    EXPECT_TRUE(s.menuWindow.host.visible);
  }
}

}  // namespace
