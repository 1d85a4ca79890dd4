// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Collisions: the box overlap test, the body probe, the walls and the door.

#include <algorithm>

#include "arena/ArenaForm.h"
#include "platform/Numbers.h"

namespace game {

namespace {
constexpr double kWall = 5;       // wall band width in pixels
constexpr double kHalfDoor = 10;  // the door gap reaches this far either side of the middle
// Entries this close behind the previous point are the worm's neck and never kill it.
constexpr int32_t kNeck = 10;
}  // namespace

bool DetectCollide(double intX1, double intY1, int32_t intWidth1, int32_t intHeight1, double intX2,
                   double intY2, int32_t intWidth2, int32_t intHeight2) {
  return intX1 <= intX2 + intWidth2 && intX1 + intWidth1 >= intX2 && intY1 <= intY2 + intHeight2 &&
         intY1 + intHeight1 >= intY2;
}

bool frmWorm::wormCollide(double x, double y) const {
  const std::optional<platform::Rgb> pixel =
      window_.BackBuffer().GetPixel(num::Round(x), num::Round(y));
  return pixel && *pixel == platform::kBlack;
}

FrameEnd frmWorm::WallAndDoorTest(const Segment& head) {
  const double w = ScaleWidth();
  const double h = ScaleHeight();
  const double x = head.x;
  const double y = head.y;
  if (x > kWall && num::LessF(x, w - kWall) && y > kWall && num::LessF(y, h - kWall))
    return FrameEnd::Continue;
  const bool inDoor = num::LessEqF(w / 2 - kHalfDoor, x) && num::LessEqF(x, w / 2 + kHalfDoor);
  if (y <= kWall && st_.doorOpen && inDoor)
    LoadNextLevel();
  else
    GameOver();
  return FrameEnd::Ended;
}

// The neck is counted by distance back along the ring, so that a head index
// that has just wrapped still sees the older body as solid.
bool frmWorm::HitsOwnBody(const Segment& head) const {
  if (!wormCollide(head.x, head.y)) return false;
  const int32_t prev = st_.PrevIndex(st_.headIndex);
  for (int32_t i = 1; i <= st_.ringSize; ++i) {
    const Segment& point = st_.segments[static_cast<size_t>(i)];
    if (!point.active || i == st_.headIndex) continue;
    const int32_t behind = (prev - i + st_.ringSize) % st_.ringSize;
    if (behind <= kNeck) continue;
    if (DetectCollide(head.x, head.y, 1, 1, point.x, point.y, 1, 1)) return true;
  }
  return false;
}

void frmWorm::DrawWalls() {
  using platform::RasterOp;
  platform::Surface& buffer = window_.BackBuffer();
  const int w = ScaleWidth();
  const int h = ScaleHeight();
  // The lines are 450 and 300 pixels long; in an arena grown larger than
  // that they are drawn to its full size, so the walls never break off.
  const int lineW = std::max(450, w);
  const int lineH = std::max(300, h);
  const platform::Picture& hor = pictures_.picHorLine;
  const platform::Picture& vert = pictures_.picVertLine;
  buffer.BitBlt(0, h - 5, lineW, 5, hor, 0, 0, RasterOp::SRCCOPY);
  buffer.BitBlt(0, 0, 5, lineH, vert, 0, 0, RasterOp::SRCCOPY);
  buffer.BitBlt(w - 5, 0, 5, lineH, vert, 0, 0, RasterOp::SRCCOPY);
  if (!st_.doorOpen) {
    buffer.BitBlt(0, 0, lineW, 5, hor, 0, 0, RasterOp::SRCCOPY);
    return;
  }
  buffer.BitBlt(0, 0, num::Round(w / 2.0 - kHalfDoor), 5, hor, 0, 0, RasterOp::SRCCOPY);
  buffer.BitBlt(num::Round(w / 2.0 + kHalfDoor), 0, lineW, 5, hor, 0, 0, RasterOp::SRCCOPY);
}

}  // namespace game
