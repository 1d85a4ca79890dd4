// Whole games of every game type, from the menu's Start to the game over and
// back to the menu, played by a small bot that steers with the arrows.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <optional>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "menu/Storage.h"
#include "platform/Numbers.h"
#include "sim/Simulation.h"
#include "tests/TempFolder.h"

namespace {

using game::ArenaState;
using game::Segment;

struct Point {
  double x, y;
};

// What one way ahead promises: steps alive, room left at its end, and the
// distance it keeps from the body; more of each is better, in that order.
using Forecast = std::tuple<int, int, int>;

// Looks a few frames ahead along each of the three ways it can hold the
// arrows (left, none, right) and takes the one that keeps the worm alive
// and points it best at the target.
class Bot {
 public:
  explicit Bot(sim::Simulation& sim) : sim_(sim) {}

  void Steer(std::optional<Point> target, bool avoidApple) {
    ArenaState& s = sim_.arena->State();
    // The regions change little from one frame to the next: they are mapped
    // every other frame, or when the arena changes its size.
    const bool resized = width_ != sim_.arena->ScaleWidth() || height_ != sim_.arena->ScaleHeight();
    MapBody();
    if (resized || sim_.framesShown % 2 == 0) MapRegions();
    // How long each way keeps the worm alive, and how much room it leaves.
    std::array<Forecast, 3> outlook{};
    for (int i = 0; i < 3; ++i) outlook[static_cast<size_t>(i)] = Outlook(i - 1, avoidApple);
    const Forecast best = *std::max_element(outlook.begin(), outlook.end());
    // Keep turning the same way while that is as good as anything else.
    if (outlook[static_cast<size_t>(lastTurn_ + 1)] == best && lastTurn_ != 0 && !target) return;
    int turn = 0;
    double bestError = 1e9;
    for (int i = 0; i < 3; ++i) {
      if (outlook[static_cast<size_t>(i)] < best) continue;
      double error = i == 1 ? 0.001 : 0.002;  // a slight liking for going straight
      if (target) {
        const Segment& head = s.Point(s.headIndex);
        const double want = std::atan2(target->y - head.y, target->x - head.x);
        error = std::fabs(Wrap(want - Angle(s.heading + (i - 1))));
        // A target inside the circle the worm turns on is never reached by
        // turning that way: go straight on until it lies outside.
        const double a = Angle(s.heading);
        const double r = sim_.settings.speed *
                         game::TurnStepsFor(sim_.settings.controlStyle, sim_.settings.speed) /
                         num::kPi;
        const double side = Wrap(want - a) > 0 ? 1 : -1;  // 1: to the right
        const double cx = head.x - side * r * std::sin(a);
        const double cy = head.y + side * r * std::cos(a);
        if (std::hypot(target->x - cx, target->y - cy) < r + 2) error = i == 1 ? 0 : 1;
      }
      if (error < bestError) {
        bestError = error;
        turn = i - 1;
      }
    }
    s.leftDown = turn < 0;
    s.rightDown = turn > 0;
    lastTurn_ = turn;
  }

  void Release() {
    sim_.arena->State().leftDown = false;
    sim_.arena->State().rightDown = false;
  }

 private:
  static constexpr int kFirstFrames = 3;
  static constexpr int kThenFrames = 20;
  static constexpr int kRoomMargin = 3;
  static constexpr int kClearance = 7;

  double Angle(int32_t heading) const {
    return num::kPi * heading / game::TurnStepsFor(sim_.settings.controlStyle, sim_.settings.speed);
  }
  static double Wrap(double a) {
    while (a > num::kPi) a -= 2 * num::kPi;
    while (a <= -num::kPi) a += 2 * num::kPi;
    return a;
  }

  // Maps the body: the cells within 1.2 pixels of a point older than the
  // neck, where a head may touch that point; and how far each cell lies
  // from those points, up to kClearance.
  void MapBody() {
    const ArenaState& s = sim_.arena->State();
    width_ = sim_.arena->ScaleWidth();
    height_ = sim_.arena->ScaleHeight();
    const size_t cells = static_cast<size_t>(width_) * static_cast<size_t>(height_);
    danger_.assign(cells, 0);
    near_.assign(cells, kClearance);
    neck_.clear();
    std::vector<std::pair<int, int>> wave;
    for (int32_t i = 1; i <= s.ringSize; ++i) {
      const Segment& p = s.segments[static_cast<size_t>(i)];
      if (!p.active) continue;
      if ((s.headIndex - i + s.ringSize) % s.ringSize <= 10) {
        neck_.push_back(p);
        continue;
      }
      for (int x = static_cast<int>(std::floor(p.x - 1.2)); x <= std::floor(p.x + 1.2); ++x)
        for (int y = static_cast<int>(std::floor(p.y - 1.2)); y <= std::floor(p.y + 1.2); ++y)
          if (Inside(x, y)) danger_[Cell(x, y)] = 1;
      const auto x = static_cast<int>(p.x);
      const auto y = static_cast<int>(p.y);
      if (!Inside(x, y) || near_[Cell(x, y)] == 0) continue;
      near_[Cell(x, y)] = 0;
      wave.emplace_back(x, y);
    }
    for (size_t next = 0; next < wave.size(); ++next) {
      const auto [x, y] = wave[next];
      const int d = near_[Cell(x, y)] + 1;
      if (d >= kClearance) continue;
      for (int ny = y - 1; ny <= y + 1; ++ny)
        for (int nx = x - 1; nx <= x + 1; ++nx)
          if (Inside(nx, ny) && near_[Cell(nx, ny)] > d) {
            near_[Cell(nx, ny)] = static_cast<uint8_t>(d);
            wave.emplace_back(nx, ny);
          }
    }
  }
  bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }
  size_t Cell(int x, int y) const {
    return static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x);
  }
  int Clearance(double x, double y) const {
    const auto cx = static_cast<int>(x);
    const auto cy = static_cast<int>(y);
    return Inside(cx, cy) ? near_[Cell(cx, cy)] : 0;
  }
  bool Dangerous(double x, double y) const {
    const auto cx = static_cast<int>(std::floor(x));
    const auto cy = static_cast<int>(std::floor(y));
    return !Inside(cx, cy) || danger_[Cell(cx, cy)] != 0;
  }

  // Splits the free space inside the walls into regions that the worm can
  // move between, on a grid of 2 x 2 pixel cells, and notes their sizes.
  void MapRegions() {
    coarseW_ = width_ / 2;
    coarseH_ = height_ / 2;
    const size_t w = static_cast<size_t>(std::max(coarseW_, 0));
    // A cell is closed near the body, which also closes gaps too narrow to
    // turn in, and around the neck, which parts what lies ahead of the head
    // from what lies behind it. The cells along the edges stay closed, so
    // the fill below never steps off the grid.
    std::vector<uint8_t> closed(w * static_cast<size_t>(std::max(coarseH_, 0)), 1);
    const uint8_t* near = near_.data();
    const auto wide = static_cast<size_t>(width_);
    for (int y = 3; y < coarseH_ - 3; ++y)
      for (int x = 3; x < coarseW_ - 3; ++x) {
        const size_t top = Cell(2 * x, 2 * y);
        closed[static_cast<size_t>(y) * w + static_cast<size_t>(x)] =
            near[top] <= kRoomMargin || near[top + 1] <= kRoomMargin ||
            near[top + wide] <= kRoomMargin || near[top + wide + 1] <= kRoomMargin;
      }
    for (const Segment& p : neck_)
      for (int y = static_cast<int>(p.y - 4) / 2; y <= static_cast<int>(p.y + 4) / 2; ++y)
        for (int x = static_cast<int>(p.x - 4) / 2; x <= static_cast<int>(p.x + 4) / 2; ++x)
          if (x >= 0 && y >= 0 && x < coarseW_ && y < coarseH_)
            closed[static_cast<size_t>(y) * w + static_cast<size_t>(x)] = 1;
    region_.assign(closed.size(), -1);
    regionSize_.clear();
    int* region = region_.data();
    std::vector<size_t> stack;
    for (size_t start = 0; start < closed.size(); ++start) {
      if (closed[start] != 0 || region[start] >= 0) continue;
      const int label = static_cast<int>(regionSize_.size());
      int size = 0;
      stack.assign(1, start);
      region[start] = label;
      while (!stack.empty()) {
        const size_t cell = stack.back();
        stack.pop_back();
        size += 4;
        for (const size_t next : {cell + 1, cell - 1, cell + w, cell - w}) {
          if (closed[next] != 0 || region[next] >= 0) continue;
          region[next] = label;
          stack.push_back(next);
        }
      }
      regionSize_.push_back(size);
    }
  }

  // The room around (x, y): the size of its region, enough once it could
  // hold any pocket the body may close off.
  int Room(double x, double y) const {
    // The region of the nearest open cell, since the end of a way may lie
    // in the margin kept around the body.
    const int x0 = static_cast<int>(x) / 2;
    const int y0 = static_cast<int>(y) / 2;
    int label = -1;
    for (int d = 0; d <= 2 && label < 0; ++d)
      for (int cy = y0 - d; cy <= y0 + d; ++cy)
        for (int cx = x0 - d; cx <= x0 + d; ++cx)
          if (label < 0 && cx >= 0 && cy >= 0 && cx < coarseW_ && cy < coarseH_)
            label = region_[static_cast<size_t>(cy) * static_cast<size_t>(coarseW_) +
                            static_cast<size_t>(cx)];
    if (label < 0) return 0;
    const int64_t length = sim_.arena->State().wormLength;
    const int64_t enough = length * length / 4 + 500;
    return static_cast<int>(std::min<int64_t>(regionSize_[static_cast<size_t>(label)], enough));
  }

  // A way ahead: first a short stretch holding one arrow (or none), then a
  // long one holding one arrow (or none); a full turn of the wheel in the
  // second stretch makes a U-turn, so a way that leaves no room for one
  // is seen as the dead end it is. The outlook of the first choice is that
  // of its best way: steps alive, then the room left at the end.
  Forecast Outlook(int turn, bool avoidApple) const {
    Forecast best{-1, -1, -1};
    for (const int then : {0, -1, 1}) {
      Segment end;
      int clearance = kClearance;
      const int alive =
          StepsAlive({{turn, kFirstFrames}, {then, kThenFrames}}, avoidApple, end, clearance);
      best = std::max(best, Forecast{alive, end.active ? Room(end.x, end.y) : 0, clearance});
    }
    return best;
  }

  // Follows the stretches (arrow, frames) from the head; the steps made
  // before the first one that would be fatal.
  int StepsAlive(std::initializer_list<std::pair<int, int>> stretches, bool avoidApple,
                 Segment& end, int& clearance) const {
    const ArenaState& s = sim_.arena->State();
    const int speed = sim_.settings.speed;
    const double w = sim_.arena->ScaleWidth();
    const double h = sim_.arena->ScaleHeight();
    Segment p = s.segments[static_cast<size_t>(s.headIndex)];
    int32_t heading = s.heading;
    int steps = 0;
    for (const auto& [turn, frames] : stretches) {
      for (int f = 0; f < frames; ++f) {
        heading += turn;
        const double a = Angle(heading);
        for (int i = 0; i < speed; ++i) {
          p.x += std::cos(a);
          p.y += std::sin(a);
          ++steps;
          const bool inDoorway = s.doorOpen && std::fabs(p.x - w / 2) <= 8;
          if (inDoorway && p.y <= 5) {  // through the door
            end = Segment{p.x, 20, true};
            return (kFirstFrames + kThenFrames) * speed;
          }
          if (!(p.x > 7 && p.x < w - 7 && (p.y > 7 || inDoorway) && p.y < h - 7)) return steps - 1;
          if (Dangerous(p.x, p.y)) return steps - 1;
          clearance = std::min(clearance, Clearance(p.x, p.y));
          if (avoidApple && p.x >= s.appleX - 3 && p.x <= s.appleX + s.appleW + 3 &&
              p.y >= s.appleY - 3 && p.y <= s.appleY + s.appleH + 3)
            return steps - 1;
        }
      }
    }
    end = Segment{p.x, p.y, true};
    return steps;
  }

  std::vector<uint8_t> danger_;  // may touch a body point older than the neck
  std::vector<uint8_t> near_;    // distance to that body, up to kClearance
  std::vector<Segment> neck_;
  std::vector<int> region_;
  std::vector<int> regionSize_;
  int width_ = 0;
  int height_ = 0;
  int coarseW_ = 0;
  int coarseH_ = 0;
  int lastTurn_ = 0;
  sim::Simulation& sim_;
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

Point AppleCentre(const ArenaState& s) {
  return {s.appleX + s.appleW / 2.0, s.appleY + s.appleH / 2.0};
}

// The menu's choices (speed, size, difficulty and control by their indices).
sim::Options Menu(int type, int speed, int size, int difficulty, int control, uint64_t seed) {
  sim::Options o;
  o.type = type;
  o.speed = speed;
  o.size = size;
  o.difficulty = difficulty;
  o.control = control;
  o.seed = seed;
  return o;
}

// Super Glued steering at Slow turns on a circle of five pixels' radius.
sim::Options Choices(int type, int difficulty, int size) {
  return Menu(type, 0, size, difficulty, 3, 7);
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
      if (s.doorOpen) return bot.Steer(Point{g.sim->arena->ScaleWidth() / 2.0, 0}, false);
      bot.Steer(AppleCentre(s), false);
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
    bot.Steer(AppleCentre(s), false);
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
    bot.Steer(AppleCentre(s), false);
  });
  EXPECT_EQ(end, "gameover");
  EXPECT_LT(g.sim->arena->ScaleWidth(), firstWidth - 10);
  g.ExpectEnd(game::kShrinking, 2 * g.rawFromApples);
}

TEST(WholeGame, DietOfWormsStarvesOnceTheWormStopsEating) {
  WholeGame g(Choices(game::kDietOfWorms, 2, 1));  // multiplier 2 + 0 + 1 - 2 = 1
  const std::string end = g.Play([&](Bot& bot, ArenaState& s) {
    if (s.applesEaten >= 3) return bot.Steer(std::nullopt, true);  // wander, shunning apples
    bot.Steer(AppleCentre(s), false);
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
    bot.Steer(AppleCentre(s), false);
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
  WholeGame g(Menu(game::kSurvival, 1, 0, 2, 2, 3));  // multiplier 2 + 1 - 0 = 3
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
    sim::Options o = Menu(game::kSurvival, 1, 0, round == 1 ? 2 : 1, 2, 1);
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
