// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The frame loop, the keyboard and steering: when a frame is due, how the
// arrow keys turn the worm, P and F1, and loops nested inside each other.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Forms.h"
#include "platform/Numbers.h"
#include "sim/ArenaHarness.h"

namespace {

using platform::kKeyDown;
using platform::kKeyF1;
using platform::kKeyLeft;
using platform::kKeyP;
using platform::kKeyRight;
using platform::kKeyUp;
using testing_support::ArenaHarness;
using testing_support::GameChoice;

constexpr int kLoose = 0;
constexpr int kMediumStyle = 1;
constexpr int kTight = 2;
constexpr int kSuperGlued = 3;

struct TurnStepsCase {
  int32_t controlStyle;
  int32_t speed;
  int16_t turnSteps;
};

TEST(TurnSteps, ByControlStyleAndSpeed) {
  const std::vector<TurnStepsCase> cases = {
      {kLoose, 1, 40},
      {kLoose, 2, 36},
      {kLoose, 3, 32},
      {kLoose, 4, 28},
      {kMediumStyle, 1, 30},
      {kMediumStyle, 2, 26},
      {kMediumStyle, 3, 22},
      {kMediumStyle, 4, 18},
      {kTight, 1, 20},
      {kTight, 2, 18},
      {kTight, 3, 16},
      {kTight, 4, 14},
      {kSuperGlued, 1, 16},
      {kSuperGlued, 2, 15},
      {kSuperGlued, 3, 14},
      {kSuperGlued, 4, 13},
      // Any other speed takes the speed-4 column: the menu's Slow (0) at setup.
      {kLoose, 0, 28},
      {kLoose, 5, 28},
      {kMediumStyle, -1, 18},
      {kTight, 100, 14},
      // Any other style is Super Glued.
      {4, 1, 16},
      {-1, 2, 15},
      {7, 3, 14},
      {99, 0, 13},
  };
  for (const TurnStepsCase& c : cases)
    EXPECT_EQ(game::TurnStepsFor(c.controlStyle, c.speed), c.turnSteps)
        << "style " << c.controlStyle << " speed " << c.speed;
}

// A game already running on the virtual clock, its first frame behind it.
class FrameLoop : public testing::Test {
 protected:
  void Begin(GameChoice choice) {
    h.Start(choice);
    h.RunFrames(1);
    ASSERT_EQ(h.frames, 1);
  }
  // Keeps the apple where the worm will not meet it.
  void AppleAway() {
    h.State().appleX = 20;
    h.State().appleY = 20;
  }
  const game::Segment& Head() { return h.State().Point(h.State().headIndex); }

  ArenaHarness h;
};

TEST_F(FrameLoop, TheFirstFrameOfTheProgramComesAtOnce) {
  // lastTick is 0 before the first frame the program ever ran.
  uint64_t passesBeforeFirstFrame = 99;
  h.onFrame = [&] {
    if (h.frames == 1) passesBeforeFirstFrame = h.pump.passes;
  };
  h.Start({});
  h.RunFrames(1);
  EXPECT_EQ(passesBeforeFirstFrame, 0u);
}

// The screen is refreshed once per frame, after everything the frame does:
// the drawing and then the shake's move of the window.
TEST_F(FrameLoop, TheWindowIsRefreshedOncePerFrameAfterTheShakesMove) {
  h.Start({});
  h.RunFrames(2);
  ASSERT_FALSE(h.GameEnded());
  const platform::WindowGeometry& g = h.window.Geometry();
  const double left = g.Left();
  const double top = g.Top();

  struct Shown {
    uint64_t frame;
    double left;
    double top;
    bool headDrawn;
  };
  std::vector<Shown> shown;
  h.window.onRefresh = [&] {
    const game::Segment& head = h.State().Point(h.State().headIndex);
    shown.push_back(
        {h.arena.FramesRun(), g.Left(), g.Top(),
         h.Buffer().GetPixel(num::Round(head.x), num::Round(head.y)) == platform::kBlack});
  };
  const uint64_t before = h.arena.FramesRun();
  h.State().shakeCount = 1;  // a shake starts in the next frame
  h.RunFrames(7);
  ASSERT_FALSE(h.GameEnded());

  // Five moves of 50 twips, out and back, then the window stays.
  const double offsets[] = {-50, 0, -50, 0, -50, -50, -50};
  ASSERT_EQ(shown.size(), 7u) << "one refresh per frame";
  for (size_t i = 0; i < shown.size(); ++i) {
    EXPECT_EQ(shown[i].frame, before + i + 1) << i;
    EXPECT_EQ(shown[i].left, left + offsets[i]) << "frame " << i + 1 << " of the shake";
    EXPECT_EQ(shown[i].top, top + offsets[i]) << "frame " << i + 1 << " of the shake";
    EXPECT_TRUE(shown[i].headDrawn) << i;
  }
}

struct DueCase {
  const char* name;
  uint32_t lastTick;
  uint32_t now;
  uint64_t passesWithoutFrame;
};

TEST_F(FrameLoop, AFrameRunsOnlyWhenMoreThanTwentyMillisecondsHavePassed) {
  // Each pump pass moves the virtual clock on by one millisecond.
  const std::vector<DueCase> cases = {
      {"exactly 20 ms", 50000, 50020, 1},
      {"21 ms", 50000, 50021, 0},
      {"no time at all", 50000, 50000, 21},
      {"long overdue", 50000, 90000, 0},
      {"21 ms across the counter's wrap", 0xFFFFFFF0u, 5, 0},
      {"20 ms across the counter's wrap", 0xFFFFFFF0u, 4, 1},
      {"the wrap itself", 0xFFFFFFFFu, 0, 20},
  };
  Begin({});
  for (const DueCase& c : cases) {
    game::ArenaState& st = h.State();
    st.lastTick = c.lastTick;
    h.clock.Set(c.now);
    const uint64_t passesAtStart = h.pump.passes;
    uint64_t passesBeforeFrame = 0;
    uint32_t frameTick = 0;
    h.onFrame = [&] {
      passesBeforeFrame = h.pump.passes - passesAtStart;
      frameTick = h.clock.GetTickCount();
      st.running = false;
    };
    st.running = true;
    h.arena.GameLoop();
    EXPECT_EQ(passesBeforeFrame, c.passesWithoutFrame) << c.name;
    EXPECT_EQ(st.lastTick, frameTick) << c.name << ": lastTick is the tick read for the frame";
  }
}

TEST_F(FrameLoop, FramesDoNotCatchUp) {
  Begin({});
  AppleAway();
  game::ArenaState& st = h.State();
  st.lastTick = h.clock.GetTickCount() - 1000;  // a whole second behind
  std::vector<uint32_t> ticks;
  h.onFrame = [&] { ticks.push_back(h.clock.GetTickCount()); };
  h.RunFrames(5);
  ASSERT_EQ(ticks.size(), 5u);
  for (size_t i = 1; i < ticks.size(); ++i)
    EXPECT_EQ(ticks[i] - ticks[i - 1], 21u) << "frame " << i;
}

TEST_F(FrameLoop, ALoopFoundNotRunningMakesNoFrame) {
  Begin({});
  h.State().running = false;
  h.State().lastTick = 0;
  h.arena.GameLoop();
  EXPECT_EQ(h.frames, 1);
  EXPECT_EQ(h.arena.FramesRun(), 1u);
}

struct KeyStep {
  bool down;
  int key;
  int shift = 0;
};

struct ArrowCase {
  const char* name;
  std::vector<KeyStep> keys;
  bool leftDown;
  bool rightDown;
  int turn;  // heading units over the next frame
};

TEST_F(FrameLoop, ArrowKeysSetOneTurnFlagAtATime) {
  const std::vector<ArrowCase> cases = {
      {"Left held", {{true, kKeyLeft}}, true, false, -1},
      {"Right held", {{true, kKeyRight}}, false, true, 1},
      {"Left held, then Right pressed", {{true, kKeyLeft}, {true, kKeyRight}}, false, true, 1},
      {"Right released while Left is still held",
       {{true, kKeyLeft}, {true, kKeyRight}, {false, kKeyRight}},
       false,
       false,
       0},
      {"Left pressed while Right is held", {{true, kKeyRight}, {true, kKeyLeft}}, true, false, -1},
      {"the older Right released after switching",
       {{true, kKeyRight}, {true, kKeyLeft}, {false, kKeyRight}},
       true,
       false,
       -1},
      {"Left released while Right is held",
       {{true, kKeyLeft}, {true, kKeyRight}, {false, kKeyLeft}},
       false,
       true,
       1},
      {"the newer Left released after switching",
       {{true, kKeyRight}, {true, kKeyLeft}, {false, kKeyLeft}},
       false,
       false,
       0},
      {"Up and Down do nothing", {{true, kKeyUp}, {true, kKeyDown}}, false, false, 0},
      {"Up and Down leave a held arrow alone",
       {{true, kKeyRight}, {true, kKeyUp}, {false, kKeyDown}, {false, kKeyUp}},
       false,
       true,
       1},
      {"Shift, Ctrl and Alt are ignored", {{true, kKeyLeft, 1 | 2 | 4}}, true, false, -1},
      {"P's key-up does nothing", {{true, kKeyRight}, {false, kKeyP}}, false, true, 1},
  };
  Begin({.arenaSize = 2});
  for (const ArrowCase& c : cases) {
    game::ArenaState& st = h.State();
    st.leftDown = false;
    st.rightDown = false;
    for (const KeyStep& k : c.keys) {
      if (k.down)
        h.arena.Form_KeyDown(k.key, k.shift);
      else
        h.arena.Form_KeyUp(k.key, k.shift);
    }
    EXPECT_EQ(st.leftDown, c.leftDown) << c.name;
    EXPECT_EQ(st.rightDown, c.rightDown) << c.name;
    const int32_t before = st.heading;
    h.RunFrames(1);
    ASSERT_FALSE(h.GameEnded()) << c.name;
    EXPECT_EQ(st.heading - before, c.turn) << c.name;
  }
}

TEST_F(FrameLoop, KeyRepeatTurnsOneUnitPerFrame) {
  Begin({.arenaSize = 2});
  AppleAway();
  // The keyboard repeats far faster than frames come: three key-downs on
  // every pass of the pump.
  h.pump.onPass = [&] {
    for (int i = 0; i < 3; ++i) h.arena.Form_KeyDown(kKeyRight, 0);
  };
  const int32_t before = h.State().heading;
  h.RunFrames(10);
  ASSERT_FALSE(h.GameEnded());
  EXPECT_EQ(h.State().heading - before, 10);
  h.RunFrames(10);
  EXPECT_EQ(h.State().heading - before, 20);
}

struct CircleCase {
  const char* name;
  int controlStyle;
  int menuSpeed;
  int framesPerCircle;
};

TEST_F(FrameLoop, AHeldArrowDrivesAFullCircle) {
  const std::vector<CircleCase> cases = {
      {"Loose at speed 1", kLoose, 0, 80},
      {"Super Glued at speed 4", kSuperGlued, 3, 26},
      {"Tight at speed 2", kTight, 1, 36},
  };
  for (const CircleCase& c : cases) {
    ArenaHarness game;
    game.Start({.speed = c.menuSpeed, .arenaSize = 2, .controlStyle = c.controlStyle});
    game.State().appleX = 20;
    game.State().appleY = 20;
    // Away from the bottom wall first.
    game.RunFrames(40 / (c.menuSpeed + 1));
    ASSERT_FALSE(game.GameEnded()) << c.name;
    game::ArenaState& st = game.State();
    const game::Segment start = st.Point(st.headIndex);
    const double stepX = st.stepX;
    const double stepY = st.stepY;
    const int32_t heading = st.heading;

    game.arena.Form_KeyDown(kKeyLeft, 0);
    game.RunFrames(c.framesPerCircle - 1);
    ASSERT_FALSE(game.GameEnded()) << c.name;
    const game::Segment& early = st.Point(st.headIndex);
    EXPECT_GT(std::hypot(early.x - start.x, early.y - start.y), 0.5)
        << c.name << ": back at the start a frame early";

    game.RunFrames(1);
    ASSERT_FALSE(game.GameEnded()) << c.name;
    const game::Segment& end = st.Point(st.headIndex);
    EXPECT_EQ(st.heading, heading - c.framesPerCircle) << c.name;
    EXPECT_NEAR(end.x, start.x, 1e-9) << c.name;
    EXPECT_NEAR(end.y, start.y, 1e-9) << c.name;
    EXPECT_NEAR(st.stepX, stepX, 1e-12) << c.name;
    EXPECT_NEAR(st.stepY, stepY, 1e-12) << c.name;
  }
}

TEST_F(FrameLoop, SteeringUsesTheFifteenDigitPi) {
  // Tight at Medium starts straight up: heading -9 of 18 is -pi/2 with the
  // steering constant, whose cosine is about 1.6e-15, not 6e-17.
  Begin({.speed = 1, .controlStyle = kTight});
  const game::ArenaState& st = h.State();
  ASSERT_EQ(st.heading, -9);
  ASSERT_EQ(st.turnSteps, 18);
  EXPECT_GT(st.stepX, 1.0e-15);
  EXPECT_LT(st.stepX, 2.2e-15);
  EXPECT_EQ(st.stepY, -1.0);
}

// Eats an apple of kind 0 in the next frame, then moves the next one away.
void EatAppleThenMoveItAway(ArenaHarness& h) {
  game::ArenaState& st = h.State();
  EatAppleNextFrame(h);
  st.appleX = 20;  // and the next one out of the way
  st.appleY = 20;
}

TEST_F(FrameLoop, PauseShowsTheRawScoreAndResumesWithoutARedraw) {
  Begin({.arenaSize = 2, .multiplier = 3});
  game::ArenaState& st = h.State();
  for (int i = 0; i < 3; ++i) EatAppleThenMoveItAway(h);
  ASSERT_EQ(st.applesEaten, 3);
  h.RunFrames(1);  // the full redraw the last apple asked for
  ASSERT_FALSE(st.redraw);

  // P while running: the loop ends at its next test.
  const int64_t framesBefore = h.frames;
  h.onFrame = [&] {
    if (h.frames == framesBefore + 1) h.arena.Form_KeyDown(kKeyP, 0);
  };
  h.RunFrames(50);
  h.onFrame = nullptr;
  EXPECT_EQ(h.frames, framesBefore + 1);
  EXPECT_FALSE(st.running);
  EXPECT_EQ(h.window.labelCaption, "Current Score: 18");
  EXPECT_TRUE(h.window.labelVisible);

  // A mark in the back buffer survives the frames after resuming.
  const platform::Picture mark(1, 1, {platform::MakeRgb(0, 200, 0)});
  h.Buffer().BitBlt(300, 120, 1, 1, mark, 0, 0, platform::RasterOp::SRCCOPY);
  h.stopAt = h.frames + 2;
  h.arena.Form_KeyDown(kKeyP, 0);  // resumes: the loop runs inside the handler
  EXPECT_EQ(h.frames, framesBefore + 3);
  EXPECT_FALSE(h.window.labelVisible);
  EXPECT_EQ(h.Buffer().GetPixel(300, 120), platform::MakeRgb(0, 200, 0));
}

TEST_F(FrameLoop, F1ReportsTheAppleAndTheClientSize) {
  Begin({.arenaSize = 0});
  game::ArenaState& st = h.State();
  st.appleX = 132;
  st.appleY = 57;
  const platform::Picture mark(1, 1, {platform::MakeRgb(0, 200, 0)});
  h.Buffer().BitBlt(150, 30, 1, 1, mark, 0, 0, platform::RasterOp::SRCCOPY);
  ASSERT_FALSE(st.redraw);

  const int64_t framesBefore = h.frames;
  h.onFrame = [&] {
    if (h.frames == framesBefore + 1) h.arena.Form_KeyDown(kKeyF1, 0);
  };
  h.RunFrames(1);
  ASSERT_EQ(h.dialogs.messages.size(), 1u);
  EXPECT_EQ(h.dialogs.messages[0].text, "132 57 form: 214 148");
  EXPECT_EQ(h.dialogs.messages[0].title, "");
  EXPECT_EQ(h.dialogs.messages[0].icon, platform::MessageIcon::None);
  EXPECT_TRUE(st.redraw);
  EXPECT_EQ(h.Buffer().GetPixel(150, 30), platform::MakeRgb(0, 200, 0));

  h.onFrame = nullptr;
  h.RunFrames(1);  // the first frame after OK redraws the whole arena
  EXPECT_NE(h.Buffer().GetPixel(150, 30), platform::MakeRgb(0, 200, 0));
  EXPECT_FALSE(st.redraw);
}

TEST_F(FrameLoop, F1WhilePausedRedrawsAfterResuming) {
  Begin({.arenaSize = 0});
  game::ArenaState& st = h.State();
  ASSERT_FALSE(st.redraw);
  h.onFrame = [&] { h.arena.Form_KeyDown(kKeyP, 0); };
  h.RunFrames(5);
  h.onFrame = nullptr;
  ASSERT_FALSE(st.running);
  const int64_t pausedAt = h.frames;
  st.appleX = 40;
  st.appleY = 50;
  h.arena.Form_KeyDown(kKeyF1, 0);
  ASSERT_EQ(h.dialogs.messages.size(), 1u);
  EXPECT_EQ(h.dialogs.messages[0].text, "40 50 form: 214 148");
  EXPECT_EQ(h.frames, pausedAt) << "F1 while paused ran a frame";
  EXPECT_TRUE(st.redraw);

  const platform::Picture mark(1, 1, {platform::MakeRgb(0, 200, 0)});
  h.Buffer().BitBlt(150, 30, 1, 1, mark, 0, 0, platform::RasterOp::SRCCOPY);
  h.stopAt = h.frames + 1;
  h.arena.Form_KeyDown(kKeyP, 0);
  EXPECT_EQ(h.frames, pausedAt + 1);
  EXPECT_NE(h.Buffer().GetPixel(150, 30), platform::MakeRgb(0, 200, 0));
}

TEST_F(FrameLoop, APauseInsideANewLevelEndsEveryLoopOfTheChain) {
  Begin({.speed = 1, .arenaSize = 1, .controlStyle = kMediumStyle});
  game::ArenaState& st = h.State();
  ASSERT_EQ(st.heading * 180 / st.turnSteps, -90);  // straight up
  AppleAway();
  st.appleX = 200;
  st.appleY = 150;
  // The door is open and the head stands just below it: the frame's second
  // step goes through and starts the next level, whose loop runs inside it.
  st.doorOpen = true;
  game::Segment& head = st.Point(st.headIndex);
  head.x = h.arena.ScaleWidth() / 2.0;
  head.y = 6.5;

  bool hung = false;
  h.pump.onPass = [&] {
    if (h.pump.passes > 200000) {
      hung = true;
      h.State().running = false;
    }
  };
  int64_t framesInNewLevel = 0;
  int64_t pausedAt = -1;
  h.onFrame = [&] {
    if (h.dialogs.messages.empty()) return;
    if (++framesInNewLevel == 3) {
      h.arena.Form_KeyDown(kKeyP, 0);
      pausedAt = h.frames;
    }
  };
  h.RunFrames(1000);
  ASSERT_FALSE(hung) << "a loop of the chain went on after the pause";
  ASSERT_EQ(h.dialogs.messages.size(), 1u);
  EXPECT_EQ(h.dialogs.messages[0].text.rfind("Level complete!", 0), 0u);
  EXPECT_EQ(pausedAt, h.frames) << "frames ran after the pause";
  EXPECT_FALSE(st.running);
  EXPECT_TRUE(h.window.labelVisible);
  EXPECT_EQ(h.window.labelCaption, "Current Score: 16");  // the level bonus, raw
  EXPECT_FALSE(h.GameEnded());
}

}  // namespace
