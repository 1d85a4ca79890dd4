// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Daggar Drop: where daggers drop, when they land, and the growth they give
// where they strike the worm.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "platform/Numbers.h"
#include "sim/ArenaHarness.h"
#include "tests/NamedCases.h"

namespace {

using game::ArenaState;
using game::Segment;
using testing_support::ArenaHarness;
using testing_support::GameChoice;

// A Daggar Drop game stopped between two frames, in an arena of 300 x 150
// client pixels, with no body point active and no dagger falling.
class DaggerField {
 public:
  DaggerField() {
    h.Start(GameChoice{.gameType = game::kDaggarDrop, .speed = 0, .difficulty = 0});
    h.RunFrames(1);
    h.SetClientSize(300, 150);
    for (Segment& p : S().segments) p.active = false;
    for (Segment& d : S().daggers) d = Segment{};
    S().daggerTick = 0;
    S().daggerPeriod = 100;
    S().growth = 0;
    S().shakeCount = 0;
    h.Buffer().BitBlt(0, 0, 300, 150, platform::LoadArenaPictures().picCircles, 0, 0,
                      platform::RasterOp::SRCCOPY);
  }
  ArenaState& S() { return h.State(); }
  Segment& Dagger(int d) { return S().daggers[static_cast<size_t>(d)]; }
  // Whether any pixel of the 10 x 10 box at (x, y) differs from the background.
  bool DrawnAt(int x, int y) {
    for (int dx = 0; dx < 10; ++dx)
      for (int dy = 0; dy < 10; ++dy)
        if (h.Buffer().GetPixel(x + dx, y + dy) !=
            platform::LoadArenaPictures().picCircles.At(x + dx, y + dy))
          return true;
    return false;
  }
  ArenaHarness h;
};

// ---------------------------------------------------------------------------
// Dropping

using testing_support::PrintTo;

struct SlotCase {
  const char* name;
  std::vector<int> free;
  int chosen;  // 0: no dagger is dropped
};

class DaggerDrop : public testing::TestWithParam<SlotCase> {};

TEST_P(DaggerDrop, TakesTheFreeSlotWithTheHighestIndex) {
  const SlotCase& c = GetParam();
  DaggerField f;
  for (int d = 1; d <= game::kDaggerCount; ++d) f.Dagger(d) = Segment{20.0 * d, 20, true};
  for (const int d : c.free) f.Dagger(d).active = false;
  f.S().daggerTick = 99;
  f.h.arena.UpdateDaggers();
  EXPECT_EQ(f.S().daggerTick, 0);
  for (int d = 1; d <= game::kDaggerCount; ++d) {
    const bool wasFree = std::find(c.free.begin(), c.free.end(), d) != c.free.end();
    const Segment& dagger = f.Dagger(d);
    if (d == c.chosen) {
      EXPECT_TRUE(dagger.active) << d;
      EXPECT_EQ(dagger.y, 0) << d;
      EXPECT_GE(dagger.x, 15) << d;
      EXPECT_LE(dagger.x, 300 - 16) << d;
      EXPECT_EQ(dagger.x, std::floor(dagger.x)) << d;
      EXPECT_TRUE(f.DrawnAt(static_cast<int>(dagger.x), 0)) << "drawn in the frame it drops";
    } else if (wasFree) {
      EXPECT_FALSE(dagger.active) << d;
    } else {
      EXPECT_TRUE(dagger.active) << d;
      EXPECT_EQ(dagger.y, 21) << d;  // fell one pixel
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Slots, DaggerDrop,
                         testing::Values(SlotCase{"TwoAndFive", {2, 5}, 5},
                                         SlotCase{"OnlyOne", {1}, 1},
                                         SlotCase{"All", {1, 2, 3, 4, 5, 6}, 6},
                                         SlotCase{"AllButSix", {1, 2, 3, 4, 5}, 5},
                                         SlotCase{"None", {}, 0}),
                         testing_support::CaseName());

TEST(DaggerDrop, DropsEveryPeriodAcrossTheWholeWidth) {
  DaggerField f;
  std::vector<int> dropFrames;
  double minX = 1e9, maxX = -1e9;
  for (int frame = 1; frame <= 300; ++frame) {
    f.h.arena.UpdateDaggers();
    for (int d = 1; d <= game::kDaggerCount; ++d)
      if (f.Dagger(d).active && f.Dagger(d).y == 0) dropFrames.push_back(frame);
  }
  EXPECT_EQ(dropFrames, (std::vector<int>{100, 200, 300}));
  // Where daggers fall: 15 to ScaleWidth - 16, many drops.
  for (int i = 0; i < 3000; ++i) {
    for (Segment& d : f.S().daggers) d.active = false;
    f.S().daggerTick = f.S().daggerPeriod;
    f.h.arena.UpdateDaggers();
    minX = std::min(minX, f.Dagger(6).x);
    maxX = std::max(maxX, f.Dagger(6).x);
  }
  EXPECT_EQ(minX, 15);
  EXPECT_EQ(maxX, 284);
}

TEST(DaggerDrop, PeriodLoweredByAnAppleCountsAtOnce) {
  for (const bool eats : {false, true}) {
    SCOPED_TRACE(eats ? "apple eaten" : "no apple");
    DaggerField f;
    f.S().daggerPeriod = 52;
    f.S().daggerTick = 49;
    if (eats) f.h.arena.EatApple();  // 52 -> 50
    f.h.arena.UpdateDaggers();
    EXPECT_EQ(f.Dagger(6).active, eats);
    EXPECT_EQ(f.S().daggerTick, eats ? 0 : 50);
  }
}

// ---------------------------------------------------------------------------
// Striking the body

TEST(DaggerStrike, StraightStretchOfTwelvePointsGivesGrowthForEach) {
  DaggerField f;
  f.Dagger(3) = Segment{100, 59, true};  // falls to y = 60: box 100..110 x 60..70
  // A horizontal stretch of the body along the dagger's lower edge.
  for (int i = 0; i < 30; ++i) f.S().Point(200 + i) = Segment{90.0 + i, 70, true};
  f.S().growth = 5;
  f.h.arena.UpdateDaggers();
  EXPECT_EQ(f.S().growth, 5 + 12 * 40);
  EXPECT_FALSE(f.Dagger(3).active);
  EXPECT_EQ(f.S().shakeCount, 1);
  EXPECT_FALSE(f.DrawnAt(100, 60));
}

struct EdgeCase {
  const char* name;
  double dx, dy;  // the body point relative to the dagger's corner after its fall
  bool strikes;
};

class DaggerEdge : public testing::TestWithParam<EdgeCase> {};

TEST_P(DaggerEdge, TouchingTheBoxCounts) {
  const EdgeCase& c = GetParam();
  DaggerField f;
  f.Dagger(2) = Segment{150, 79, true};
  f.S().Point(500) = Segment{150 + c.dx, 80 + c.dy, true};
  f.h.arena.UpdateDaggers();
  EXPECT_EQ(f.S().growth, c.strikes ? 40 : 0);
  EXPECT_EQ(f.Dagger(2).active, !c.strikes);
  EXPECT_EQ(f.S().shakeCount, c.strikes ? 1 : 0);
  EXPECT_EQ(f.DrawnAt(150, 80), !c.strikes);
}

INSTANTIATE_TEST_SUITE_P(
    Edges, DaggerEdge,
    testing::Values(EdgeCase{"LeftEdge", -1, 5, true}, EdgeCase{"LeftOfIt", -1.01, 5, false},
                    EdgeCase{"RightEdge", 10, 5, true}, EdgeCase{"RightOfIt", 10.01, 5, false},
                    EdgeCase{"TopEdge", 5, -1, true}, EdgeCase{"AboveIt", 5, -1.01, false},
                    EdgeCase{"BottomEdge", 5, 10, true}, EdgeCase{"BelowIt", 5, 10.01, false},
                    EdgeCase{"TopLeftCorner", -1, -1, true},
                    EdgeCase{"BottomRightCorner", 10, 10, true},
                    EdgeCase{"Inside", 4.5, 3.2, true}),
    testing_support::CaseName());

TEST(DaggerStrike, InactiveBodyPointsAreNotStruck) {
  DaggerField f;
  f.Dagger(1) = Segment{150, 79, true};
  f.S().Point(500) = Segment{155, 85, false};
  f.h.arena.UpdateDaggers();
  EXPECT_EQ(f.S().growth, 0);
  EXPECT_TRUE(f.Dagger(1).active);
}

TEST(DaggerStrike, GrowthStopsShortOfTheSixteenBitLimit) {
  DaggerField f;
  f.Dagger(1) = Segment{150, 79, true};
  f.S().Point(500) = Segment{155, 85, true};
  f.S().growth = 32740;
  f.h.arena.UpdateDaggers();
  EXPECT_EQ(f.S().growth, 32740);
  EXPECT_FALSE(f.Dagger(1).active);
  EXPECT_EQ(f.S().shakeCount, 1);
}

// ---------------------------------------------------------------------------
// Landing: ScaleHeight 150, so a dagger lands at y = 140.

TEST(DaggerLanding, DaggerReachingTheFloorIsGoneAndNotDrawn) {
  struct Case {
    double startY;
    bool fallsOn;
  };
  for (const Case c : {Case{138, true}, Case{139, false}}) {
    SCOPED_TRACE(c.startY);
    DaggerField f;
    f.Dagger(4) = Segment{40, c.startY, true};
    f.h.arena.UpdateDaggers();
    EXPECT_EQ(f.Dagger(4).y, c.startY + 1);
    EXPECT_EQ(f.Dagger(4).active, c.fallsOn);
    EXPECT_EQ(f.DrawnAt(40, static_cast<int>(c.startY) + 1), c.fallsOn);
  }
}

TEST(DaggerLanding, DaggerLandingOnTheBodyStillStrikes) {
  DaggerField f;
  f.Dagger(4) = Segment{40, 139, true};
  f.S().Point(7) = Segment{45, 144, true};
  f.h.arena.UpdateDaggers();
  EXPECT_FALSE(f.Dagger(4).active);
  EXPECT_EQ(f.S().growth, 40);
  EXPECT_EQ(f.S().shakeCount, 1);
}

// ---------------------------------------------------------------------------
// Whole frames: daggers never kill, and the worm may cross itself.

// A worm that goes up for 40 frames and then circles with the Left arrow
// held, with a body far longer than its circle.
struct CirclingGame {
  explicit CirclingGame(int gameType) {
    h.Start(GameChoice{.gameType = gameType, .speed = 0, .difficulty = 0, .controlStyle = 0});
    testing_support::PutApple(h.State(), 30, 30, 0);  // out of the circle's way
    h.State().growth = 200;
    h.onFrame = [this] {
      if (h.frames == 40) h.arena.Form_KeyDown(platform::kKeyLeft, 0);
      // A dagger above the circle, in both games, so that one strike is sure.
      if (h.frames == 60 && h.State().HasRing()) h.State().daggers[1] = Segment{135, 100, true};
      if (!h.State().HasRing()) return;
      for (int d = 1; d <= game::kDaggerCount; ++d) {
        const Segment& dagger = h.State().daggers[static_cast<size_t>(d)];
        if (dagger.active && dagger.y == 0) dropFrames.push_back(h.frames);
      }
      if (h.State().shakeCount == 2) ++strikes;  // a shake began in this frame
    };
  }
  ArenaHarness h;
  std::vector<int64_t> dropFrames;
  int strikes = 0;
};

TEST(DaggarDropPlay, WormCrossesItselfAndIsStruckWithoutDying) {
  CirclingGame daggar(game::kDaggarDrop);
  daggar.h.RunFrames(420);
  EXPECT_FALSE(daggar.h.GameEnded());
  EXPECT_TRUE(daggar.h.dialogs.messages.empty());
  EXPECT_EQ(daggar.dropFrames, (std::vector<int64_t>{100, 200, 300, 400}));
  EXPECT_GE(daggar.strikes, 1);
  EXPECT_GT(daggar.h.State().wormLength, 200);

  // The same worm in Endless runs into itself.
  CirclingGame endless(game::kEndless);
  endless.h.RunFrames(420);
  EXPECT_TRUE(endless.h.GameEnded());
  EXPECT_LT(endless.h.frames, 200);
}

}  // namespace
