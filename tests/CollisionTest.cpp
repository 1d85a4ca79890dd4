// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The box overlap test, the walls and the door, and the worm running into
// its own body: one movement step at a time, on the real back buffer.

#include <gtest/gtest.h>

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

// ---------------------------------------------------------------------------
// DetectCollide

struct BoxCase {
  double x1, y1;
  int w1, h1;
  double x2, y2;
  int w2, h2;
  bool overlap;
};

void PrintTo(const BoxCase& c, std::ostream* out) {
  *out << "(" << c.x1 << "," << c.y1 << " " << c.w1 << "x" << c.h1 << ") vs (" << c.x2 << ","
       << c.y2 << " " << c.w2 << "x" << c.h2 << ")";
}

class DetectCollideCase : public testing::TestWithParam<BoxCase> {};

TEST_P(DetectCollideCase, ClosedBoxesOverlapWhenTheyTouch) {
  const BoxCase& c = GetParam();
  EXPECT_EQ(game::DetectCollide(c.x1, c.y1, c.w1, c.h1, c.x2, c.y2, c.w2, c.h2), c.overlap);
  // The test is symmetric in its two boxes.
  EXPECT_EQ(game::DetectCollide(c.x2, c.y2, c.w2, c.h2, c.x1, c.y1, c.w1, c.h1), c.overlap);
}

INSTANTIATE_TEST_SUITE_P(
    Boxes, DetectCollideCase,
    testing::Values(BoxCase{10, 10, 1, 1, 11, 11, 1, 1, true},      // corners touch
                    BoxCase{10, 10, 1, 1, 11.5, 10, 1, 1, false},   // half a pixel apart
                    BoxCase{10, 10, 1, 1, 10, 11.01, 1, 1, false},  // just below
                    BoxCase{10, 10, 1, 1, 9, 9, 1, 1, true},        // the other corner
                    BoxCase{10, 10, 1, 1, 10.3, 9.6, 1, 1, true},   // plain overlap
                    BoxCase{0, 0, 10, 10, 10, 0, 10, 10, true},     // shared edge
                    BoxCase{0, 0, 10, 10, 10.5, 0, 10, 10, false}));

TEST(DetectCollide, HeadOverlapsAnAppleOverItsBoxAndOnePixelBeforeIt) {
  // An 8 x 7 apple at (100, 50); the head is a 1 x 1 box.
  const std::vector<double> xs = {98.5, 98.99, 99, 99.5, 104, 108, 108.01, 109};
  const std::vector<double> ys = {48.5, 48.99, 49, 53, 57, 57.01, 58};
  for (double x : xs) {
    for (double y : ys) {
      const bool inside = x >= 99 && x <= 108 && y >= 49 && y <= 57;
      EXPECT_EQ(game::DetectCollide(x, y, 1, 1, 100, 50, 8, 7), inside) << x << "," << y;
    }
  }
}

// ---------------------------------------------------------------------------
// A game stopped between two frames, in an arena of a chosen client size,
// moving one step per frame, with the apple out of the way and growth
// pending so that no tail is erased. Each test makes the next movement step
// by hand: the previous point and the step vector decide where the head goes.

enum class Outcome { PlayGoesOn, NextLevel, GameOver };

std::ostream& operator<<(std::ostream& out, Outcome o) {
  switch (o) {
    case Outcome::PlayGoesOn:
      return out << "play goes on";
    case Outcome::NextLevel:
      return out << "next level";
    case Outcome::GameOver:
      return out << "game over";
  }
  return out;
}

class SteppedArena {
 public:
  explicit SteppedArena(int gameType = game::kEndless, int clientW = 300, int clientH = 200) {
    h.Start(GameChoice{.gameType = gameType, .speed = 0});
    h.RunFrames(1);  // the activation and a first frame
    h.SetClientSize(clientW, clientH);
    ArenaState& s = h.State();
    s.appleX = -1000;
    s.appleY = -1000;
    s.growth = 100;
    s.redraw = false;
    for (Segment& p : s.segments) p.active = false;
    h.Buffer().Clear();
  }

  // Runs one frame's movement (DrawWorm) from `prev` at ring index
  // prevIndex along (stepX, stepY). A level that begins is stopped before
  // its first frame.
  Outcome Step(double prevX, double prevY, double stepX, double stepY, int32_t prevIndex = 50) {
    ArenaState& s = h.State();
    s.headIndex = prevIndex;
    s.Point(prevIndex) = Segment{prevX, prevY, true};
    s.stepX = stepX;
    s.stepY = stepY;
    s.running = true;
    s.lastTick = h.clock.GetTickCount();
    h.pump.onPass = [this] { h.State().running = false; };
    const size_t before = h.dialogs.messages.size();
    h.arena.DrawWorm();
    h.pump.onPass = nullptr;
    if (h.dialogs.messages.size() == before) return Outcome::PlayGoesOn;
    const std::string& first = h.dialogs.messages[before].text;
    if (first.rfind("Level complete!", 0) == 0) return Outcome::NextLevel;
    if (first.rfind("You lose!", 0) == 0) return Outcome::GameOver;
    ADD_FAILURE() << "unexpected message: " << first;
    return Outcome::PlayGoesOn;
  }

  // Draws every active point as the game draws the body: one black pixel.
  void PaintBody() {
    const ArenaState& s = h.State();
    for (int32_t i = 1; i <= s.ringSize; ++i) {
      const Segment& p = s.segments[static_cast<size_t>(i)];
      if (p.active) PaintBlack(p.x, p.y);
    }
  }
  void PaintBlack(double x, double y) {
    h.Buffer().BitBlt(num::Round(x), num::Round(y), 1, 1, platform::LoadArenaPictures().picDot, 0,
                      0, platform::RasterOp::SRCCOPY);
  }
  bool IsBlack(int x, int y) { return h.Buffer().GetPixel(x, y) == platform::kBlack; }

  ArenaHarness h;
};

// ---------------------------------------------------------------------------
// The wall and door test, W = 300, H = 200.

using testing_support::PrintTo;

struct WallCase {
  const char* name;
  bool doorOpen;
  double x, y;  // the new head
  Outcome expected;
};

class WallAndDoor : public testing::TestWithParam<WallCase> {};

TEST_P(WallAndDoor, HeadPosition) {
  const WallCase& c = GetParam();
  SteppedArena arena;
  arena.h.State().doorOpen = c.doorOpen;
  arena.h.arena.DrawWalls();
  // The head comes one pixel along an axis, so its coordinates stay exact.
  const bool fromBelow = c.y < 100;
  const Outcome outcome =
      fromBelow ? arena.Step(c.x, c.y + 1, 0, -1) : arena.Step(c.x, c.y - 1, 0, 1);
  EXPECT_EQ(outcome, c.expected);
  if (c.expected == Outcome::NextLevel) {
    EXPECT_TRUE(arena.h.window.host.loaded) << "the game goes on in the next level";
    EXPECT_FALSE(arena.h.State().doorOpen);
  }
  if (c.expected == Outcome::GameOver) {
    EXPECT_TRUE(arena.h.GameEnded());
  }
  if (c.expected == Outcome::PlayGoesOn) {
    EXPECT_TRUE(arena.h.State().running);
    EXPECT_EQ(arena.h.State().headIndex, 51);
  }
}

constexpr double kJustBelowInFloat = 1e-6;  // lost when 295 or 195 is rounded to single precision

INSTANTIATE_TEST_SUITE_P(
    Arena300x200, WallAndDoor,
    testing::Values(WallCase{"DoorMiddle", true, 150, 4.9, Outcome::NextLevel},
                    WallCase{"DoorRightEdgeAtY5", true, 160, 5, Outcome::NextLevel},
                    WallCase{"DoorLeftEdge", true, 140, 4.9, Outcome::NextLevel},
                    WallCase{"LeftOfDoor", true, 139.9, 4.9, Outcome::GameOver},
                    WallCase{"RightOfDoor", true, 160.1, 4.9, Outcome::GameOver},
                    WallCase{"DoorEdgeInSinglePrecision", true, 160 + kJustBelowInFloat, 4.9,
                             Outcome::NextLevel},
                    WallCase{"DoorLeftEdgeInSinglePrecision", true, 140 - kJustBelowInFloat, 4.9,
                             Outcome::NextLevel},
                    WallCase{"TopLeftCornerDoorOpen", true, 3, 3, Outcome::GameOver},
                    WallCase{"TopRightCornerDoorOpen", true, 297, 3, Outcome::GameOver},
                    WallCase{"DoorClosed", false, 150, 4.9, Outcome::GameOver},
                    WallCase{"TopLineDoorClosed", false, 150, 5, Outcome::GameOver},
                    WallCase{"JustBelowTopLine", false, 150, 5.01, Outcome::PlayGoesOn},
                    WallCase{"LeftLine", false, 5, 100, Outcome::GameOver},
                    WallCase{"JustRightOfLeftLine", false, 5.01, 100, Outcome::PlayGoesOn},
                    WallCase{"RightLine", false, 295, 100, Outcome::GameOver},
                    WallCase{"JustLeftOfRightLine", false, 294.99, 120, Outcome::PlayGoesOn},
                    WallCase{"RightLineInSinglePrecision", false, 295 - kJustBelowInFloat, 120,
                             Outcome::GameOver},
                    WallCase{"BottomLine", false, 150, 195, Outcome::GameOver},
                    WallCase{"BottomLineDoorOpen", true, 150, 195, Outcome::GameOver},
                    WallCase{"JustAboveBottomLine", false, 150, 194.99, Outcome::PlayGoesOn},
                    WallCase{"BottomLineInSinglePrecision", false, 150, 195 - kJustBelowInFloat,
                             Outcome::GameOver},
                    WallCase{"BeyondRightLine", false, 301, 120, Outcome::GameOver}),
    testing_support::CaseName());

TEST(WallAndDoor, HeadRoundingOntoTheRightLineWithNoBodyNearGoesOn) {
  SteppedArena arena;
  arena.h.arena.DrawWalls();
  // An older body elsewhere in the ring, far from the right wall.
  ArenaState& s = arena.h.State();
  for (int32_t i = 1; i <= 30; ++i) s.Point(i) = Segment{100.0 + i, 100, true};
  arena.PaintBody();
  ASSERT_TRUE(arena.IsBlack(295, 120)) << "x = 294.6 rounds onto the right wall line";
  EXPECT_EQ(arena.Step(294.6, 121, 0, -1), Outcome::PlayGoesOn);
  EXPECT_TRUE(arena.IsBlack(295, 120));
}

// ---------------------------------------------------------------------------
// Drawing the walls and the door gap.

struct GapCase {
  int width;
  int firstGapPixel;  // the drawn gap is 20 pixels from here
};

class DoorGap : public testing::TestWithParam<GapCase> {};

TEST_P(DoorGap, TopLineLeavesTwentyPixelsOpen) {
  const GapCase& c = GetParam();
  SteppedArena arena(game::kStandard, c.width, 200);
  arena.h.State().doorOpen = true;
  arena.h.arena.DrawWalls();
  for (int y = 0; y < 5; ++y) {
    for (int x = 0; x < c.width; ++x) {
      const bool inGap = x >= c.firstGapPixel && x < c.firstGapPixel + 20;
      const bool onSideLine = x < 5 || x >= c.width - 5;
      ASSERT_EQ(arena.IsBlack(x, y), onSideLine || !inGap) << "pixel " << x << "," << y;
    }
  }
  // Below the top line only the side lines are black.
  EXPECT_FALSE(arena.IsBlack(c.firstGapPixel, 5));
  EXPECT_TRUE(arena.IsBlack(4, 5));
  EXPECT_TRUE(arena.IsBlack(c.width - 5, 5));
  EXPECT_FALSE(arena.IsBlack(c.width - 6, 5));

  // Closed, the whole top line and the bottom line are solid.
  arena.h.State().doorOpen = false;
  arena.h.arena.DrawWalls();
  for (int x = 0; x < c.width; ++x) {
    ASSERT_TRUE(arena.IsBlack(x, 0)) << x;
    ASSERT_TRUE(arena.IsBlack(x, 4)) << x;
    ASSERT_TRUE(arena.IsBlack(x, 195)) << x;
    ASSERT_TRUE(arena.IsBlack(x, 199)) << x;
  }
  EXPECT_FALSE(arena.IsBlack(c.firstGapPixel, 194));
}

// Odd widths put the gap's ends on half pixels, which round to the even one.
INSTANTIATE_TEST_SUITE_P(Widths, DoorGap,
                         testing::Values(GapCase{300, 140}, GapCase{301, 140}, GapCase{303, 142},
                                         GapCase{174, 77}, GapCase{458, 219}));

// ---------------------------------------------------------------------------
// Running into the body.

struct NearCase {
  const char* name;
  double dx, dy;  // the older body point, relative to the new head
  bool dies;
};

class BodyPointNearHead : public testing::TestWithParam<NearCase> {};

// The pixel under the head is black (as a dagger's pixel would be), so the
// ring is searched: only an older point within one pixel on each axis kills.
TEST_P(BodyPointNearHead, KillsWithinOnePixelOnEachAxis) {
  const NearCase& c = GetParam();
  SteppedArena arena;
  const double headX = 120.25;
  const double headY = 80;
  arena.h.State().Point(20) = Segment{headX + c.dx, headY + c.dy, true};
  arena.PaintBlack(headX, headY);
  const Outcome outcome = arena.Step(headX, headY + 1, 0, -1, 60);
  EXPECT_EQ(outcome, c.dies ? Outcome::GameOver : Outcome::PlayGoesOn);
}

INSTANTIATE_TEST_SUITE_P(
    Offsets, BodyPointNearHead,
    testing::Values(NearCase{"Same", 0, 0, true}, NearCase{"OneOneDown", 1, 1, true},
                    NearCase{"OneOneUp", -1, -1, true}, NearCase{"OneRight", 1, 0, true},
                    NearCase{"OneAndAHalfRight", 1.5, 0, false},
                    NearCase{"OneAndAHalfDown", 0, 1.5, false},
                    NearCase{"OneAndAHalfLeft", -1.5, 0.5, false}, NearCase{"TwoUp", 0, -2, false}),
    testing_support::CaseName());

TEST(BodyCollision, NoBlackPixelUnderTheHeadMeansNoHit) {
  // The older point overlaps the head's box, but its pixel is the next one.
  SteppedArena arena;
  arena.h.State().Point(20) = Segment{120.7, 80, true};
  arena.PaintBody();
  ASSERT_FALSE(arena.IsBlack(120, 80));
  EXPECT_EQ(arena.Step(120.2, 81, 0, -1, 60), Outcome::PlayGoesOn);
}

// A body point lying exactly under the new head, some steps behind the
// previous point: the previous point and the ten before it are the neck.
struct NeckCase {
  const char* name;
  int32_t prevIndex;
  int32_t olderIndex;  // an index of the ring below 1 counts from its end
  bool dies;
};

class Neck : public testing::TestWithParam<NeckCase> {};

TEST_P(Neck, OnlyPointsMoreThanTenBehindKill) {
  const NeckCase& c = GetParam();
  SteppedArena arena;
  ArenaState& s = arena.h.State();
  const int32_t older = c.olderIndex < 1 ? c.olderIndex + s.ringSize : c.olderIndex;
  s.Point(older) = Segment{100, 60, true};
  arena.PaintBody();
  EXPECT_EQ(arena.Step(100, 61, 0, -1, c.prevIndex),
            c.dies ? Outcome::GameOver : Outcome::PlayGoesOn);
}

INSTANTIATE_TEST_SUITE_P(
    Distances, Neck,
    testing::Values(NeckCase{"OneBehind", 50, 49, false}, NeckCase{"FiveBehind", 50, 45, false},
                    NeckCase{"TenBehind", 50, 40, false}, NeckCase{"ElevenBehind", 50, 39, true},
                    NeckCase{"FortyBehind", 50, 10, true},
                    // After the head index has wrapped to the start of the ring.
                    NeckCase{"TenBehindAcrossTheWrap", 3, -7, false},
                    NeckCase{"ElevenBehindAcrossTheWrap", 3, -8, true},
                    NeckCase{"OlderBodyAfterTheWrap", 4, -50, true},
                    NeckCase{"HeadAtTheStartOfTheRing", 10000, 9990, false},
                    NeckCase{"HeadAtTheStartOfTheRingOlder", 10000, 9989, true}),
    testing_support::CaseName());

// A worm whose ring has just wrapped: its older body lies near the end of
// the ring, its newest points at 1..4. Crossing the older body kills.
TEST(BodyCollision, HeadCrossingItsOlderBodyJustAfterTheRingWrapped) {
  SteppedArena arena;
  ArenaState& s = arena.h.State();
  const int32_t r = s.ringSize;
  // Older body: a horizontal line at y = 60 from x = 60 to 120, ending at index r.
  for (int32_t k = 0; k <= 60; ++k) s.Point(r - 60 + k) = Segment{60.0 + k, 60, true};
  // Newest points 1..4 coming up from below towards the line at x = 90.
  for (int32_t i = 1; i <= 4; ++i) s.Point(i) = Segment{90, 66.0 - i, true};
  arena.PaintBody();
  EXPECT_EQ(arena.Step(90, 61, 0, -1, 4), Outcome::GameOver);
}

TEST(BodyCollision, FrameWithAFullRedrawOnEntrySeesNoOlderBody) {
  for (const bool redraw : {false, true}) {
    SCOPED_TRACE(redraw ? "full redraw pending" : "no redraw pending");
    SteppedArena arena;
    ArenaState& s = arena.h.State();
    for (int32_t i = 1; i <= 30; ++i) s.Point(i) = Segment{85.0 + i, 60, true};
    arena.PaintBody();
    s.redraw = redraw;
    const Outcome outcome = arena.Step(100, 61, 0, -1, 50);
    EXPECT_EQ(outcome, redraw ? Outcome::PlayGoesOn : Outcome::GameOver);
    if (redraw) {  // the body is drawn again after the steps, head included.
      EXPECT_TRUE(arena.IsBlack(86, 60));
      EXPECT_TRUE(arena.IsBlack(115, 60));
      EXPECT_TRUE(arena.IsBlack(100, 60));
    }
  }
}

// A whole game: the worm steered round in a tight circle with a long body
// runs into itself and the game ends with the "You lose!" message.
TEST(BodyCollision, WormCirclingWithALongBodyDiesOnItself) {
  ArenaHarness h;
  h.Start(GameChoice{.gameType = game::kEndless, .speed = 0, .controlStyle = 3});
  h.RunFrames(30);
  ASSERT_FALSE(h.GameEnded());
  h.State().appleX = -1000;  // no apple on the way
  h.State().growth = 200;
  Segment last;
  h.onFrame = [&] {
    if (h.State().HasRing()) last = h.State().Point(h.State().headIndex);
  };
  h.arena.Form_KeyDown(platform::kKeyLeft, 0);
  h.RunFrames(200);
  ASSERT_TRUE(h.GameEnded());
  ASSERT_FALSE(h.dialogs.messages.empty());
  EXPECT_EQ(h.dialogs.messages.front().text.rfind("You lose!", 0), 0u);
  // It died on its body within about one turn, far from every wall: a
  // circle of 5 pixels' radius stays in the middle of the arena.
  EXPECT_LT(h.frames, 30 + 2 * 16 + 10);
  EXPECT_GT(last.x, 50);
  EXPECT_LT(last.x, h.arena.ScaleWidth() - 50);
  EXPECT_GT(last.y, 50);
  EXPECT_LT(last.y, h.arena.ScaleHeight() - 20);
}

}  // namespace
