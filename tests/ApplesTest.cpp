// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Apples: where a new one may go, what eating one does in each game type,
// and the door that the tenth apple opens.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <ostream>
#include <set>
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
using testing_support::PutApple;

// Where one try of CreateApple puts the apple: the same three draws from
// the generator after the same reseed.
struct Try {
  double x, y;
  int kind;
};

Try NextTry(platform::Random& random, int clientW, int clientH) {
  random.Randomize();
  const double r1 = random.Rnd();
  const double r2 = random.Rnd();
  const double r3 = random.Rnd();
  return {std::floor(r1 * (clientW - 50)) + 30, std::floor(r2 * (clientH - 50)) + 30,
          static_cast<int>(std::floor(r3 * 4))};
}

// A game stopped between two frames with an arena of the chosen client size.
class ArenaBetweenFrames {
 public:
  ArenaBetweenFrames(int gameType, int clientW, int clientH, uint64_t seed = 1) : h(seed) {
    h.Start(GameChoice{.gameType = gameType, .speed = 0});
    h.RunFrames(1);
    Resize(clientW, clientH);
  }
  void Resize(int clientW, int clientH) { h.SetClientSize(clientW, clientH); }
  int W() { return h.arena.ScaleWidth(); }
  int H() { return h.arena.ScaleHeight(); }
  ArenaState& S() { return h.State(); }

  // The block a try scans holds no pure-black pixel.
  bool PlacedOnFreeBlock() {
    const auto x0 = static_cast<int>(S().appleX);
    const auto y0 = static_cast<int>(S().appleY);
    for (int x = x0; x <= x0 + S().appleW; ++x)
      for (int y = y0; y <= y0 + S().appleH; ++y)
        if (h.Buffer().GetPixel(x, y) == platform::kBlack) return false;
    return true;
  }
  void FillBlack(int fromX, int toX) {
    for (int y = 0; y < H(); ++y)
      for (int x = fromX; x < toX; ++x)
        h.Buffer().BitBlt(x, y, 1, 1, platform::LoadArenaPictures().picDot, 0, 0,
                          platform::RasterOp::SRCCOPY);
  }
  int Gulps() {
    return static_cast<int>(std::count_if(
        h.audio.events.begin(), h.audio.events.end(), [](const platform::doubles::AudioEvent& e) {
          return e.kind == platform::doubles::AudioEvent::Wave && e.path.size() >= 8 &&
                 e.path.compare(e.path.size() - 8, 8, "gulp.wav") == 0;
        }));
  }

  ArenaHarness h;
};

// ---------------------------------------------------------------------------
// Placement

struct RangeCase {
  int clientW, clientH;
  int minX, maxX, minY, maxY;
};

void PrintTo(const RangeCase& c, std::ostream* out) {
  *out << c.clientW << "x" << c.clientH;
}

class ApplePlacement : public testing::TestWithParam<RangeCase> {};

TEST_P(ApplePlacement, CoversExactlyItsRangeOnAFreeArena) {
  const RangeCase& c = GetParam();
  ArenaBetweenFrames a(game::kStandard, c.clientW, c.clientH);
  double minX = 1e9, maxX = -1e9, minY = 1e9, maxY = -1e9;
  std::set<int> kinds;
  for (int i = 0; i < 3000; ++i) {
    a.h.Buffer().Clear();
    a.S().redraw = false;
    a.h.arena.CreateApple();
    const ArenaState& s = a.S();
    ASSERT_EQ(s.appleX, std::floor(s.appleX));
    ASSERT_EQ(s.appleY, std::floor(s.appleY));
    ASSERT_GE(s.appleKind, 0);
    ASSERT_LE(s.appleKind, 3);
    ASSERT_EQ(s.appleW,
              platform::LoadArenaPictures().picApple[static_cast<size_t>(s.appleKind)].Width());
    ASSERT_EQ(s.appleH,
              platform::LoadArenaPictures().picApple[static_cast<size_t>(s.appleKind)].Height());
    ASSERT_TRUE(s.redraw);
    minX = std::min(minX, s.appleX);
    maxX = std::max(maxX, s.appleX);
    minY = std::min(minY, s.appleY);
    maxY = std::max(maxY, s.appleY);
    kinds.insert(s.appleKind);
  }
  EXPECT_EQ(minX, c.minX);
  EXPECT_EQ(maxX, c.maxX);
  EXPECT_EQ(minY, c.minY);
  EXPECT_EQ(maxY, c.maxY);
  EXPECT_EQ(kinds.size(), 4u);
}

// A shrunk arena narrower than 50 pixels still uses the same formula: with
// ScaleWidth 40 the apple goes from 20 to 30, where 30 needs a draw of
// exactly 0 and 29 is the largest seen.
INSTANTIATE_TEST_SUITE_P(ClientSizes, ApplePlacement,
                         testing::Values(RangeCase{300, 200, 30, 279, 30, 179},
                                         RangeCase{40, 40, 20, 29, 20, 29},
                                         RangeCase{51, 60, 30, 30, 30, 39}));

TEST(ApplePlacement, WidestAppleAtTheRightmostPlaceMeetsTheRightWall) {
  // ScaleWidth 60: appleX is 30 to 39, and a 16-pixel apple at 39 scans up
  // to x = 55, the first column of the right wall line.
  ArenaBetweenFrames a(game::kStandard, 60, 200);
  for (const bool walls : {false, true}) {
    SCOPED_TRACE(walls ? "walls drawn" : "no walls");
    int widestAtRightmost = 0, widestOneLeft = 0, narrowAtRightmost = 0;
    for (int i = 0; i < 2000; ++i) {
      a.h.Buffer().Clear();
      if (walls) a.h.arena.DrawWalls();
      a.h.arena.CreateApple();
      ASSERT_TRUE(a.PlacedOnFreeBlock());
      if (a.S().appleX == 39) (a.S().appleKind == 3 ? widestAtRightmost : narrowAtRightmost)++;
      if (a.S().appleX == 38 && a.S().appleKind == 3) ++widestOneLeft;
    }
    EXPECT_EQ(widestAtRightmost > 0, !walls);
    EXPECT_GT(widestOneLeft, 0);
    EXPECT_GT(narrowAtRightmost, 0);
  }
}

TEST(ApplePlacement, BlockReachingBeyondTheBufferIsTakenAtTheFirstTry) {
  // ScaleWidth 40: appleX up to 30, so wide apples reach past x = 39.
  ArenaBetweenFrames a(game::kStandard, 40, 40);
  int beyond = 0;
  for (int i = 0; i < 500; ++i) {
    a.h.Buffer().Clear();
    platform::Random twin = a.h.random;
    const Try first = NextTry(twin, 40, 40);
    a.h.arena.CreateApple();
    ASSERT_EQ(a.S().appleX, first.x);
    ASSERT_EQ(a.S().appleY, first.y);
    ASSERT_EQ(a.S().appleKind, first.kind);
    if (a.S().appleX + a.S().appleW >= 40 || a.S().appleY + a.S().appleH >= 40) ++beyond;
  }
  EXPECT_GT(beyond, 0);
}

using testing_support::PrintTo;

// The scanned block reaches one pixel past the apple's right and bottom
// edges: a black line there rejects the spot, one pixel further does not.
struct EdgeLineCase {
  const char* name;
  bool row;    // a row below the apple, else a column to its right
  int beyond;  // pixels past the apple's last row or column
  bool rejected;
};

class AppleScanEdge : public testing::TestWithParam<EdgeLineCase> {};

TEST_P(AppleScanEdge, LineJustPastTheAppleRejectsTheSpot) {
  const EdgeLineCase& c = GetParam();
  ArenaBetweenFrames a(game::kStandard, 300, 200);
  a.h.Buffer().Clear();
  platform::Random twin = a.h.random;
  const Try first = NextTry(twin, 300, 200);
  const platform::Picture& picture =
      platform::LoadArenaPictures().picApple[static_cast<size_t>(first.kind)];
  const int x0 = static_cast<int>(first.x);
  const int y0 = static_cast<int>(first.y);
  const int lastX = x0 + picture.Width() - 1;
  const int lastY = y0 + picture.Height() - 1;
  const platform::Picture& dot = platform::LoadArenaPictures().picDot;
  if (c.row) {
    for (int x = x0; x <= lastX + 1; ++x)
      a.h.Buffer().BitBlt(x, lastY + c.beyond, 1, 1, dot, 0, 0, platform::RasterOp::SRCCOPY);
  } else {
    for (int y = y0; y <= lastY + 1; ++y)
      a.h.Buffer().BitBlt(lastX + c.beyond, y, 1, 1, dot, 0, 0, platform::RasterOp::SRCCOPY);
  }
  a.h.arena.CreateApple();
  const bool atFirstTry = a.S().appleX == first.x && a.S().appleY == first.y;
  EXPECT_EQ(atFirstTry, !c.rejected);
  EXPECT_TRUE(a.PlacedOnFreeBlock());
}

INSTANTIATE_TEST_SUITE_P(EdgeLines, AppleScanEdge,
                         testing::Values(EdgeLineCase{"RowJustBelow", true, 1, true},
                                         EdgeLineCase{"RowTwoBelow", true, 2, false},
                                         EdgeLineCase{"ColumnJustRight", false, 1, true},
                                         EdgeLineCase{"ColumnTwoRight", false, 2, false}),
                         testing_support::CaseName());

TEST(ApplePlacement, EachTryDrawsFreshNumbersWithinOneClockTick) {
  // The left half of the arena is solid; the clock stands still while
  // CreateApple runs, yet every apple ends up on the free right half.
  ArenaBetweenFrames a(game::kStandard, 300, 200);
  int firstTryBlocked = 0;
  for (int i = 0; i < 300; ++i) {
    a.h.Buffer().Clear();
    a.FillBlack(0, 150);
    platform::Random twin = a.h.random;
    const Try first = NextTry(twin, 300, 200);
    if (first.x < 150) ++firstTryBlocked;
    const uint32_t tick = a.h.clock.GetTickCount();
    a.h.arena.CreateApple();
    ASSERT_EQ(a.h.clock.GetTickCount(), tick);
    ASSERT_GE(a.S().appleX, 150);
    ASSERT_TRUE(a.PlacedOnFreeBlock());
  }
  EXPECT_GT(firstTryBlocked, 100);
}

TEST(ApplePlacement, ArenaWithNoFreeSpotKeepsTheLastTryAndReturns) {
  ArenaBetweenFrames a(game::kStandard, 300, 200);
  a.FillBlack(0, 300);
  platform::Random twin = a.h.random;
  Try last{};
  for (int i = 0; i < 5000; ++i) last = NextTry(twin, 300, 200);
  a.S().redraw = false;
  a.h.arena.CreateApple();
  EXPECT_TRUE(a.S().redraw);
  EXPECT_EQ(a.S().appleX, last.x);
  EXPECT_EQ(a.S().appleY, last.y);
  EXPECT_EQ(a.S().appleKind, last.kind);
  // The game goes on with that apple.
  const Try next = NextTry(twin, 300, 200);
  a.h.Buffer().Clear();
  a.h.arena.CreateApple();
  EXPECT_EQ(a.S().appleX, next.x);
}

// ---------------------------------------------------------------------------
// Eating

struct EatCase {
  int gameType;
  int kind;
  int growthGain;
  int points;
};

void PrintTo(const EatCase& c, std::ostream* out) {
  *out << "type " << c.gameType << " kind " << c.kind;
}

class EatingAnApple : public testing::TestWithParam<EatCase> {};

TEST_P(EatingAnApple, GivesGrowthPointsAndASound) {
  const EatCase& c = GetParam();
  ArenaBetweenFrames a(c.gameType, 300, 200);
  PutApple(a.S(), 100, 50, c.kind);
  a.S().growth = 10;
  a.S().score = 100;
  a.S().applesEaten = 3;
  const int32_t daggerPeriod = a.S().daggerPeriod;
  const int gulps = a.Gulps();
  a.h.arena.EatApple();
  EXPECT_EQ(a.S().growth, 10 + c.growthGain);
  EXPECT_EQ(a.S().score, 100 + c.points);
  EXPECT_EQ(a.S().applesEaten, 4);
  EXPECT_EQ(a.Gulps(), gulps + 1);
  if (c.gameType != game::kDaggarDrop) {
    EXPECT_EQ(a.S().daggerPeriod, daggerPeriod);
  }
}

INSTANTIATE_TEST_SUITE_P(
    KindsAndTypes, EatingAnApple,
    testing::Values(EatCase{game::kStandard, 0, 35, 6}, EatCase{game::kStandard, 1, 40, 7},
                    EatCase{game::kStandard, 2, 45, 8}, EatCase{game::kStandard, 3, 50, 9},
                    EatCase{game::kEndless, 3, 50, 9}, EatCase{game::kShrinking, 1, 40, 7},
                    EatCase{game::kDietOfWorms, 2, 45, 8}, EatCase{game::kDaggarDrop, 3, 0, 9},
                    EatCase{game::kDaggarDrop, 0, 0, 6}));

TEST(EatingAnApple, HeadTouchingTheAppleEdgeEatsIt) {
  // A real movement step: the head arrives one pixel left of the apple box.
  for (const double gap : {0.0, 0.01}) {
    SCOPED_TRACE(gap);
    ArenaBetweenFrames a(game::kEndless, 300, 200);
    PutApple(a.S(), 100, 50, 0);
    ArenaState& s = a.S();
    s.headIndex = 20;
    s.Point(20) = Segment{99.0 - gap, 54, true};
    s.stepX = 0;
    s.stepY = -1;
    s.growth = 0;
    s.wormLength = 1;
    s.running = true;
    a.h.arena.DrawWorm();
    EXPECT_EQ(s.applesEaten, gap == 0 ? 1 : 0);
  }
}

TEST(EatingAnApple, GrowthStopsShortOfTheSixteenBitLimit) {
  struct Case {
    int16_t before;
    int kind;
    int16_t after;
  };
  for (const Case c : {Case{32760, 3, 32760}, Case{32717, 3, 32767}, Case{32733, 0, 32733},
                       Case{32732, 0, 32767}}) {
    SCOPED_TRACE(c.before);
    ArenaBetweenFrames a(game::kEndless, 300, 200);
    PutApple(a.S(), 100, 50, c.kind);
    a.S().growth = c.before;
    a.S().score = 0;
    a.S().applesEaten = 0;
    a.h.arena.EatApple();
    EXPECT_EQ(a.S().growth, c.after);
    EXPECT_EQ(a.S().score, c.kind + 6);
    EXPECT_EQ(a.S().applesEaten, 1);
    EXPECT_EQ(a.Gulps(), 1);
  }
}

TEST(EatingAnApple, DaggarDropShortensTheDaggerPeriodDownToTwenty) {
  struct Case {
    int32_t before, after;
  };
  for (const Case c : {Case{30, 28}, Case{22, 20}, Case{21, 20}, Case{20, 20}}) {
    SCOPED_TRACE(c.before);
    ArenaBetweenFrames a(game::kDaggarDrop, 300, 200);
    PutApple(a.S(), 100, 50, 2);
    a.S().daggerPeriod = c.before;
    a.S().growth = 7;
    a.h.arena.EatApple();
    EXPECT_EQ(a.S().daggerPeriod, c.after);
    EXPECT_EQ(a.S().growth, 7);
  }
}

TEST(EatingAnApple, DietOfWormsShortensTheShrinkPeriodDownToSpeedPlusTwo) {
  // The menu's speed 0..3 is 1..4 in play.
  for (const int menuSpeed : {0, 1, 3}) {
    SCOPED_TRACE(menuSpeed);
    ArenaHarness h;
    h.Start(GameChoice{.gameType = game::kDietOfWorms, .speed = menuSpeed, .difficulty = 0});
    h.RunFrames(1);
    ASSERT_EQ(h.State().shrinkPeriod, 15);
    const int32_t floor = menuSpeed + 1 + 2;
    std::vector<int32_t> periods;
    for (int i = 0; i < 16; ++i) {
      h.State().appleKind = 0;
      h.arena.EatApple();
      periods.push_back(h.State().shrinkPeriod);
    }
    for (size_t i = 0; i < periods.size(); ++i)
      EXPECT_EQ(periods[i], std::max<int32_t>(14 - static_cast<int32_t>(i), floor)) << i;
  }
}

// ---------------------------------------------------------------------------
// The tenth apple of a level

struct TenthCase {
  int gameType;
  bool opensDoor;
};

void PrintTo(const TenthCase& c, std::ostream* out) {
  *out << "type " << c.gameType;
}

class TenthApple : public testing::TestWithParam<TenthCase> {};

TEST_P(TenthApple, OpensTheDoorOnlyInStandardAndShrinking) {
  const TenthCase& c = GetParam();
  ArenaBetweenFrames a(c.gameType, 300, 200);
  a.h.Buffer().Clear();
  PutApple(a.S(), 100, 50, 1);
  a.S().applesEaten = 9;
  a.S().redraw = false;
  a.S().shakeCount = 0;
  platform::Random twin = a.h.random;
  const Try replacement = NextTry(twin, 300, 200);
  a.h.arena.EatApple();
  EXPECT_EQ(a.S().applesEaten, 10);
  EXPECT_EQ(a.S().doorOpen, c.opensDoor);
  EXPECT_EQ(a.S().shakeCount, c.opensDoor ? 1 : 0);
  EXPECT_TRUE(a.S().redraw);
  if (c.opensDoor) {  // no new apple: the old fields stay
    EXPECT_EQ(a.S().appleX, 100);
    EXPECT_EQ(a.S().appleY, 50);
    EXPECT_EQ(a.S().appleKind, 1);
  } else {
    EXPECT_EQ(a.S().appleX, replacement.x);
    EXPECT_EQ(a.S().appleY, replacement.y);
    EXPECT_EQ(a.S().appleKind, replacement.kind);
    // And so on after the tenth.
    a.h.arena.EatApple();
    EXPECT_EQ(a.S().applesEaten, 11);
    EXPECT_FALSE(a.S().doorOpen);
  }
}

INSTANTIATE_TEST_SUITE_P(GameTypes, TenthApple,
                         testing::Values(TenthCase{game::kStandard, true},
                                         TenthCase{game::kShrinking, true},
                                         TenthCase{game::kEndless, false},
                                         TenthCase{game::kDietOfWorms, false},
                                         TenthCase{game::kDaggarDrop, false}));

// Every pixel of the box shows the background picture or the worm's black.
bool ShowsNoApple(ArenaHarness& h, int x0, int y0, int w, int h0) {
  for (int x = x0; x < x0 + w; ++x)
    for (int y = y0; y < y0 + h0; ++y) {
      const auto pixel = h.Buffer().GetPixel(x, y);
      if (pixel != platform::kBlack && pixel != platform::LoadArenaPictures().picCircles.At(x, y))
        return false;
    }
  return true;
}

TEST(TenthApple, OldAppleIsNeitherDrawnNorEatenOnceTheDoorIsOpen) {
  // Tight steering at Medium speed leaves straight up, two pixels a frame.
  ArenaHarness h;
  h.Start(GameChoice{.gameType = game::kStandard, .speed = 1, .controlStyle = 2});
  h.RunFrames(1);
  ArenaState& s = h.State();
  const double headX = s.Point(s.headIndex).x;
  const int appleX = static_cast<int>(headX) - 4;
  const int appleY = h.arena.ScaleHeight() - 60;
  PutApple(s, appleX, appleY, 0);  // 8 by 7 pixels
  s.applesEaten = 9;
  const int32_t score = s.score;
  h.arena.EatApple();  // the tenth, eaten elsewhere
  ASSERT_TRUE(s.doorOpen);
  h.RunFrames(40);  // the head passes through the old apple's box
  ASSERT_FALSE(h.GameEnded());
  ASSERT_LT(s.Point(s.headIndex).y, appleY - 10);
  EXPECT_EQ(s.applesEaten, 10);
  EXPECT_EQ(s.score, score + 6);
  EXPECT_TRUE(ShowsNoApple(h, appleX, appleY, 8, 7));
}

TEST(Survival, NeverDrawsOrEatsAnApple) {
  // Apple fields left by an earlier game lie across the worm's way.
  ArenaHarness h;
  h.Start(GameChoice{.gameType = game::kSurvival, .speed = 1, .controlStyle = 2});
  ArenaState& s = h.State();
  const double headX = s.Point(1).x;
  const int appleX = static_cast<int>(headX) - 8;
  const int appleY = h.arena.ScaleHeight() - 50;
  PutApple(s, appleX, appleY, 3);
  h.RunFrames(40);
  ASSERT_FALSE(h.GameEnded());
  EXPECT_EQ(s.applesEaten, 0);
  EXPECT_EQ(s.score, 80);  // one point per step, two steps a frame
  for (const auto& e : h.audio.events) EXPECT_EQ(e.kind, platform::doubles::AudioEvent::PlayMusic);
  // Above the score line, every pixel is the background or black.
  EXPECT_TRUE(ShowsNoApple(h, 0, 0, h.arena.ScaleWidth(), h.arena.ScaleHeight() - 12));
}

}  // namespace
