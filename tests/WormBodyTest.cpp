// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The worm's body: the ring of points, growth, the tail that follows the
// head, full redraws, the score text, and the body pixels in the real back
// buffer that the collision probe reads.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Numbers.h"
#include "sim/ArenaHarness.h"

namespace {

using platform::kBlack;
using platform::RasterOp;
using platform::Rgb;
using testing_support::ArenaHarness;
using testing_support::GameChoice;

class WormBody : public testing::Test {
 protected:
  // A game with its first frame behind it and the apple out of the way.
  void Begin(GameChoice choice) {
    h().Start(choice);
    AppleAway();
    h().RunFrames(1);
    ASSERT_FALSE(h().GameEnded());
  }
  void AppleAway() {
    st().appleX = 1000;
    st().appleY = 1000;
  }
  game::ArenaState& st() { return h().State(); }
  int W() { return h().arena.ScaleWidth(); }
  int H() { return h().arena.ScaleHeight(); }
  int32_t Wrap(int32_t index) { return index < 1 ? index + st().ringSize : index; }

  // A straight body of `length` points ending at ring entry `head`, the head
  // at (x, headY) and each older point one pixel further down; the worm is
  // about to move straight up. The back buffer shows it as frames would.
  void LayBody(int32_t head, int32_t length, double x, double headY) {
    for (game::Segment& p : st().segments) p.active = false;
    for (int32_t k = 0; k < length; ++k) st().Point(Wrap(head - k)) = {x, headY + k, true};
    st().headIndex = head;
    st().wormLength = length;
    st().growth = 0;
    st().stepX = 0;
    st().stepY = -1;
    st().redraw = false;
    PaintArena();
  }
  void PaintArena() {
    const platform::ArenaPictures& pics = platform::LoadArenaPictures();
    h().Buffer().BitBlt(0, 0, W(), H(), pics.picCircles, 0, 0, RasterOp::SRCCOPY);
    for (const game::Segment& p : st().segments)
      if (p.active) Dot(p.x, p.y);
  }
  void Dot(double x, double y) {
    h().Buffer().BitBlt(num::Round(x), num::Round(y), 1, 1, platform::LoadArenaPictures().picDot, 0,
                        0, RasterOp::SRCCOPY);
  }

  std::optional<Rgb> PixelAt(double x, double y) {
    return h().Buffer().GetPixel(num::Round(x), num::Round(y));
  }
  bool IsBlack(double x, double y) { return PixelAt(x, y) == kBlack; }
  bool ShowsBackground(double x, double y) {
    const int px = num::Round(x);
    const int py = num::Round(y);
    return h().Buffer().GetPixel(px, py) == platform::LoadArenaPictures().picCircles.At(px, py);
  }
  // Drawn over since: the apple, the score text, the walls.
  bool CoveredLater(double x, double y) {
    const int px = num::Round(x);
    const int py = num::Round(y);
    const game::ArenaState& s = st();
    const bool apple = !s.doorOpen && px >= s.appleX && px < s.appleX + s.appleW &&
                       py >= s.appleY && py < s.appleY + s.appleH;
    const bool score = px < 120 && py >= H() - 10;
    const bool wall = px < 5 || py < 5 || px >= W() - 5 || py >= H() - 5;
    return apple || score || wall;
  }

  int64_t ActiveCount() {
    int64_t n = 0;
    for (const game::Segment& p : st().segments) n += p.active ? 1 : 0;
    return n;
  }
  // Active points whose pixel is not pure black.
  int64_t UndrawnPoints() {
    int64_t n = 0;
    for (size_t i = 1; i < st().segments.size(); ++i) {
      const game::Segment& p = st().segments[i];
      if (p.active && !IsBlack(p.x, p.y) && !CoveredLater(p.x, p.y)) ++n;
    }
    return n;
  }

  // A new program: every case of a table starts from nothing.
  void Fresh() { harness_ = std::make_unique<ArenaHarness>(); }
  ArenaHarness& h() { return *harness_; }

 private:
  std::unique_ptr<ArenaHarness> harness_ = std::make_unique<ArenaHarness>();
};

TEST_F(WormBody, TheFirstStepLeavesTheStartEntryInactive) {
  h().Start({.speed = 0, .arenaSize = 1});
  AppleAway();
  const game::Segment start = st().Point(1);
  h().RunFrames(1);
  EXPECT_EQ(st().headIndex, 2);
  EXPECT_FALSE(st().Point(1).active);
  EXPECT_EQ(st().Point(1).x, start.x);
  EXPECT_EQ(st().Point(1).y, start.y);
  const game::Segment& head = st().Point(2);
  EXPECT_TRUE(head.active);
  EXPECT_DOUBLE_EQ(head.x, start.x + st().stepX);
  EXPECT_DOUBLE_EQ(head.y, start.y + st().stepY);
  EXPECT_TRUE(IsBlack(head.x, head.y));
  EXPECT_FALSE(IsBlack(start.x, start.y)) << "the start point is not part of the body";
  EXPECT_EQ(ActiveCount(), 1);
}

TEST_F(WormBody, GrowthOfFortyAtSpeedTwo) {
  h().Start({.speed = 1, .arenaSize = 2});
  AppleAway();
  for (int frame = 1; frame <= 20; ++frame) {
    h().RunFrames(1);
    ASSERT_FALSE(h().GameEnded());
    EXPECT_EQ(st().wormLength, 1 + 2 * frame) << "frame " << frame;
    EXPECT_EQ(st().growth, 40 - 2 * frame) << "frame " << frame;
    // Every point made so far is still there; the steps of the twentieth
    // frame erase entries that never were part of the body.
    EXPECT_EQ(ActiveCount(), 2 * frame) << "frame " << frame;
    EXPECT_EQ(UndrawnPoints(), 0) << "frame " << frame;
  }
  const game::Segment first = st().Point(2);
  h().RunFrames(1);
  EXPECT_EQ(st().wormLength, 41);
  EXPECT_EQ(ActiveCount(), 41);
  EXPECT_FALSE(st().Point(2).active);
  EXPECT_TRUE(ShowsBackground(first.x, first.y)) << "the first body point left a black pixel";
  EXPECT_EQ(UndrawnPoints(), 0);
}

struct GrowthCase {
  int menuSpeed;
  int16_t growthBefore;
  int32_t lengthAdded;
  int16_t growthAfter;
};

TEST_F(WormBody, GrowthIsUsedUpSpeedPointsPerFrame) {
  const std::vector<GrowthCase> cases = {
      {3, 3, 4, 0},  // the full speed is added even when less was left
      {3, 4, 4, 0}, {3, 5, 4, 1}, {3, 0, 0, 0}, {0, 1, 1, 0}, {1, 40, 2, 38}, {2, 2, 3, 0},
  };
  for (const GrowthCase& c : cases) {
    Fresh();
    Begin({.speed = c.menuSpeed, .arenaSize = 2});
    LayBody(100, 10, 100, 100);
    st().growth = c.growthBefore;
    h().arena.DrawWorm();
    const std::string name =
        "growth " + std::to_string(c.growthBefore) + " at speed " + std::to_string(c.menuSpeed + 1);
    EXPECT_EQ(st().wormLength, 10 + c.lengthAdded) << name;
    EXPECT_EQ(st().growth, c.growthAfter) << name;
    EXPECT_EQ(ActiveCount(), st().wormLength) << name;
    EXPECT_EQ(UndrawnPoints(), 0) << name;
  }
}

struct TailCase {
  int gameType;
  int32_t headBefore;
  int32_t length;
  int32_t newHead;
  int32_t tail;
};

TEST_F(WormBody, TheTailIndexWrapsAroundTheRing) {
  const std::vector<TailCase> cases = {
      {game::kStandard, 2, 50, 3, 9953},
      {game::kStandard, 49, 50, 50, 10000},   // 0 becomes the ring's last entry
      {game::kStandard, 10000, 50, 1, 9951},  // the head wraps to entry 1
      {game::kStandard, 120, 50, 121, 71},
      {game::kDaggarDrop, 3, 50, 4, 10954},
  };
  for (const TailCase& c : cases) {
    Fresh();
    Begin({.gameType = c.gameType, .speed = 0, .arenaSize = 1});
    LayBody(c.headBefore, c.length, 60, 60);
    const game::Segment oldest = st().Point(c.tail);
    ASSERT_TRUE(oldest.active);
    ASSERT_EQ(oldest.y, 60 + c.length - 1) << "the entry to erase is the oldest point";

    h().arena.DrawWorm();
    const std::string name = "head " + std::to_string(c.headBefore);
    EXPECT_EQ(st().headIndex, c.newHead) << name;
    const game::Segment& head = st().Point(c.newHead);
    EXPECT_TRUE(head.active) << name;
    EXPECT_DOUBLE_EQ(head.x, 60) << name;
    EXPECT_DOUBLE_EQ(head.y, 59) << name << ": the head follows the entry before it";
    EXPECT_FALSE(st().Point(c.tail).active) << name;
    EXPECT_TRUE(ShowsBackground(oldest.x, oldest.y)) << name;
    EXPECT_EQ(ActiveCount(), c.length) << name;
    EXPECT_EQ(UndrawnPoints(), 0) << name;
  }
}

struct RedrawCase {
  int gameType;
  bool redrawAfter;
};

TEST_F(WormBody, AFullRedrawCopiesTheBackgroundThenDrawsTheWholeBody) {
  const std::vector<RedrawCase> cases = {
      {game::kStandard, false}, {game::kSurvival, false}, {game::kDaggarDrop, true}};
  const Rgb mark = platform::MakeRgb(0, 200, 0);
  for (const RedrawCase& c : cases) {
    Fresh();
    Begin({.gameType = c.gameType, .speed = 0, .arenaSize = 2});
    LayBody(300, 50, 100, 80);
    st().Point(5000) = {150, 120, false};  // an entry that is not part of the body
    h().Buffer().Clear();                  // as the frame loop does before a full redraw
    h().Buffer().BitBlt(200, 150, 1, 1, platform::Picture(1, 1, {mark}), 0, 0, RasterOp::SRCCOPY);
    st().redraw = true;

    h().arena.DrawWorm();
    EXPECT_TRUE(ShowsBackground(200, 150)) << c.gameType;
    EXPECT_TRUE(ShowsBackground(150, 120)) << c.gameType;
    EXPECT_TRUE(ShowsBackground(100, 80 + 49)) << c.gameType << ": the erased tail is drawn";
    EXPECT_EQ(ActiveCount(), 50) << c.gameType;
    EXPECT_EQ(UndrawnPoints(), 0) << c.gameType;
    EXPECT_EQ(st().redraw, c.redrawAfter) << c.gameType;
  }
}

TEST_F(WormBody, APointDroppedInAFullRedrawFrameIsNotRestored) {
  // A body of one point at speed 2: the first step's point leaves the body
  // in the second step. Between full redraws its pixel is restored at once;
  // in a full-redraw frame no tail pixel is restored during the steps.
  for (const bool redraw : {false, true}) {
    Fresh();
    Begin({.speed = 1, .arenaSize = 2});
    LayBody(300, 1, 100, 80);
    st().redraw = redraw;
    h().arena.DrawWorm();
    EXPECT_EQ(st().headIndex, 302);
    EXPECT_FALSE(st().Point(301).active);
    EXPECT_TRUE(IsBlack(100, 78)) << redraw;
    EXPECT_EQ(IsBlack(100, 79), redraw) << redraw;
  }
}

TEST_F(WormBody, AnAppleEatenInStepTwoOfFour) {
  Begin({.speed = 3, .arenaSize = 2});
  LayBody(200, 50, 100, 100);
  // The second step's head (100, 98) touches the apple, the first's (100, 99) does not.
  testing_support::PutApple(st(), 96, 91, 0);  // 8 by 7 pixels

  h().arena.DrawWorm();
  EXPECT_EQ(st().applesEaten, 1);
  EXPECT_EQ(st().headIndex, 204);
  EXPECT_FALSE(st().Point(151).active);
  EXPECT_FALSE(st().Point(152).active);
  EXPECT_TRUE(st().Point(153).active) << "step 3 erased although growth was pending";
  EXPECT_TRUE(st().Point(154).active) << "step 4 erased although growth was pending";
  EXPECT_TRUE(ShowsBackground(100, 149));
  EXPECT_TRUE(ShowsBackground(100, 148));
  EXPECT_EQ(ActiveCount(), 52);
  EXPECT_EQ(UndrawnPoints(), 0);
  EXPECT_TRUE(st().redraw) << "the redraw the apple asked for is for the next frame";
}

TEST_F(WormBody, AWallHitInStepTwoOfFourEndsTheFrame) {
  Begin({.speed = 3, .arenaSize = 1});
  LayBody(200, 20, 100, 6.5);
  st().running = true;
  h().arena.DrawWorm();
  EXPECT_EQ(st().headIndex, 202) << "steps were made after the wall";
  ASSERT_FALSE(h().dialogs.messages.empty());
  EXPECT_EQ(h().dialogs.messages[0].text.rfind("You lose!", 0), 0u);
  EXPECT_TRUE(h().GameEnded());
  // Nothing was drawn after the hit: no walls, no score.
  EXPECT_TRUE(ShowsBackground(150, 2));
  EXPECT_TRUE(ShowsBackground(W() - 2, 100));
  int red = 0;
  for (int y = H() - 10; y < H(); ++y)
    for (int x = 0; x < 120; ++x)
      red += h().Buffer().GetPixel(x, y) == platform::MakeRgb(255, 0, 0);
  EXPECT_EQ(red, 0);
}

struct SurvivalCase {
  int gameType;
  int menuSpeed;
  int32_t perFrame;
};

TEST_F(WormBody, SurvivalScoresAPointPerStep) {
  const std::vector<SurvivalCase> cases = {
      {game::kSurvival, 3, 4}, {game::kSurvival, 0, 1}, {game::kStandard, 3, 0}};
  for (const SurvivalCase& c : cases) {
    Fresh();
    Begin({.gameType = c.gameType, .speed = c.menuSpeed, .arenaSize = 2});
    const int32_t before = st().score;
    h().RunFrames(5);
    EXPECT_EQ(st().score - before, 5 * c.perFrame) << c.gameType << " at " << c.menuSpeed;
  }
}

struct ScoreTextCase {
  int32_t score;
  int32_t multiplier;
  std::string text;  // empty: none written
};

TEST_F(WormBody, TheScoreTextIsTheRawScoreTimesTheMultiplier) {
  const std::vector<ScoreTextCase> cases = {
      {0, 1, "Score: 0"},
      {18, 3, "Score: 54"},
      {7, -2, "Score: -14"},
      {1000000000, 3, ""},  // does not fit in 32 bits: no text this frame
  };
  for (const ScoreTextCase& c : cases) {
    Fresh();
    Begin({.arenaSize = 0, .multiplier = c.multiplier});
    st().appleX = 20;
    st().appleY = 20;
    st().score = c.score;
    st().redraw = true;  // wipes the text of the frame before
    h().RunFrames(1);
    if (c.text.empty()) {
      int red = 0;
      for (int y = H() - 10; y < H(); ++y)
        for (int x = 0; x < W(); ++x)
          red += h().Buffer().GetPixel(x, y) == platform::MakeRgb(255, 0, 0);
      EXPECT_EQ(red, 0) << c.score;
      continue;
    }
    // Writing the expected text over the frame's changes nothing.
    platform::Surface expected = h().Buffer();
    expected.TextOutA(5, H() - 10, c.text, static_cast<int>(c.text.size()));
    int differing = 0;
    for (int y = 0; y < H(); ++y)
      for (int x = 0; x < W(); ++x)
        differing += expected.GetPixel(x, y) != h().Buffer().GetPixel(x, y);
    EXPECT_EQ(differing, 0) << c.text;
  }
}

// The score is written over the bottom of the arena every frame. Only its
// letters may hide what lies there: the worm's body between the letters
// stays solid, the bottom wall stays whole, and a changed number leaves no
// trace of the old one.
class ScoreText : public WormBody {
 protected:
  static constexpr Rgb kRed = platform::MakeRgb(255, 0, 0);

  // The letters of `text` as the arena writes them, alone on a blank buffer.
  std::vector<bool> Letters(const std::string& text) {
    platform::Surface blank(W(), H());
    blank.SetFont(h().Buffer().Font());
    blank.SetTextColor(h().Buffer().TextColor());
    blank.TextOutA(5, H() - 10, text, static_cast<int>(text.size()));
    std::vector<bool> letters(static_cast<size_t>(W() * H()));
    for (int y = 0; y < H(); ++y)
      for (int x = 0; x < W(); ++x)
        letters[static_cast<size_t>(y * W() + x)] = blank.GetPixel(x, y) == kRed;
    return letters;
  }
  bool Letter(const std::vector<bool>& letters, int x, int y) {
    return letters[static_cast<size_t>(y * W() + x)];
  }
};

TEST_F(ScoreText, ABodyPointBetweenTheLettersStaysSolidAndKillsTheHead) {
  Begin({.speed = 1});
  const std::vector<bool> letters = Letters("Score: 0");
  // A pixel under the score's line of text, between its letters, above the
  // bottom wall.
  const int py = H() - 7;
  int px = 12;
  while (Letter(letters, px, py)) ++px;
  ASSERT_LT(px, 40) << "no gap between the letters";

  // One old body point there, and the head three pixels to its left heading
  // right at two pixels a frame.
  for (game::Segment& p : st().segments) p.active = false;
  const int32_t head = 100;
  st().Point(head - 20) = {static_cast<double>(px), static_cast<double>(py), true};
  st().Point(head) = {px - 3.0, static_cast<double>(py), true};
  st().headIndex = head;
  st().wormLength = 50;
  st().growth = 0;
  st().heading = 0;
  st().redraw = true;  // the frame draws the whole body, then the score
  h().RunFrames(1);
  ASSERT_FALSE(h().GameEnded());
  EXPECT_EQ(h().Buffer().GetPixel(px, py), kBlack) << "the score hid the body point";

  h().RunFrames(1);
  EXPECT_TRUE(h().GameEnded()) << "the head crossed the body under the score";
}

TEST_F(ScoreText, TheBottomWallIsWholeOutsideTheLetters) {
  Begin({.speed = 1});
  h().RunFrames(2);
  const std::vector<bool> letters = Letters("Score: 0");
  int gaps = 0;
  for (int y = H() - 5; y < H(); ++y)
    for (int x = 0; x < W(); ++x) {
      const std::optional<Rgb> p = h().Buffer().GetPixel(x, y);
      gaps += Letter(letters, x, y) ? p != kRed : p != kBlack;
    }
  EXPECT_EQ(gaps, 0);
}

TEST_F(ScoreText, ANewNumberLeavesNoTraceOfTheOld) {
  // Between full redraws the score changes: 54 -> 18 -> 7 -> 1234.
  Begin({.speed = 1, .multiplier = 1});
  for (int32_t score : {54, 18, 7, 1234}) {
    st().score = score;
    h().RunFrames(1);
    ASSERT_FALSE(st().redraw);
    const std::vector<bool> letters = Letters("Score: " + std::to_string(score));
    int stray = 0;
    int missing = 0;
    for (int y = H() - 14; y < H(); ++y)
      for (int x = 0; x < 120; ++x) {
        const bool red = h().Buffer().GetPixel(x, y) == kRed;
        stray += red && !Letter(letters, x, y);
        missing += !red && Letter(letters, x, y);
      }
    EXPECT_EQ(stray, 0) << "old letters left standing under " << score;
    EXPECT_EQ(missing, 0) << score;
  }
}

TEST_F(ScoreText, WhatALetterCoveredComesBackWhenTheLetterGoes) {
  Begin({.speed = 1, .multiplier = 1});
  st().score = 1888;
  h().RunFrames(1);
  const std::vector<bool> wide = Letters("Score: 1888");
  const std::vector<bool> narrow = Letters("Score: 1");
  // A background pixel under a letter of the wide number only.
  int px = -1;
  const int py = H() - 7;
  for (int x = 40; x < 120 && px < 0; ++x)
    if (Letter(wide, x, py) && !Letter(narrow, x, py)) px = x;
  ASSERT_GE(px, 0);
  const std::optional<Rgb> background = platform::LoadArenaPictures().picCircles.At(px, py);
  ASSERT_EQ(h().Buffer().GetPixel(px, py), kRed);
  st().score = 1;
  h().RunFrames(1);
  EXPECT_EQ(h().Buffer().GetPixel(px, py), background);
}

TEST_F(WormBody, BetweenFullRedrawsTheBufferMatchesTheRing) {
  // Loose at speed 4 starts straight up; a held Right then drives a circle
  // of about 36 pixels' radius, lap after lap.
  Begin({.speed = 3, .arenaSize = 2, .controlStyle = 0});
  h().onFrame = [&] { AppleAway(); };
  h().RunFrames(24);
  ASSERT_FALSE(h().GameEnded());
  h().arena.Form_KeyDown(platform::kKeyRight, 0);

  // Two neighbouring points can round to one pixel. When the older leaves
  // the body, its pixel shows the background again although the newer is
  // still active: that is the only way an active point may show no black.
  const size_t entries = st().segments.size();
  const auto pixelOf = [&](const game::Segment& p) {
    return static_cast<size_t>(num::Round(p.y) * W() + num::Round(p.x));
  };
  std::vector<bool> wasActive(entries);
  std::vector<int> drawnInFrame(entries, -1);
  std::vector<int> restoredInFrame(static_cast<size_t>(W() * H()), -1);
  for (size_t i = 0; i < entries; ++i) wasActive[i] = st().segments[i].active;
  int64_t erased = 0;
  int64_t shared = 0;
  for (int frame = 0; frame < 150; ++frame) {
    h().RunFrames(1);
    ASSERT_FALSE(h().GameEnded()) << "frame " << frame;
    ASSERT_FALSE(st().redraw) << "frame " << frame;
    std::vector<bool> covered(static_cast<size_t>(W() * H()));
    for (size_t i = 1; i < entries; ++i) {
      const game::Segment& p = st().segments[i];
      if (p.active) covered[pixelOf(p)] = true;
      if (p.active && !wasActive[i]) drawnInFrame[i] = frame;
      if (!p.active && wasActive[i]) restoredInFrame[pixelOf(p)] = frame;
    }
    for (size_t i = 1; i < entries; ++i) {
      const game::Segment& p = st().segments[i];
      const bool left = !p.active && wasActive[i];
      wasActive[i] = p.active;
      if (CoveredLater(p.x, p.y)) continue;
      if (p.active && !IsBlack(p.x, p.y)) {
        ASSERT_GE(restoredInFrame[pixelOf(p)], drawnInFrame[i])
            << "frame " << frame << ": active entry " << i << " shows no black";
        ++shared;
      }
      if (left) {
        ++erased;
        if (!covered[pixelOf(p)]) {
          ASSERT_TRUE(ShowsBackground(p.x, p.y))
              << "frame " << frame << ": entry " << i << " left a black pixel";
        }
      }
    }
  }
  EXPECT_GT(erased, 500);
  EXPECT_LT(shared * 20, erased) << "most active points must be black";
}

TEST_F(WormBody, TheRingGrowsWithTheBodyAndKeepsIt) {
  // Survival's growth outlasts the ring of 10000 points. The body wraps
  // round the ring's end: the head at entry 5000, the oldest point at 5003.
  Begin({.gameType = game::kSurvival, .speed = 3, .arenaSize = 2});
  game::ArenaState& s = st();
  ASSERT_EQ(s.ringSize, 10000);
  constexpr int32_t kHead = 5000;
  constexpr int32_t kLength = 9998;
  // The newest three points lie in the worm's way along y = 150; the older
  // ones in rows at the top, each on its own pixel.
  const auto placeOfAge = [](int32_t age) -> game::Segment {
    if (age < 3) return {22.0 - age, 150, true};
    const int32_t r = age - 3;
    return {10.0 + r % 300, 10.0 + 2 * (r / 300), true};
  };
  for (game::Segment& p : s.segments) p.active = false;
  for (int32_t age = 0; age < kLength; ++age) s.Point(Wrap(kHead - age)) = placeOfAge(age);
  s.headIndex = kHead;
  s.wormLength = kLength;
  s.growth = 5000;
  s.heading = 0;  // towards +x
  s.redraw = false;
  PaintArena();

  h().RunFrames(1);
  ASSERT_FALSE(h().GameEnded());
  EXPECT_EQ(s.wormLength, kLength + 4);
  EXPECT_GE(s.ringSize, s.wormLength + 1);
  ASSERT_EQ(s.segments.size(), static_cast<size_t>(s.ringSize) + 1);
  ASSERT_GE(s.headIndex, 1);
  ASSERT_LE(s.headIndex, s.ringSize);
  // Back from the head through the ring: the four new points, then the
  // whole old body in its order.
  int32_t i = s.headIndex;
  for (int32_t age = 0; age < kLength + 4; ++age, i = s.PrevIndex(i)) {
    const game::Segment expected =
        age < 4 ? game::Segment{26.0 - age, 150, true} : placeOfAge(age - 4);
    ASSERT_TRUE(s.Point(i).active) << "age " << age << ", entry " << i;
    ASSERT_DOUBLE_EQ(s.Point(i).x, expected.x) << "age " << age << ", entry " << i;
    ASSERT_DOUBLE_EQ(s.Point(i).y, expected.y) << "age " << age << ", entry " << i;
  }
  EXPECT_EQ(ActiveCount(), kLength + 4);
  EXPECT_EQ(UndrawnPoints(), 0);

  // With the growth used up, the tail is the oldest point again.
  s.growth = 0;
  h().RunFrames(2);
  ASSERT_FALSE(h().GameEnded());
  EXPECT_EQ(ActiveCount(), kLength + 4);
  EXPECT_EQ(UndrawnPoints(), 0);
  for (int32_t age = kLength - 8; age < kLength; ++age) {
    const game::Segment gone = placeOfAge(age);
    EXPECT_TRUE(ShowsBackground(gone.x, gone.y)) << "age " << age;
  }
  const game::Segment kept = placeOfAge(kLength - 9);
  EXPECT_TRUE(IsBlack(kept.x, kept.y));
}

}  // namespace
