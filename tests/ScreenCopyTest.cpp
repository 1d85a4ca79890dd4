// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Sending the screen only what changed: the boxes the back buffer notes as
// drawn into, and the copy of what the screen shows that turns them into
// the boxes that really differ. A screen that is sent only those boxes must
// always end up showing exactly the buffer.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "platform/ArenaPictures.h"
#include "platform/Picture.h"
#include "platform/ScreenCopy.h"
#include "platform/Surface.h"

namespace {

using platform::MakeRgb;
using platform::Picture;
using platform::PixelBox;
using platform::RasterOp;
using platform::Rgb;
using platform::ScreenCopy;
using platform::Surface;

Picture Solid(int width, int height, Rgb colour) {
  return Picture(width, height, std::vector<Rgb>(static_cast<size_t>(width * height), colour));
}

// A stand-in for the display: it holds what it was last sent. Given a new
// size, it keeps the top left of what it showed, as a window does, and shows
// nothing yet where it has grown.
class FakeScreen {
 public:
  // Sends the buffer's pixels inside the boxes, as the window paints them.
  void Send(const Surface& buffer, const std::vector<PixelBox>& boxes) {
    if (buffer.Width() != width_ || buffer.Height() != height_) {
      std::vector<uint32_t> kept(static_cast<size_t>(buffer.Width()) * buffer.Height(), 0);
      for (int y = 0; y < std::min(height_, buffer.Height()); ++y)
        std::copy_n(pixels_.begin() + static_cast<ptrdiff_t>(y) * width_,
                    std::min(width_, buffer.Width()),
                    kept.begin() + static_cast<ptrdiff_t>(y) * buffer.Width());
      pixels_ = std::move(kept);
      width_ = buffer.Width();
      height_ = buffer.Height();
    }
    for (const PixelBox& b : boxes) {
      ASSERT_GE(b.x0, 0);
      ASSERT_GE(b.y0, 0);
      ASSERT_LE(b.x1, width_);
      ASSERT_LE(b.y1, height_);
      ASSERT_FALSE(b.Empty());
      for (int y = b.y0; y < b.y1; ++y)
        for (int x = b.x0; x < b.x1; ++x) At(x, y) = buffer.Bits()[y * width_ + x];
    }
  }
  // The first pixel where the screen differs from the buffer, if any.
  std::string FirstDifference(const Surface& buffer) const {
    if (buffer.Width() != width_ || buffer.Height() != height_) return "size differs";
    for (int y = 0; y < height_; ++y)
      for (int x = 0; x < width_; ++x)
        if (pixels_[static_cast<size_t>(y) * width_ + x] != buffer.Bits()[y * width_ + x])
          return "pixel " + std::to_string(x) + "," + std::to_string(y);
    return "";
  }

 private:
  uint32_t& At(int x, int y) { return pixels_[static_cast<size_t>(y) * width_ + x]; }
  int width_ = 0;
  int height_ = 0;
  std::vector<uint32_t> pixels_;
};

// The frame's end as the window does it: take the drawn boxes, find what
// differs, send that.
std::vector<PixelBox> EndFrame(Surface& buffer, ScreenCopy& copy, FakeScreen& screen) {
  std::vector<PixelBox> drawn;
  std::vector<PixelBox> changed;
  buffer.TakeDrawnBoxes(drawn);
  copy.Update(buffer, drawn, changed);
  screen.Send(buffer, changed);
  return changed;
}

int64_t AreaOf(const std::vector<PixelBox>& boxes) {
  int64_t area = 0;
  for (const PixelBox& b : boxes) area += int64_t{b.x1 - b.x0} * (b.y1 - b.y0);
  return area;
}

class ScreenUpdates : public ::testing::Test {
 protected:
  void SetUp() override {
    buffer.Clear();
    buffer.BitBlt(0, 0, 200, 150, pictures.picCircles, 0, 0, RasterOp::SRCCOPY);
    DrawWalls();
    EndFrame(buffer, copy, screen);
  }
  void DrawWalls() {
    buffer.BitBlt(0, 0, 200, 5, pictures.picHorLine, 0, 0, RasterOp::SRCCOPY);
    buffer.BitBlt(0, 145, 200, 5, pictures.picHorLine, 0, 0, RasterOp::SRCCOPY);
    buffer.BitBlt(0, 0, 5, 150, pictures.picVertLine, 0, 0, RasterOp::SRCCOPY);
    buffer.BitBlt(195, 0, 5, 150, pictures.picVertLine, 0, 0, RasterOp::SRCCOPY);
  }

  platform::ArenaPictures pictures = platform::LoadArenaPictures();
  Surface buffer{200, 150};
  ScreenCopy copy;
  FakeScreen screen;
};

TEST_F(ScreenUpdates, TheFirstFrameIsSentWhole) {
  Surface fresh(30, 20);
  ScreenCopy freshCopy;
  FakeScreen freshScreen;
  const auto sent = EndFrame(fresh, freshCopy, freshScreen);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(AreaOf(sent), 30 * 20);
  EXPECT_EQ(freshScreen.FirstDifference(fresh), "");
}

TEST_F(ScreenUpdates, WhatIsDrawnOverItselfIsNotSentAgain) {
  DrawWalls();
  buffer.BitBlt(40, 40, 10, 10, pictures.picCircles, 40, 40, RasterOp::SRCCOPY);
  buffer.CopyPixel(60, 60, pictures.picCircles, 60, 60);
  EXPECT_TRUE(EndFrame(buffer, copy, screen).empty());
}

TEST_F(ScreenUpdates, AWormStepSendsOnlyItsPixels) {
  const Picture dot = Solid(1, 1, platform::kBlack);
  buffer.CopyPixel(100, 80, dot, 0, 0);
  buffer.CopyPixel(101, 80, dot, 0, 0);
  DrawWalls();  // every frame draws the walls again
  const auto sent = EndFrame(buffer, copy, screen);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].x0, 100);
  EXPECT_EQ(sent[0].y0, 80);
  EXPECT_EQ(sent[0].x1, 102);
  EXPECT_EQ(sent[0].y1, 81);
  EXPECT_EQ(screen.FirstDifference(buffer), "");
}

TEST_F(ScreenUpdates, APixelChangedAndChangedBackIsNotSent) {
  const Picture red = Solid(3, 3, MakeRgb(255, 0, 0));
  buffer.BitBlt(50, 50, 3, 3, red, 0, 0, RasterOp::SRCCOPY);
  buffer.BitBlt(50, 50, 3, 3, pictures.picCircles, 50, 50, RasterOp::SRCCOPY);
  EXPECT_TRUE(EndFrame(buffer, copy, screen).empty());
  EXPECT_EQ(screen.FirstDifference(buffer), "");
}

TEST_F(ScreenUpdates, AForgottenScreenIsSentWhole) {
  copy.Forget();
  const auto sent = EndFrame(buffer, copy, screen);
  EXPECT_EQ(AreaOf(sent), 200 * 150);
}

// A window that shrinks keeps the top left of what it showed: no more than
// the walls drawn at the new edges is sent. One that grows is sent whole.
TEST_F(ScreenUpdates, AShrunkWindowIsSentItsNewEdgesAndAGrownOneEverything) {
  struct Case {
    int width, height;
    bool whole;
  };
  const Case cases[] = {
      {199, 149, false}, {199, 150, false}, {200, 149, false},
      {190, 140, false}, {201, 150, true},  {150, 151, true},
  };
  for (const Case& c : cases) {
    buffer = Surface{200, 150};  // a fresh arena of 200 x 150 on a fresh screen
    copy = ScreenCopy{};
    screen = FakeScreen{};
    SetUp();
    buffer.Resize(c.width, c.height);
    buffer.BitBlt(0, c.height - 5, c.width, 5, pictures.picHorLine, 0, 0, RasterOp::SRCCOPY);
    buffer.BitBlt(c.width - 5, 0, 5, c.height, pictures.picVertLine, 0, 0, RasterOp::SRCCOPY);
    const auto sent = EndFrame(buffer, copy, screen);
    if (c.whole)
      EXPECT_EQ(AreaOf(sent), int64_t{c.width} * c.height) << c.width << " x " << c.height;
    else
      EXPECT_LE(AreaOf(sent), 5 * (c.width + c.height)) << c.width << " x " << c.height;
    EXPECT_EQ(screen.FirstDifference(buffer), "") << c.width << " x " << c.height;
  }
}

TEST_F(ScreenUpdates, TheSameScoreWrittenOverAWallIsNotSentAgain) {
  buffer.SetTextColor(MakeRgb(255, 0, 0));
  DrawWalls();
  buffer.TextOutA(5, 140, "Score: 10", 9);
  EndFrame(buffer, copy, screen);
  // Every frame: the walls over the letters, then the same score again.
  for (int frame = 0; frame < 3; ++frame) {
    DrawWalls();
    buffer.TextOutA(5, 140, "Score: 10", 9);
    EXPECT_TRUE(EndFrame(buffer, copy, screen).empty()) << "frame " << frame;
  }
  buffer.TextOutA(5, 140, "Score: 20", 9);
  EXPECT_FALSE(EndFrame(buffer, copy, screen).empty());
  EXPECT_EQ(screen.FirstDifference(buffer), "");
}

// A frame that draws the whole arena again (as Daggar Drop's do) and moves
// two things sends two small boxes, however near their rows lie, unless one
// box around both is hardly larger than the two. The pixels that differ in a
// row are sent as one.
TEST_F(ScreenUpdates, ChangesInAWholeRedrawAreSentAsBandsOfRows) {
  struct Case {
    int secondX, secondY;
    std::vector<PixelBox> sent;
  };
  const Picture red = Solid(3, 3, MakeRgb(255, 0, 0));
  for (const Case& c :
       {Case{150, 120, {{20, 10, 23, 13}, {150, 120, 153, 123}}},
        Case{150, 14, {{20, 10, 23, 13}, {150, 14, 153, 17}}},
        Case{150, 10, {{20, 10, 153, 13}}},  // side by side: one row's box
        Case{24, 14, {{20, 10, 27, 17}}}, Case{20, 30, {{20, 10, 23, 33}}},
        Case{20, 60, {{20, 10, 23, 13}, {20, 60, 23, 63}}}, Case{22, 12, {{20, 10, 25, 15}}}}) {
    SetUp();
    buffer.Clear();
    buffer.BitBlt(0, 0, 200, 150, pictures.picCircles, 0, 0, RasterOp::SRCCOPY);
    DrawWalls();
    buffer.BitBlt(20, 10, 3, 3, red, 0, 0, RasterOp::SRCCOPY);
    buffer.BitBlt(c.secondX, c.secondY, 3, 3, red, 0, 0, RasterOp::SRCCOPY);
    const auto sent = EndFrame(buffer, copy, screen);
    const std::string at = std::to_string(c.secondX) + "," + std::to_string(c.secondY);
    ASSERT_EQ(sent.size(), c.sent.size()) << "second change at " << at;
    for (size_t i = 0; i < sent.size(); ++i) EXPECT_EQ(sent[i], c.sent[i]) << at << ", box " << i;
    EXPECT_EQ(screen.FirstDifference(buffer), "");
  }
}

// Whatever is drawn, in whatever order, a screen sent only the changed boxes
// shows the buffer after every frame, and those boxes are tight: each has a
// changed pixel on all four of its edges.
TEST_F(ScreenUpdates, RandomDrawingAlwaysEndsWithTheScreenShowingTheBuffer) {
  std::mt19937 rng(20261215);
  const auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  const Picture colours[] = {Solid(7, 5, MakeRgb(255, 0, 0)), Solid(4, 9, MakeRgb(0, 0, 0)),
                             Solid(12, 3, MakeRgb(0, 255, 255)), pictures.picCircles};
  const RasterOp ops[] = {RasterOp::SRCCOPY, RasterOp::SRCAND, RasterOp::SRCPAINT};
  buffer.SetTextColor(MakeRgb(255, 0, 0));
  for (int frame = 0; frame < 300; ++frame) {
    const int w = buffer.Width();
    const int h = buffer.Height();
    const std::vector<uint32_t> before(buffer.Bits(), buffer.Bits() + size_t(w) * size_t(h));
    for (int n = pick(0, 25); n > 0; --n) {
      switch (pick(0, 9)) {
        case 0:
        case 1:
        case 2: {
          const Picture& p = colours[pick(0, 3)];
          buffer.BitBlt(pick(-10, 205), pick(-10, 155), pick(1, 40), pick(1, 40), p, pick(-3, 3),
                        pick(-3, 3), ops[pick(0, 2)]);
          break;
        }
        case 3:
        case 4:
        case 5:
          buffer.CopyPixel(pick(-2, 201), pick(-2, 151), colours[pick(0, 3)], 0, 0);
          break;
        case 6:
          buffer.TextOutA(pick(0, 150), pick(0, 140), "Score: " + std::to_string(pick(0, 12)), 9);
          break;
        case 7:
          DrawWalls();
          break;
        case 8:
          if (pick(0, 20) == 0) buffer.Clear();
          break;
        case 9:
          if (pick(0, 30) == 0) buffer.Resize(pick(150, 200), pick(100, 150));
          break;
      }
    }
    const auto sent = EndFrame(buffer, copy, screen);
    ASSERT_EQ(screen.FirstDifference(buffer), "") << "frame " << frame;
    if (buffer.Width() != w || buffer.Height() != h) continue;  // no old rows to hold it to
    for (const PixelBox& b : sent) {
      const auto differs = [&](int x, int y) {
        return before[static_cast<size_t>(y) * w + x] != buffer.Bits()[y * w + x];
      };
      bool left = false, right = false, top = false, bottom = false;
      for (int y = b.y0; y < b.y1; ++y) {
        left |= differs(b.x0, y);
        right |= differs(b.x1 - 1, y);
      }
      for (int x = b.x0; x < b.x1; ++x) {
        top |= differs(x, b.y0);
        bottom |= differs(x, b.y1 - 1);
      }
      EXPECT_TRUE(left && right && top && bottom)
          << "frame " << frame << ": box " << b.x0 << "," << b.y0 << " to " << b.x1 << "," << b.y1
          << " is not tight";
    }
  }
}

TEST(DrawnBoxes, StayFewHowEverManyPointsAreDrawn) {
  Surface buffer(300, 300);
  const Picture dot = Solid(1, 1, platform::kBlack);
  std::vector<PixelBox> drawn;
  buffer.TakeDrawnBoxes(drawn);
  // Points scattered over the whole buffer, far apart.
  for (int i = 0; i < 2000; ++i) buffer.CopyPixel((i * 37) % 300, (i * 91) % 300, dot, 0, 0);
  buffer.TakeDrawnBoxes(drawn);
  EXPECT_LE(drawn.size(), 16u);
  buffer.TakeDrawnBoxes(drawn);
  EXPECT_TRUE(drawn.empty()) << "taking the boxes forgets them";
}

}  // namespace
