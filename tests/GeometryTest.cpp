// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The arena window's geometry: outer size and position in twips held as real
// numbers, the client area that follows from it at once, and the back buffer
// that keeps the client's size.

#include <gtest/gtest.h>

#include <vector>

#include "platform/WindowGeometry.h"
#include "platform/doubles/Doubles.h"

namespace {

using platform::WindowGeometry;

struct ArenaSizeCase {
  int outerW;
  int outerH;
  double twipsPerPixel;
  int clientW;
  int clientH;
};

TEST(WindowGeometry, ClientAreaFollowsTheOuterSizeAtOnce) {
  const std::vector<ArenaSizeCase> cases = {
      {220, 175, 15, 214, 148},  // Small
      {260, 210, 15, 254, 183},  // Medium
      {350, 275, 15, 344, 248},  // Large
      {220, 175, 12, 214, 148},  // 120 dpi: the same pixels in fewer twips
      {180, 175, 15, 174, 148},  // a narrower next level
  };
  for (const ArenaSizeCase& c : cases) {
    WindowGeometry g(c.twipsPerPixel, c.twipsPerPixel);
    g.SetWidth(c.outerW * c.twipsPerPixel);
    g.SetHeight(c.outerH * c.twipsPerPixel);
    EXPECT_EQ(g.OuterWidthPx(), c.outerW);
    EXPECT_EQ(g.OuterHeightPx(), c.outerH);
    EXPECT_EQ(g.ScaleWidth(), c.clientW) << c.outerW << " at " << c.twipsPerPixel;
    EXPECT_EQ(g.ScaleHeight(), c.clientH) << c.outerH << " at " << c.twipsPerPixel;
  }
}

struct ShrinkCase {
  double twipsOff;
  int outerW;
};

TEST(WindowGeometry, ShrinksSmallerThanAPixelAddUp) {
  // Shrinking takes 1 to 3 twips a frame; 15 twips make a pixel.
  const std::vector<ShrinkCase> cases = {
      {0, 220},  {7, 220},  {7.5, 220},   // 219.5 goes to the even 220
      {8, 219},  {15, 219}, {22.5, 218},  // 218.5 goes to the even 218
      {23, 218}, {30, 218}, {37.5, 218},  // 217.5 goes to the even 218
      {38, 217},
  };
  for (const ShrinkCase& c : cases) {
    WindowGeometry g;
    g.SetWidth(220 * 15);
    for (double off = 0; off < c.twipsOff - 1e-9;) {
      const double amount = c.twipsOff - off >= 1 ? 1 : c.twipsOff - off;
      g.SetWidth(g.Width() - amount);
      off += amount;
    }
    EXPECT_DOUBLE_EQ(g.Width(), 220 * 15 - c.twipsOff);
    EXPECT_EQ(g.OuterWidthPx(), c.outerW) << c.twipsOff << " twips off";
    EXPECT_EQ(g.ScaleWidth(), c.outerW - 6) << c.twipsOff << " twips off";
  }
}

TEST(WindowGeometry, TheClientKeepsAtLeastOnePixel) {
  WindowGeometry g;
  g.SetWidth(0);
  g.SetHeight(-500);
  EXPECT_EQ(g.ScaleWidth(), 1);
  EXPECT_EQ(g.ScaleHeight(), 1);
}

TEST(WindowGeometry, PositionInTwipsAndWholePixels) {
  WindowGeometry g;
  g.SetLeft(1500);
  g.SetTop(1500);
  g.SetLeft(g.Left() - 50);  // a shake moves the window by 50 twips
  g.SetTop(g.Top() + 50);
  EXPECT_DOUBLE_EQ(g.Left(), 1450);
  EXPECT_DOUBLE_EQ(g.Top(), 1550);
  EXPECT_EQ(g.LeftPx(), 97);  // 96.67
  EXPECT_EQ(g.TopPx(), 103);  // 103.33
  g.SetLeft(1507.5);          // 100.5 goes to the even 100
  EXPECT_EQ(g.LeftPx(), 100);
}

TEST(WindowGeometry, TellsItsOwnerAboutEveryChange) {
  WindowGeometry g;
  int moved = 0;
  int resized = 0;
  g.onMoved = [&] { ++moved; };
  g.onResized = [&] { ++resized; };
  g.SetLeft(10);
  g.SetTop(10);
  g.SetWidth(3300);
  g.SetHeight(2625);
  EXPECT_EQ(moved, 2);
  EXPECT_EQ(resized, 2);
}

TEST(ArenaWindow, TheBackBufferFollowsTheClientSizeAndKeepsTheOverlap) {
  platform::doubles::PostedCalls posted;
  platform::doubles::FakeArenaWindow window(posted);
  WindowGeometry& g = window.Geometry();
  g.SetWidth(220 * 15);
  g.SetHeight(175 * 15);
  ASSERT_EQ(window.BackBuffer().Width(), 214);
  ASSERT_EQ(window.BackBuffer().Height(), 148);

  const platform::Picture dot(1, 1, {platform::kBlack});
  window.BackBuffer().BitBlt(100, 100, 1, 1, dot, 0, 0, platform::RasterOp::SRCCOPY);
  window.BackBuffer().BitBlt(212, 10, 1, 1, dot, 0, 0, platform::RasterOp::SRCCOPY);

  // Narrower by 40 pixels, as a Standard level does it.
  g.SetWidth(g.Width() - 40 * 15);
  EXPECT_EQ(window.BackBuffer().Width(), 174);
  EXPECT_EQ(window.BackBuffer().Height(), 148);
  EXPECT_EQ(window.BackBuffer().GetPixel(100, 100), platform::kBlack);

  // Larger again, as a Shrinking level does it: the cut column is gone.
  g.SetWidth(g.Width() + 65 * 15);
  g.SetHeight(g.Height() + 50 * 15);
  EXPECT_EQ(window.BackBuffer().Width(), 239);
  EXPECT_EQ(window.BackBuffer().Height(), 198);
  EXPECT_EQ(window.BackBuffer().GetPixel(100, 100), platform::kBlack);
  EXPECT_NE(window.BackBuffer().GetPixel(212, 10), platform::kBlack);
}

}  // namespace
