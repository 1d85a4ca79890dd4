// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The back buffer and the pictures: the raster operations per channel,
// clipping at every edge, reading pixels back, keeping content on resize,
// text, what a copy reads beyond a picture's own edge, and copies made again
// over themselves.

#include <gtest/gtest.h>

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/ArenaPictures.h"
#include "platform/Picture.h"
#include "platform/Surface.h"

namespace {

using platform::Beyond;
using platform::kBlack;
using platform::kWhite;
using platform::MakeRgb;
using platform::Picture;
using platform::RasterOp;
using platform::Rgb;
using platform::Surface;

// A picture whose every pixel is different, so a copy shows where it read.
Picture Numbered(int width, int height, Beyond beyond = Beyond::Nothing) {
  // Pixels go in row by row, the order the constructor and At have to agree on. Red carries the
  // column and green the row: the pixel at (3, 2) is (13, 102, 7). To stay distinct in 8-bit
  // channels the width must not exceed 246 and the height 156.
  std::vector<Rgb> pixels;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) pixels.push_back(MakeRgb(10 + x, 100 + y, 7));
  return Picture(width, height, std::move(pixels), beyond);
}

Picture Solid(int width, int height, Rgb colour, Beyond beyond = Beyond::Nothing) {
  // The product is taken as int before it is widened, so the size must fit an int. The largest
  // here is 200 by 60, or 12000 pixels.
  return Picture(width, height, std::vector<Rgb>(static_cast<size_t>(width * height), colour),
                 beyond);
}

// A buffer filled with one colour that no picture here uses.
Surface Filled(int width, int height, Rgb colour) {
  // The starting colour is laid down with a full-size SRCCOPY, so the tests that use this helper
  // also depend on that plain copy working.
  Surface s(width, height);
  const Picture fill = Solid(width, height, colour);
  s.BitBlt(0, 0, width, height, fill, 0, 0, RasterOp::SRCCOPY);
  return s;
}

// Numbered pictures have red of at least 10 and green of at least 100, so this colour cannot be
// mistaken for one of their pixels.
constexpr Rgb kMarker = MakeRgb(1, 2, 3);

// One raster operation on a single pixel: the colour in the buffer, the colour copied onto it, and
// the colour that must result.
struct OpCase {
  const char* name;
  Rgb before;
  Rgb picture;
  RasterOp op;
  Rgb after;
};

TEST(RasterOps, CombinePerChannel) {
  // The hex cases mix bits within each channel. For the and, 0xF0 & 0x3C = 0x30, 0x0F & 0xFF =
  // 0x0F and 0xAA & 0x55 = 0. For the or, 0xF0 | 0x3C = 0xFC, 0x0F | 0xF0 = 0xFF and 0xA5 | 0x0F =
  // 0xAF.
  const std::vector<OpCase> cases = {
      {"copy replaces", MakeRgb(12, 34, 56), MakeRgb(200, 0, 9), RasterOp::SRCCOPY,
       MakeRgb(200, 0, 9)},
      {"copy of black", MakeRgb(240, 240, 240), kBlack, RasterOp::SRCCOPY, kBlack},
      {"and per channel", MakeRgb(0xF0, 0x0F, 0xAA), MakeRgb(0x3C, 0xFF, 0x55), RasterOp::SRCAND,
       MakeRgb(0x30, 0x0F, 0x00)},
      {"and with white keeps", MakeRgb(12, 34, 56), kWhite, RasterOp::SRCAND, MakeRgb(12, 34, 56)},
      {"and with black clears", MakeRgb(12, 34, 56), kBlack, RasterOp::SRCAND, kBlack},
      {"or per channel", MakeRgb(0xF0, 0x0F, 0xA5), MakeRgb(0x3C, 0xF0, 0x0F), RasterOp::SRCPAINT,
       MakeRgb(0xFC, 0xFF, 0xAF)},
      {"or with black keeps", MakeRgb(12, 34, 56), kBlack, RasterOp::SRCPAINT, MakeRgb(12, 34, 56)},
  };
  for (const OpCase& c : cases) {
    // Three by three with the copy in the middle leaves a border on every side, so a copy that
    // writes too far can be noticed at the corners.
    Surface s = Filled(3, 3, c.before);
    s.BitBlt(1, 1, 1, 1, Solid(1, 1, c.picture), 0, 0, c.op);
    EXPECT_EQ(s.GetPixel(1, 1), c.after) << c.name;
    EXPECT_EQ(s.GetPixel(0, 0), c.before) << c.name << ": a pixel outside the copy changed";
    EXPECT_EQ(s.GetPixel(2, 2), c.before) << c.name << ": a pixel outside the copy changed";
  }
}

TEST(RasterOps, MaskThenPictureLeavesTheBackgroundAroundEveryApple) {
  const platform::ArenaPictures& pics = platform::LoadArenaPictures();
  for (size_t kind = 0; kind < 4; ++kind) {
    const Picture& apple = pics.picApple[kind];
    const Picture& mask = pics.picAppleM[kind];
    ASSERT_GT(apple.Width(), 0);
    Surface s(40, 40);
    s.BitBlt(0, 0, 40, 40, pics.picCircles, 0, 0, RasterOp::SRCCOPY);
    // The snapshot must own its pixels: the two copies below change s, and the background is then
    // compared with what was here.
    const Surface before = s;
    // The order matters. The mask keeps the background where it is white and clears it where it is
    // black, and the or then fills the cleared pixels with the picture. The other way round, the
    // mask would wipe out the apple just drawn. For the background to survive the or, the apple
    // must be black wherever its mask is white.
    s.BitBlt(5, 6, apple.Width(), apple.Height(), mask, 0, 0, RasterOp::SRCAND);
    s.BitBlt(5, 6, apple.Width(), apple.Height(), apple, 0, 0, RasterOp::SRCPAINT);
    // Counts the pixels where the mask is black. Without it, a mask with no black at all would
    // pass the loop without one apple pixel being checked.
    int shown = 0;
    for (int y = 0; y < apple.Height(); ++y)
      for (int x = 0; x < apple.Width(); ++x) {
        if (mask.At(x, y) == kWhite) {
          EXPECT_EQ(s.GetPixel(5 + x, 6 + y), before.GetPixel(5 + x, 6 + y))
              << "apple " << kind << " hid the background at " << x << "," << y;
        } else if (mask.At(x, y) == kBlack) {
          EXPECT_EQ(s.GetPixel(5 + x, 6 + y), apple.At(x, y))
              << "apple " << kind << " not shown at " << x << "," << y;
          ++shown;
        }
      }
    EXPECT_GT(shown, 0) << "apple " << kind;
  }
}

// The destination rectangle as asked for, before clipping, and the picture point that belongs to
// its top left corner even when that corner lies outside the buffer.
struct ClipCase {
  const char* name;
  int x;
  int y;
  int width;
  int height;
  int srcX;
  int srcY;
};

// Every pixel of the buffer: inside the destination rectangle it shows the
// picture at the matching place, elsewhere it kept the marker.
TEST(RasterOps, CopiesAreClippedAtEveryEdge) {
  // Width and height differ, so an exchange of the two axes shows up as wrong pixels.
  constexpr int kW = 12;
  constexpr int kH = 9;
  // Large enough that no expected pixel lies beyond the picture's edge: the furthest place read is
  // row or column 15. That is why the result of At can be dereferenced below.
  const Picture picture = Numbered(30, 30);
  const std::vector<ClipCase> cases = {
      {"inside", 2, 3, 4, 4, 0, 0},
      {"over the left edge", -3, 2, 6, 3, 0, 0},
      {"over the top edge", 4, -5, 3, 8, 0, 0},
      {"over the right edge", 9, 1, 8, 3, 0, 0},
      {"over the bottom edge", 1, 7, 3, 6, 0, 0},
      {"over all four edges", -4, -4, 25, 25, 0, 0},
      {"from inside the picture", 1, 1, 5, 5, 7, 11},
      {"left and from inside", -2, 0, 5, 2, 3, 4},
      {"wholly left", -20, 0, 5, 5, 0, 0},
      {"wholly right", kW, 0, 5, 5, 0, 0},
      {"wholly above", 0, -6, 5, 5, 0, 0},
      {"wholly below", 0, kH, 5, 5, 0, 0},
      {"no width", 2, 2, 0, 4, 0, 0},
      {"negative size", 5, 5, -3, -3, 0, 0},
  };
  for (const ClipCase& c : cases) {
    Surface s = Filled(kW, kH, kMarker);
    s.BitBlt(c.x, c.y, c.width, c.height, picture, c.srcX, c.srcY, RasterOp::SRCCOPY);
    for (int py = 0; py < kH; ++py)
      for (int px = 0; px < kW; ++px) {
        // The rectangle is half open, so a width of 0 or less holds no pixel. For "negative size"
        // it asks for px >= 5 and px < 2, and the whole buffer must keep the marker.
        const bool inside = px >= c.x && px < c.x + c.width && py >= c.y && py < c.y + c.height;
        // Clipping on the left must move the reading point along. In "left and from inside" the
        // copy starts at -2 and reads from column 3, so buffer column 0 shows picture column 3 + 0
        // + 2 = 5.
        const Rgb expected = inside ? *picture.At(c.srcX + px - c.x, c.srcY + py - c.y) : kMarker;
        ASSERT_EQ(s.GetPixel(px, py), expected) << c.name << " at " << px << "," << py;
      }
  }
}

TEST(RasterOps, GetPixelHasNoColourOutsideTheBuffer) {
  const Surface s = Filled(7, 5, kMarker);
  for (const auto& [x, y] : std::vector<std::pair<int, int>>{{0, 0}, {6, 0}, {0, 4}, {6, 4}})
    EXPECT_EQ(s.GetPixel(x, y), kMarker) << x << "," << y;
  // A coordinate equal to the width or height is already outside, hence 7 and 5 beside the
  // negative ones.
  for (const auto& [x, y] :
       std::vector<std::pair<int, int>>{{-1, 0}, {0, -1}, {7, 0}, {0, 5}, {7, 5}, {-1, -1}})
    EXPECT_EQ(s.GetPixel(x, y), std::nullopt) << x << "," << y;
  EXPECT_EQ(Surface().GetPixel(0, 0), std::nullopt);
}

TEST(BackBuffer, ClearFillsWithAColourThatIsNotBlack) {
  // Starts from black, so a pixel that Clear missed would still be black and fail both checks.
  Surface s = Filled(4, 3, kBlack);
  s.Clear();
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) {
      EXPECT_EQ(s.GetPixel(x, y), Surface::kButtonFace);
      EXPECT_NE(s.GetPixel(x, y), kBlack);
    }
}

struct ResizeCase {
  int width;
  int height;
};

TEST(BackBuffer, ResizeKeepsWhatLiesInBothSizes) {
  constexpr int kW = 10;
  constexpr int kH = 8;
  const Picture picture = Numbered(kW, kH);
  // Growing and shrinking, both ways at once and in opposite directions, then the same size, then
  // an empty buffer. For 0 by 0 the pixel loops do not run and the reported size is all that is
  // tested.
  const std::vector<ResizeCase> cases = {{14, 11}, {6, 5}, {14, 5}, {6, 11}, {10, 8}, {0, 0}};
  for (const ResizeCase& c : cases) {
    Surface s(kW, kH);
    s.BitBlt(0, 0, kW, kH, picture, 0, 0, RasterOp::SRCCOPY);
    s.Resize(c.width, c.height);
    ASSERT_EQ(s.Width(), c.width);
    ASSERT_EQ(s.Height(), c.height);
    for (int y = 0; y < c.height; ++y)
      for (int x = 0; x < c.width; ++x) {
        // Old pixels stay at the same coordinates, counted from the top left corner. Whatever the
        // new size adds must have the button face colour, not leftovers.
        const Rgb expected = x < kW && y < kH ? *picture.At(x, y) : Surface::kButtonFace;
        ASSERT_EQ(s.GetPixel(x, y), expected)
            << c.width << "x" << c.height << " at " << x << "," << y;
      }
  }
}

TEST(BackBuffer, ResizeBackAndForthLosesOnlyWhatWasCut) {
  Surface s = Filled(10, 10, kMarker);
  // Columns 4 to 9 are cut here. Growing again must not bring them back: column 3 still has the
  // marker, while column 4 comes in as new space.
  s.Resize(4, 10);
  s.Resize(10, 10);
  EXPECT_EQ(s.GetPixel(3, 9), kMarker);
  EXPECT_EQ(s.GetPixel(4, 0), Surface::kButtonFace);
}

// Text is the score: red glyphs on the background colour, never pure black
// (a black text pixel would kill the worm).
class TextOut : public testing::Test {
 protected:
  void SetUp() override {
    buffer.SetFont({"Arial", 8.0, true});
    buffer.SetTextColor(MakeRgb(255, 0, 0));
    Wipe();
  }
  // The size must match the buffer declared below. Measure counts every pixel that is not white,
  // so an area left unwiped would be taken for text.
  void Wipe() { buffer.BitBlt(0, 0, 200, 60, Solid(200, 60, kWhite), 0, 0, RasterOp::SRCCOPY); }

  // What Measure found. The smallest values start huge and the largest at -1, so with nothing
  // drawn the upper bounds on minX and minY fail instead of passing by accident.
  struct Extent {
    int red = 0;
    int black = 0;
    int changed = 0;
    int minX = 1 << 30;
    int minY = 1 << 30;
    int maxX = -1;
  };
  Extent Measure() const {
    Extent e;
    for (int y = 0; y < buffer.Height(); ++y)
      for (int x = 0; x < buffer.Width(); ++x) {
        const Rgb p = *buffer.GetPixel(x, y);
        // Pixels that are neither white, red nor black, such as blended edges, are counted in
        // changed alone.
        if (p == kWhite) continue;
        ++e.changed;
        e.minX = std::min(e.minX, x);
        e.minY = std::min(e.minY, y);
        e.maxX = std::max(e.maxX, x);
        if (p == MakeRgb(255, 0, 0)) ++e.red;
        if (p == kBlack) ++e.black;
      }
    return e;
  }

  Surface buffer{200, 60};
};

TEST_F(TextOut, DrawsRedTextAtItsTopLeftCornerAndNoBlack) {
  buffer.TextOutA(5, 20, "Score: 54", 9);
  const Extent e = Measure();
  EXPECT_GT(e.red, 20);
  EXPECT_EQ(e.black, 0);
  // The lower bounds forbid ink left of or above the given point. The upper bounds allow less than
  // 4 pixels of blank space before the first ink, so the point must be the corner of the text and
  // not its baseline.
  EXPECT_GE(e.minX, 5);
  EXPECT_GE(e.minY, 20);
  EXPECT_LT(e.minX, 9);
  EXPECT_LT(e.minY, 24);
}

TEST_F(TextOut, WritesOnlyTheGivenCountOfCharacters) {
  // All 14 characters are written first to learn how far the full text reaches. The count of 7
  // below stops after "Score: ", and its ink must end more than 20 pixels earlier.
  buffer.TextOutA(5, 20, "Score: 1234567", 14);
  const int whole = Measure().maxX;
  Wipe();
  buffer.TextOutA(5, 20, "Score: 1234567", 7);
  const Extent label = Measure();
  EXPECT_GT(label.red, 0);
  EXPECT_LT(label.maxX + 20, whole) << "the digits were written although the count left them out";
}

TEST_F(TextOut, TheSameTextTwiceLeavesTheSamePixels) {
  // The score is rewritten at the same place every frame.
  buffer.TextOutA(5, 20, "Score: 54", 9);
  // A copy of the whole buffer, kept for comparing both with the same text written again and with
  // a different number.
  const Surface once = buffer;
  buffer.TextOutA(5, 20, "Score: 54", 9);
  for (int y = 0; y < buffer.Height(); ++y)
    for (int x = 0; x < buffer.Width(); ++x) ASSERT_EQ(buffer.GetPixel(x, y), once.GetPixel(x, y));
  buffer.TextOutA(5, 20, "Score: 18", 9);
  bool differs = false;
  for (int y = 0; y < buffer.Height() && !differs; ++y)
    for (int x = 0; x < buffer.Width() && !differs; ++x)
      differs = buffer.GetPixel(x, y) != once.GetPixel(x, y);
  EXPECT_TRUE(differs) << "a new number left the old one standing";
}

TEST_F(TextOut, UsesTheDrawingFont) {
  buffer.TextOutA(5, 5, "Score: 54", 9);
  const Extent bold = Measure();
  Wipe();
  // The font set in SetUp is replaced after the first text, so this also checks that a change
  // takes effect on the next call.
  buffer.SetFont({"Arial", 8.0, false});
  buffer.TextOutA(5, 5, "Score: 54", 9);
  const Extent regular = Measure();
  Wipe();
  buffer.SetFont({"Arial", 16.0, true});
  buffer.TextOutA(5, 5, "Score: 54", 9);
  const Extent large = Measure();
  EXPECT_GT(bold.red, regular.red) << "bold strokes are thicker";
  EXPECT_GT(large.maxX, bold.maxX + 20);
}

TEST_F(TextOut, TextCutByTheBufferEdgeIsClipped) {
  // The score stands 10 pixels above the bottom, lower than a line of text.
  buffer.TextOutA(190, 55, "Score: 1234567", 14);
  buffer.TextOutA(-30, -5, "Score: 1234567", 14);
  const Extent e = Measure();
  EXPECT_GT(e.red, 0);
  EXPECT_EQ(e.black, 0);
}

struct BeyondCase {
  Beyond beyond;
  int x;
  int y;
  std::optional<Rgb> expected;
};

TEST(PictureEdges, WhatACopyReadsBeyondTheEdge) {
  const Picture tile = Numbered(4, 3, Beyond::Tile);
  const Picture extend = Numbered(4, 3, Beyond::Extend);
  const Picture nothing = Numbered(4, 3, Beyond::Nothing);
  // The same formula as in Numbered, so the expected colours do not depend on At, the method being
  // tested.
  const auto at = [](int x, int y) { return MakeRgb(10 + x, 100 + y, 7); };
  // Tiling wraps: (9, 7) in a 4 by 3 picture is 9 mod 4 = 1 and 7 mod 3 = 1. Negative places must
  // wrap upwards, which the C++ remainder alone does not do: -5 becomes 3 and -4 becomes 2.
  // Extending clamps each axis by itself, so (100, -7) reads (3, 0). The last case is the final
  // pixel still inside.
  const std::vector<BeyondCase> cases = {
      {Beyond::Tile, 4, 0, at(0, 0)},        {Beyond::Tile, 9, 7, at(1, 1)},
      {Beyond::Tile, -1, 0, at(3, 0)},       {Beyond::Tile, -5, -4, at(3, 2)},
      {Beyond::Extend, 4, 1, at(3, 1)},      {Beyond::Extend, 100, -7, at(3, 0)},
      {Beyond::Extend, -3, 2, at(0, 2)},     {Beyond::Extend, 2, 50, at(2, 2)},
      {Beyond::Nothing, 4, 0, std::nullopt}, {Beyond::Nothing, -1, 1, std::nullopt},
      {Beyond::Nothing, 1, 3, std::nullopt}, {Beyond::Nothing, 3, 2, at(3, 2)},
  };
  for (const BeyondCase& c : cases) {
    const Picture& p = c.beyond == Beyond::Tile     ? tile
                       : c.beyond == Beyond::Extend ? extend
                                                    : nothing;
    EXPECT_EQ(p.At(c.x, c.y), c.expected) << static_cast<int>(c.beyond) << " " << c.x << "," << c.y;
  }
}

TEST(PictureEdges, CopiesLargerThanThePictureFollowItsEdgeMode) {
  const Picture tile = Numbered(3, 2, Beyond::Tile);
  const Picture extend = Numbered(3, 2, Beyond::Extend);
  const Picture nothing = Numbered(3, 2, Beyond::Nothing);

  Surface s = Filled(8, 5, kMarker);
  s.BitBlt(0, 0, 8, 5, tile, 0, 0, RasterOp::SRCCOPY);
  // Column 7 mod 3 is 1 and row 4 mod 2 is 0.
  EXPECT_EQ(s.GetPixel(7, 4), tile.At(1, 0));
  EXPECT_EQ(s.GetPixel(3, 2), tile.At(0, 0));

  // Filled anew before each mode, so pixels of the previous copy cannot pass for those of this
  // one.
  s = Filled(8, 5, kMarker);
  s.BitBlt(0, 0, 8, 5, extend, 0, 0, RasterOp::SRCCOPY);
  EXPECT_EQ(s.GetPixel(7, 4), extend.At(2, 1));
  EXPECT_EQ(s.GetPixel(5, 0), extend.At(2, 0));

  s = Filled(8, 5, kMarker);
  s.BitBlt(0, 0, 8, 5, nothing, 0, 0, RasterOp::SRCCOPY);
  EXPECT_EQ(s.GetPixel(2, 1), nothing.At(2, 1));
  // Where the picture has no pixel the copy leaves the buffer as it was; it does not write black
  // or white.
  EXPECT_EQ(s.GetPixel(3, 0), kMarker);
  EXPECT_EQ(s.GetPixel(0, 2), kMarker);
}

TEST(PictureEdges, TheArenaBackgroundRepeatsAndTheWallLinesGoOn) {
  // A Shrinking arena can grow larger than the background and the lines.
  const platform::ArenaPictures& pics = platform::LoadArenaPictures();
  // The pattern has to start again after 350 columns and 275 rows. The next line checks the column
  // period alone: 360 - 350 = 10.
  EXPECT_EQ(pics.picCircles.At(350, 275), pics.picCircles.At(0, 0));
  EXPECT_EQ(pics.picCircles.At(360, 10), pics.picCircles.At(10, 10));
  EXPECT_EQ(pics.picHorLine.At(600, 2), kBlack);
  EXPECT_EQ(pics.picVertLine.At(2, 400), kBlack);
  EXPECT_EQ(pics.picDot.At(5, 0), std::nullopt);
}

// The letters are exactly those Qt draws with the font, wherever the text
// stands, cut by an edge or not, and however texts follow one another.
struct LettersCase {
  std::string text;
  int x;
  int y;
  platform::DrawingFont font;
};

// The reference for the test below: the same text drawn by Qt directly, without going through
// Surface.
QImage QtLetters(const LettersCase& c, int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  // 3780 dots per metre times 0.0254 is about 96 dots per inch. It has to be set before the
  // metrics and the painter are made, since both turn the point size into pixels with the image's
  // resolution.
  image.setDotsPerMeterX(3780);  // 96 dpi
  image.setDotsPerMeterY(3780);
  image.fill(Qt::white);
  QFont font(QString::fromStdString(c.font.face));
  font.setPointSizeF(c.font.points);
  font.setBold(c.font.bold);
  // Without smoothing, pixels are either pen or background, so the comparison can be exact.
  font.setStyleStrategy(QFont::NoAntialias);
  const QString text = QString::fromStdString(c.text);
  const QFontMetrics metrics(font, &image);
  QPainter painter(&image);
  painter.setFont(font);
  painter.setPen(Qt::red);
  // Aligning to the top of the rectangle makes y the top of the line; drawText with a plain point
  // would take it as the baseline. Text that runs past the image is cut by the painter.
  painter.drawText(QRect(c.x, c.y, metrics.horizontalAdvance(text), metrics.height()),
                   Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
  return image;
}

TEST_F(TextOut, TheLettersAreThoseQtDrawsWithTheFont) {
  // The order is part of the test: the first case comes back after texts at other places, so
  // anything kept from an earlier call must not alter it. The longest text is the score at the
  // lowest 32-bit int.
  const std::vector<LettersCase> cases = {
      {"Score: 54", 5, 20, {"Arial", 8.0, true}},
      {"Score: -2147483648", 5, 50, {"Arial", 8.0, true}},
      {"Score: 1234567", 190, 55, {"Arial", 8.0, true}},
      {"Score: 1234567", -30, -5, {"Arial", 8.0, true}},
      {"Score: 54", 5, 20, {"Arial", 8.0, true}},  // again, after others
      {"Score: 54", 5, 5, {"Arial", 16.0, false}},
      {"jWgy|", 100, 0, {"Arial", 12.0, true}},
  };
  for (const LettersCase& c : cases) {
    Wipe();
    buffer.SetFont(c.font);
    buffer.TextOutA(c.x, c.y, c.text, static_cast<int>(c.text.size()));
    const QImage expected = QtLetters(c, buffer.Width(), buffer.Height());
    int differing = 0;
    int letters = 0;
    for (int y = 0; y < buffer.Height(); ++y)
      for (int x = 0; x < buffer.Width(); ++x) {
        // QImage returns 0xffRRGGBB, and the mask drops the alpha byte so the value can be
        // compared with an Rgb.
        const Rgb want = expected.pixel(x, y) & 0xffffffu;
        // Counts the reference's ink, so a case where Qt draws nothing visible cannot pass as a
        // match of two blank buffers.
        letters += want != kWhite;
        differing += *buffer.GetPixel(x, y) != want;
      }
    EXPECT_GT(letters, 0) << c.text;
    EXPECT_EQ(differing, 0) << c.text << " at " << c.x << "," << c.y;
  }
}

}  // namespace

namespace {

// The same content under a new name, so a copy of it is never taken for a
// copy made before.
Picture FreshCopyOf(const Picture& p) {
  // The pixels go through the constructor because a copied Picture would keep its Id. The edge
  // mode is passed on too, otherwise reads beyond the edge would differ from the original's.
  std::vector<Rgb> pixels;
  for (int y = 0; y < p.Height(); ++y)
    for (int x = 0; x < p.Width(); ++x) pixels.push_back(*p.At(x, y));
  return Picture(p.Width(), p.Height(), std::move(pixels), p.BeyondEdge());
}

}  // namespace

// A plain copy made again over a box nothing has changed since is not made
// at all. The same random drawing goes into two buffers: one with the same
// pictures all along, so copies repeat as the walls do every frame, and one
// with a fresh picture for every copy, where nothing repeats. After every
// step both must hold the same pixels, and every pixel the step changed must
// lie in the boxes the buffer says it drew into (the screen is brought up to
// date there alone).
TEST(RepeatedCopies, EndAsIfEveryCopyWereMade) {
  const platform::ArenaPictures arena = platform::LoadArenaPictures();
  const Picture red = Solid(6, 4, MakeRgb(255, 0, 0));
  const Picture numbered = Numbered(9, 7, Beyond::Tile);
  // Pointers, so that each step draws from the same objects with the same Ids. A picture added
  // here also needs a wider range in the pick that indexes the array.
  const Picture* pictures[] = {&arena.picHorLine, &arena.picVertLine, &red, &numbered,
                               &arena.picCircles};
  const RasterOp ops[] = {RasterOp::SRCCOPY, RasterOp::SRCAND, RasterOp::SRCPAINT};
  Surface same(120, 90);
  Surface fresh(120, 90);
  same.SetTextColor(MakeRgb(255, 0, 0));
  fresh.SetTextColor(MakeRgb(255, 0, 0));
  // A fixed seed gives the same steps on each run with one standard library, so a reported step
  // number can be reached again. The distribution may give other numbers on another library.
  std::mt19937 rng(1215);
  const auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  std::vector<uint32_t> before;
  std::vector<platform::PixelBox> drawn;
  for (int step = 0; step < 3000; ++step) {
    const int w = same.Width();
    const int h = same.Height();
    // Size and pixels are taken before the step, since the step may change both.
    before.assign(same.Bits(), same.Bits() + static_cast<size_t>(w) * static_cast<size_t>(h));
    std::string what;
    switch (pick(0, 11)) {
      case 0:
      case 1:
      case 2:
      case 3: {  // the walls, again and again
        // 0 is the top wall, 1 the bottom, 2 the left and 3 the right. Their lengths of 450 and
        // 300 exceed the largest buffer, 130 by 100, so these copies are clipped as well.
        const int wall = pick(0, 3);
        const Picture& line = wall < 2 ? arena.picHorLine : arena.picVertLine;
        const int x = wall == 3 ? w - 5 : 0;
        const int y = wall == 1 ? h - 5 : 0;
        const int lw = wall < 2 ? 450 : 5;
        const int lh = wall < 2 ? 5 : 300;
        what = "wall " + std::to_string(wall);
        same.BitBlt(x, y, lw, lh, line, 0, 0, RasterOp::SRCCOPY);
        fresh.BitBlt(x, y, lw, lh, FreshCopyOf(line), 0, 0, RasterOp::SRCCOPY);
        break;
      }
      case 4:
      case 5: {  // a picture anywhere, also partly beyond its edge
        const Picture& p = *pictures[pick(0, 4)];
        // The numbers are drawn once and used for both buffers. Picking separately for each would
        // make the drawings differ. A start of w or h lies just outside, so some copies must do
        // nothing.
        const int x = pick(-8, w), y = pick(-8, h), cw = pick(1, 30), ch = pick(1, 30);
        const int sx = pick(-4, 4), sy = pick(-4, 4);
        const RasterOp op = ops[pick(0, 2)];
        what = "copy at " + std::to_string(x) + "," + std::to_string(y);
        same.BitBlt(x, y, cw, ch, p, sx, sy, op);
        fresh.BitBlt(x, y, cw, ch, FreshCopyOf(p), sx, sy, op);
        break;
      }
      case 6:
      case 7: {  // a point of the worm, often on a wall
        // Half of the points fall in columns 0 to 6, and the left wall covers 0 to 4. A wall
        // copied again after such a point must really be made, or the red point would stay.
        const int x = pick(0, 1) ? pick(0, 6) : pick(0, w - 1);
        const int y = pick(0, h - 1);
        what = "point " + std::to_string(x) + "," + std::to_string(y);
        same.CopyPixel(x, y, red, 0, 0);
        fresh.CopyPixel(x, y, red, 0, 0);
        break;
      }
      case 8:
      case 9: {  // the score over the bottom wall
        // Four possible scores make repeats frequent. The text starts 10 pixels above the bottom
        // and the wall 5, so the two can overwrite each other.
        const std::string text = "Score: " + std::to_string(pick(0, 3));
        what = "text";
        same.TextOutA(5, h - 10, text, static_cast<int>(text.size()));
        fresh.TextOutA(5, h - 10, text, static_cast<int>(text.size()));
        break;
      }
      case 10:
        // Clearing happens in about one step in 132, some 23 times in the run, which leaves long
        // stretches where copies can repeat. Resizing below is as rare.
        if (pick(0, 10) == 0) {
          what = "clear";
          same.Clear();
          fresh.Clear();
        }
        break;
      case 11:
        if (pick(0, 10) == 0) {
          const int nw = pick(60, 130), nh = pick(40, 100);
          what = "resize";
          same.Resize(nw, nh);
          fresh.Resize(nw, nh);
        }
        break;
    }
    // Taken from the size after the step. Both buffers get the same resizes, so the count holds
    // for fresh too.
    const size_t count = static_cast<size_t>(same.Width()) * static_cast<size_t>(same.Height());
    ASSERT_TRUE(std::equal(same.Bits(), same.Bits() + count, fresh.Bits()))
        << "step " << step << " (" << what << ")";
    // Comes before the size check, so the boxes are fetched after every step, including one that
    // resizes.
    same.TakeDrawnBoxes(drawn);
    // After a change of size the old pixels no longer line up with the new rows, so the two cannot
    // be compared by index.
    if (same.Width() != w || same.Height() != h) continue;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        // The check goes one way: a changed pixel must lie in a box, but a box may also cover
        // pixels that stayed the same.
        if (same.Bits()[y * w + x] == before[static_cast<size_t>(y * w + x)]) continue;
        const platform::PixelBox pixel = platform::PixelBox::Pixel(x, y);
        ASSERT_TRUE(std::any_of(drawn.begin(), drawn.end(),
                                [&](const platform::PixelBox& b) { return b.Holds(pixel); }))
            << "step " << step << " (" << what << ") changed " << x << "," << y << " unseen";
      }
  }
}

TEST(PictureContent, AMovedFromPictureIsEmptyAndACopyKeepsItsName) {
  Picture p = Solid(3, 2, MakeRgb(1, 2, 3));
  const Picture copy = p;
  // The Id names the picture, not its colours: a copy shares it, while an equal picture built
  // separately gets another.
  EXPECT_EQ(copy.Id(), p.Id());
  EXPECT_NE(Solid(3, 2, MakeRgb(1, 2, 3)).Id(), p.Id());
  const Picture moved = std::move(p);
  // Moving hands the Id over with the pixels. The source must end with Id 0 and no size, so it
  // cannot be taken for the picture it used to be.
  EXPECT_EQ(moved.Id(), copy.Id());
  EXPECT_EQ(p.Id(), 0u);  // NOLINT(bugprone-use-after-move): what is left is the point
  EXPECT_EQ(p.Width(), 0);
  EXPECT_FALSE(p.At(0, 0).has_value());
}
