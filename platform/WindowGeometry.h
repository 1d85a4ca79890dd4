// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// A window's outer position and size in twips, held as real numbers so that
// changes smaller than a pixel add up. The client area follows from the outer
// size through a fixed frame model: client = outer - (6, 27) pixels.

#include <functional>

namespace platform {

class WindowGeometry {
 public:
  static constexpr int kFrameWidthPx = 6;
  static constexpr int kFrameHeightPx = 27;

  explicit WindowGeometry(double twipsPerPixelX = 15.0, double twipsPerPixelY = 15.0)
      : tppX_(twipsPerPixelX), tppY_(twipsPerPixelY) {}

  double Left() const { return left_; }
  double Top() const { return top_; }
  double Width() const { return width_; }
  double Height() const { return height_; }
  void SetLeft(double twips);
  void SetTop(double twips);
  void SetWidth(double twips);
  void SetHeight(double twips);

  double TwipsPerPixelX() const { return tppX_; }
  double TwipsPerPixelY() const { return tppY_; }
  void SetTwipsPerPixel(double x, double y);

  // Whole pixels, rounded from the real twips.
  int LeftPx() const;
  int TopPx() const;
  int OuterWidthPx() const;
  int OuterHeightPx() const;
  // Client width and height in pixels, never below 1.
  int ScaleWidth() const;
  int ScaleHeight() const;

  // Called after every change of position (moved) or size (resized).
  std::function<void()> onMoved;
  std::function<void()> onResized;

 private:
  double tppX_;
  double tppY_;
  double left_ = 0;
  double top_ = 0;
  double width_ = 0;
  double height_ = 0;
};

}  // namespace platform
