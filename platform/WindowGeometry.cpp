// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/WindowGeometry.h"

#include <algorithm>

#include "platform/Numbers.h"

namespace platform {

namespace {
// Keeps position and size in twips and derives pixels from them on request, so no rounded value is
// written back. Each setter stores first and then calls its handler, which therefore reads the new
// value, even when nothing changed.
void Notify(const std::function<void()>& f) {
  if (f) f();
}
}  // namespace

void WindowGeometry::SetLeft(double twips) {
  left_ = twips;
  Notify(onMoved);
}
void WindowGeometry::SetTop(double twips) {
  top_ = twips;
  Notify(onMoved);
}
void WindowGeometry::SetWidth(double twips) {
  // The window system keeps at least one client pixel; a smaller size is not taken.
  width_ = std::max(twips, (kFrameWidthPx + 1) * tppX_);
  Notify(onResized);
}
void WindowGeometry::SetHeight(double twips) {
  // At 15 twips per pixel the least height is (27 + 1) * 15 = 420 twips.
  height_ = std::max(twips, (kFrameHeightPx + 1) * tppY_);
  Notify(onResized);
}
// Stored twips stay as they are and no handler runs, though the pixel sizes change.
void WindowGeometry::SetTwipsPerPixel(double x, double y) {
  tppX_ = x;
  tppY_ = y;
}

int WindowGeometry::LeftPx() const {
  return num::Round(left_ / tppX_);
}
int WindowGeometry::TopPx() const {
  return num::Round(top_ / tppY_);
}
int WindowGeometry::OuterWidthPx() const {
  return num::Round(width_ / tppX_);
}
int WindowGeometry::OuterHeightPx() const {
  return num::Round(height_ / tppY_);
}
int WindowGeometry::ScaleWidth() const {
  return std::max(1, OuterWidthPx() - kFrameWidthPx);
}
int WindowGeometry::ScaleHeight() const {
  return std::max(1, OuterHeightPx() - kFrameHeightPx);
}

}  // namespace platform
