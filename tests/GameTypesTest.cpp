// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The rules of single game types: the shrinking window and the apple it
// pushes away, the starving worm of The Diet of Worms, and Survival's score.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "platform/Numbers.h"
#include "sim/ArenaHarness.h"
#include "tests/NamedCases.h"

namespace {

using game::ArenaState;
using game::Segment;
using platform::WindowGeometry;
using testing_support::ArenaHarness;
using testing_support::GameChoice;

// ---------------------------------------------------------------------------
// Shrinking: the window

struct ShrinkCase {
  int difficulty;
  double twipsPerFrame;
};

void PrintTo(const ShrinkCase& c, std::ostream* out) {
  *out << "difficulty " << c.difficulty;
}

class ShrinkingWindow : public testing::TestWithParam<ShrinkCase> {};

TEST_P(ShrinkingWindow, LosesWidthThenHeightEveryCall) {
  const ShrinkCase& c = GetParam();
  ArenaHarness h;
  h.Start(GameChoice{.gameType = game::kShrinking, .difficulty = c.difficulty});
  WindowGeometry& g = h.window.Geometry();
  const double w0 = g.Width();
  const double h0 = g.Height();
  std::vector<std::pair<double, double>> sizes;
  auto inner = g.onResized;
  g.onResized = [&, inner] {
    sizes.emplace_back(g.Width(), g.Height());
    inner();
  };
  h.arena.ShrinkForm();
  const double a = c.twipsPerFrame;
  EXPECT_EQ(sizes, (std::vector<std::pair<double, double>>{{w0 - a, h0}, {w0 - a, h0 - a}}));
}

TEST_P(ShrinkingWindow, ClientLosesAPixelEvery15TwipsOfShrink) {
  const ShrinkCase& c = GetParam();
  ArenaHarness h;
  h.Start(GameChoice{.gameType = game::kShrinking, .arenaSize = 1, .difficulty = c.difficulty});
  ASSERT_EQ(h.arena.ScaleWidth(), 254);
  ASSERT_EQ(h.arena.ScaleHeight(), 183);
  // After 15 calls the window is exactly twipsPerFrame pixels smaller.
  for (int k = 1; k <= 4; ++k) {
    for (int i = 0; i < 15; ++i) h.arena.ShrinkForm();
    const int lost = static_cast<int>(k * c.twipsPerFrame);
    EXPECT_EQ(h.arena.ScaleWidth(), 254 - lost) << k;
    EXPECT_EQ(h.arena.ScaleHeight(), 183 - lost) << k;
    EXPECT_EQ(h.Buffer().Width(), 254 - lost) << k;
    EXPECT_EQ(h.Buffer().Height(), 183 - lost) << k;
  }
}

TEST_P(ShrinkingWindow, ShrinksOncePerFrameOfPlay) {
  const ShrinkCase& c = GetParam();
  ArenaHarness h;
  h.Start(GameChoice{.gameType = game::kShrinking, .difficulty = c.difficulty});
  const double w0 = h.window.Geometry().Width();
  const double h0 = h.window.Geometry().Height();
  h.RunFrames(30);
  ASSERT_FALSE(h.GameEnded());
  EXPECT_EQ(h.window.Geometry().Width(), w0 - 30 * c.twipsPerFrame);
  EXPECT_EQ(h.window.Geometry().Height(), h0 - 30 * c.twipsPerFrame);
}

INSTANTIATE_TEST_SUITE_P(Difficulties, ShrinkingWindow,
                         testing::Values(ShrinkCase{0, 1}, ShrinkCase{1, 2}, ShrinkCase{2, 3}));

// ---------------------------------------------------------------------------
// Shrinking: the apple near the closing edges

TEST(RelocateApple, AppleTenPixelsFromTheRightOrBottomEdgeIsPlacedAnew) {
  struct Case {
    const char* name;
    int dx, dy;  // from the first place that is too near each edge
    bool relocates;
  };
  for (const Case c : {Case{"AtTheRightLimit", 0, -30, true}, Case{"OneLeft", -1, -30, false},
                       Case{"AtTheBottomLimit", -30, 0, true}, Case{"OneUp", -30, -1, false},
                       Case{"BeyondBoth", 5, 5, true}}) {
    SCOPED_TRACE(c.name);
    ArenaHarness h;
    h.Start(GameChoice{.gameType = game::kShrinking});
    h.RunFrames(1);
    ArenaState& s = h.State();
    // Kind 2 is 12 by 10 pixels.
    const double x = h.arena.ScaleWidth() - 12 - 10 + c.dx;
    const double y = h.arena.ScaleHeight() - 10 - 10 + c.dy;
    testing_support::PutApple(s, x, y, 2);
    s.redraw = false;
    h.arena.RelocateApple();
    EXPECT_EQ(s.redraw, c.relocates);
    if (c.relocates) {
      EXPECT_TRUE(s.appleX != x || s.appleY != y);
    } else {
      EXPECT_EQ(s.appleX, x);
      EXPECT_EQ(s.appleY, y);
      EXPECT_EQ(s.appleKind, 2);
    }
  }
}

// ---------------------------------------------------------------------------
// The Diet of Worms

// A Diet of Worms game on Easy (a cut every 15 frames at first), with the
// apple out of the worm's way.
class DietGame {
 public:
  explicit DietGame(int menuSpeed) {
    h.Start(GameChoice{.gameType = game::kDietOfWorms, .speed = menuSpeed, .difficulty = 0});
    testing_support::PutApple(h.State(), 30, 30, 0);
  }
  ArenaState& S() { return h.State(); }
  // Puts the worm in a known state for the next frame, run by hand.
  void Prepare(int32_t wormLength, int16_t growth, int32_t ticksToCut) {
    S().wormLength = wormLength;
    S().growth = growth;
    S().shrinkTick = S().shrinkPeriod - ticksToCut;
    S().running = true;
  }
  bool Ended() const { return !h.dialogs.messages.empty(); }
  ArenaHarness h;
};

TEST(DietOfWorms, CutsComeAtFrame15AndThenEvery14Frames) {
  DietGame d(0);
  ASSERT_EQ(d.S().shrinkPeriod, 15);
  std::vector<int64_t> cutFrames;
  std::vector<int32_t> lengths;
  d.h.onFrame = [&] {
    if (d.S().shrinkTick == 1 && d.h.frames > 1) cutFrames.push_back(d.h.frames);
    lengths.push_back(d.S().wormLength);
  };
  d.h.RunFrames(50);
  ASSERT_FALSE(d.h.GameEnded());
  EXPECT_EQ(cutFrames, (std::vector<int64_t>{15, 29, 43}));
  // 40 frames of growth at one point each, one point off at every cut.
  EXPECT_EQ(lengths[13], 15);  // frame 14
  EXPECT_EQ(lengths[14], 15);  // frame 15: grew one, lost one
  EXPECT_EQ(lengths[28], 28);  // frame 29
  EXPECT_EQ(lengths[39], 39);  // frame 40
  EXPECT_EQ(lengths[49], 38);  // frame 50: no growth left, three cuts
}

TEST(DietOfWorms, CutFrameRemovesTheOldestPointThenTheTailMovesOn) {
  DietGame d(0);
  d.h.RunFrames(1);
  ArenaState& s = d.S();
  // A body of 20 points, indices 81 to 100, drawn along a line.
  for (Segment& p : s.segments) p.active = false;
  for (int32_t i = 81; i <= 100; ++i) {
    s.Point(i) = Segment{60.0 + i, 100.25, true};
    d.h.Buffer().BitBlt(60 + i, 100, 1, 1, platform::LoadArenaPictures().picDot, 0, 0,
                        platform::RasterOp::SRCCOPY);
  }
  s.headIndex = 100;
  d.Prepare(20, 0, 1);
  s.stepX = 1;
  s.stepY = 0;
  s.redraw = false;
  d.h.arena.DrawWorm();
  ASSERT_FALSE(d.Ended());
  EXPECT_EQ(s.wormLength, 19);
  EXPECT_EQ(s.headIndex, 101);
  // The cut took the oldest point, the movement step the next one.
  for (int32_t i = 81; i <= 101; ++i) EXPECT_EQ(s.Point(i).active, i >= 83) << i;
  for (const int x : {141, 142})
    EXPECT_EQ(d.h.Buffer().GetPixel(x, 100), platform::LoadArenaPictures().picCircles.At(x, 100))
        << x;
  for (const int x : {143, 160, 161})
    EXPECT_EQ(d.h.Buffer().GetPixel(x, 100), platform::kBlack) << x;
}

TEST(DietOfWorms, CutWrapsToTheEndOfTheRing) {
  struct Case {
    int32_t headIndex, wormLength, cutIndex;  // 0 stands for the last index of the ring
  };
  for (const Case c : {Case{3, 4, 0}, Case{1, 2, 0}, Case{4, 4, 1}, Case{10, 4, 7}}) {
    SCOPED_TRACE(std::to_string(c.headIndex) + "/" + std::to_string(c.wormLength));
    DietGame d(0);
    d.h.RunFrames(1);
    ArenaState& s = d.S();
    const int32_t r = s.ringSize;
    for (Segment& p : s.segments) p.active = false;
    std::vector<int32_t> body;
    for (int32_t k = 0; k < c.wormLength; ++k) body.push_back(((c.headIndex - k - 1 + r) % r) + 1);
    for (size_t k = 0; k < body.size(); ++k)
      s.Point(body[k]) = Segment{100, 50.0 + static_cast<double>(k), true};
    const int32_t cut = c.cutIndex == 0 ? r : c.cutIndex;
    const Segment victim = s.Point(cut);
    d.h.Buffer().BitBlt(num::Round(victim.x), num::Round(victim.y), 1, 1,
                        platform::LoadArenaPictures().picDot, 0, 0, platform::RasterOp::SRCCOPY);
    s.headIndex = c.headIndex;
    s.wormLength = c.wormLength;
    s.shrinkTick = s.shrinkPeriod - 1;
    EXPECT_EQ(d.h.arena.ShrinkWorm(), game::FrameEnd::Continue);
    EXPECT_EQ(s.wormLength, c.wormLength - 1);
    for (const int32_t i : body) EXPECT_EQ(s.Point(i).active, i != cut) << i;
    EXPECT_EQ(
        d.h.Buffer().GetPixel(num::Round(victim.x), num::Round(victim.y)),
        platform::LoadArenaPictures().picCircles.At(num::Round(victim.x), num::Round(victim.y)));
  }
}

TEST(DietOfWorms, FastWormWithOnePointLeftDiesInTheFrameOfTheCut) {
  DietGame d(3);  // speed 4 in play: each cut takes four points
  d.h.RunFrames(1);
  d.Prepare(1, 0, 1);
  const int32_t head = d.S().headIndex;
  d.h.arena.DrawWorm();
  EXPECT_TRUE(d.Ended());
  EXPECT_TRUE(d.h.GameEnded());
  EXPECT_EQ(d.S().wormLength, -1);   // the second pass of the cut
  EXPECT_EQ(d.S().headIndex, head);  // no movement step was made
}

TEST(DietOfWorms, SlowWormCutToNothingDiesAtTheNextFrameUnlessItAte) {
  for (const bool eats : {false, true}) {
    SCOPED_TRACE(eats ? "eats an apple in the cut frame" : "eats nothing");
    DietGame d(0);
    d.h.RunFrames(1);
    ArenaState& s = d.S();
    d.Prepare(1, 0, 1);
    s.stepX = 0;
    s.stepY = -1;
    if (eats) {  // the apple lies on the next step
      const Segment& head = s.Point(s.headIndex);
      s.appleX = std::floor(head.x) - 2;
      s.appleY = std::floor(head.y) - 4;
    }
    d.h.arena.DrawWorm();
    ASSERT_FALSE(d.Ended());
    EXPECT_EQ(s.wormLength, 0);
    EXPECT_EQ(s.applesEaten, eats ? 1 : 0);
    d.h.arena.DrawWorm();
    EXPECT_EQ(d.Ended(), !eats);
    EXPECT_EQ(s.wormLength, eats ? 1 : 0);
  }
}

// ---------------------------------------------------------------------------
// A period that an apple lowers: The Diet of Worms' cuts, Daggar Drop's drops

using testing_support::PrintTo;

// A frame counter, the period it is compared with, and the frame (counted
// from the one that eats the apple, 1) whose test first finds the counter at
// or above the period.
struct PeriodCase {
  const char* name;
  int gameType;
  int32_t ArenaState::*counter;
  int32_t ArenaState::*period;
  int32_t periodBefore;
  int32_t counterBefore;
  int firesWithApple;
  int firesWithout;
};

class LoweredPeriod : public testing::TestWithParam<PeriodCase> {};

TEST_P(LoweredPeriod, CountsFromTheNextTestOn) {
  const PeriodCase& c = GetParam();
  for (const bool eats : {true, false}) {
    SCOPED_TRACE(eats ? "apple eaten in frame 1" : "no apple");
    ArenaHarness h;
    h.Start(GameChoice{.gameType = c.gameType, .speed = 0, .difficulty = 0});
    h.RunFrames(5);
    ArenaState& s = h.State();
    ASSERT_GE(s.wormLength, 3);
    s.stepX = 0;
    s.stepY = -1;
    const Segment& head = s.Point(s.headIndex);
    // On the head's next step, or well out of its way.
    testing_support::PutApple(s, eats ? std::floor(head.x) - 2 : 30,
                              eats ? std::floor(head.y) - 4 : 30, 0);
    s.*c.period = c.periodBefore;
    s.*c.counter = c.counterBefore;
    int fired = 0;
    for (int frame = 1; frame <= 4 && fired == 0; ++frame) {
      const int32_t before = s.*c.counter;
      h.arena.DrawWorm();
      ASSERT_FALSE(h.GameEnded());
      if (frame == 1) {
        ASSERT_EQ(s.applesEaten, eats ? 1 : 0);
        s.appleX = 30;  // the next apple stays out of the way
        s.appleY = 30;
      }
      if (s.*c.counter < before) fired = frame;  // the counter started again
    }
    EXPECT_EQ(fired, eats ? c.firesWithApple : c.firesWithout);
  }
}

// A Diet apple lowers the period by one after the frame's cut test, so its
// effect shows at the next frame's; a Daggar Drop apple lowers it by two
// before the frame's drop test, which sees it at once.
INSTANTIATE_TEST_SUITE_P(
    Periods, LoweredPeriod,
    testing::Values(PeriodCase{"DietBelowTheNextCount", game::kDietOfWorms, &ArenaState::shrinkTick,
                               &ArenaState::shrinkPeriod, 10, 8, 2, 2},
                    PeriodCase{"DietOneFrameEarlier", game::kDietOfWorms, &ArenaState::shrinkTick,
                               &ArenaState::shrinkPeriod, 10, 7, 2, 3},
                    PeriodCase{"DaggarBelowTheCount", game::kDaggarDrop, &ArenaState::daggerTick,
                               &ArenaState::daggerPeriod, 30, 28, 1, 2}),
    testing_support::CaseName());

// ---------------------------------------------------------------------------
// Survival

// What the score text looks like: the same font on an empty buffer.
platform::Surface ScoreText(const platform::Surface& like, int w, int h, const std::string& text) {
  platform::Surface s(w, h);
  s.SetFont(like.Font());
  s.SetTextColor(like.TextColor());
  s.Clear();
  s.TextOutA(5, h - 10, text, static_cast<int>(text.size()));
  return s;
}

TEST(Survival, ScoresOnePointPerStepAndShowsItTimesTheMultiplier) {
  ArenaHarness h;
  h.Start(GameChoice{.gameType = game::kSurvival, .speed = 3, .controlStyle = 2, .multiplier = 3});
  std::vector<int32_t> scores;
  h.onFrame = [&] { scores.push_back(h.State().score); };
  h.RunFrames(5);
  ASSERT_FALSE(h.GameEnded());
  EXPECT_EQ(scores, (std::vector<int32_t>{4, 8, 12, 16, 20}));

  const int w = h.arena.ScaleWidth();
  const int ht = h.arena.ScaleHeight();
  const platform::Surface shown = ScoreText(h.Buffer(), w, ht, "Score: 60");
  int telling = 0;  // pixels that tell the right number from the wrong ones
  for (const char* wrong : {"Score: 20", "Score: 64", "Score: 80"}) {
    const platform::Surface other = ScoreText(h.Buffer(), w, ht, wrong);
    for (int y = ht - 10; y < ht; ++y)
      for (int x = 5; x < 80; ++x) {
        if (shown.GetPixel(x, y) == other.GetPixel(x, y)) continue;
        ++telling;
        // Only the letters are written; between them the arena shows through.
        const platform::Rgb ink = h.Buffer().TextColor();
        ASSERT_EQ(h.Buffer().GetPixel(x, y) == ink, shown.GetPixel(x, y) == ink)
            << wrong << " at " << x << "," << y;
      }
  }
  EXPECT_GT(telling, 10);
}

}  // namespace
