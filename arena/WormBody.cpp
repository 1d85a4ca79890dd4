// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The worm's body ring and the order of one frame's drawing.

#include <algorithm>
#include <limits>

#include "arena/ArenaForm.h"
#include "platform/Numbers.h"

namespace game {

namespace {
// How many entries the ring gains each time the body outgrows it.
constexpr int32_t kRingGrowth = 10000;
}  // namespace

void frmWorm::Blit(double x, double y, int w, int h, const platform::Picture& picture,
                   platform::RasterOp op) {
  window_.BackBuffer().BitBlt(num::Round(x), num::Round(y), w, h, picture, 0, 0, op);
}

void frmWorm::DrawBodyPoint(const Segment& point) {
  window_.BackBuffer().CopyPixel(num::Round(point.x), num::Round(point.y), pictures_.picDot, 0, 0);
}

void frmWorm::RestoreBackground(double x, double y) {
  const int px = num::Round(x);
  const int py = num::Round(y);
  window_.BackBuffer().CopyPixel(px, py, pictures_.picCircles, px, py);
}

// A body as long as the ring would overwrite its own tail. The ring grows
// instead: fresh entries go in right after the head, so every point keeps its
// distance from the head and the tail index stays right.
void frmWorm::EnsureRingCapacity() {
  if (!st_.HasRing() || st_.wormLength < st_.ringSize) return;
  const auto newSize = std::max<int64_t>(int64_t{st_.wormLength} + kRingGrowth, st_.ringSize);
  if (newSize > std::numeric_limits<int32_t>::max() - 1) return;
  const auto extra = static_cast<size_t>(newSize - st_.ringSize);
  st_.segments.insert(st_.segments.begin() + st_.headIndex + 1, extra, Segment{});
  st_.ringSize = static_cast<int32_t>(newSize);
}

void frmWorm::DrawWorm() {
  const bool redrawOnEntry = st_.redraw;
  if (st_.redraw)
    window_.BackBuffer().BitBlt(0, 0, ScaleWidth(), ScaleHeight(), pictures_.picCircles, 0, 0,
                                platform::RasterOp::SRCCOPY);

  if (st_.growth > 0) {
    st_.wormLength = num::Add32(st_.wormLength, settings_.speed).value_or(st_.wormLength);
    st_.growth = static_cast<int16_t>(std::max(0, st_.growth - settings_.speed));
  }
  EnsureRingCapacity();

  if (settings_.gameType == kDietOfWorms && ShrinkWorm() == FrameEnd::Ended) return;

  const int32_t steps = settings_.speed;
  for (int32_t i = 0; i < steps; ++i)
    if (MovementStep() == FrameEnd::Ended) return;

  if (st_.redraw) DrawWholeBody();
  DrawApple();
  DrawWalls();
  if (settings_.gameType == kDaggarDrop) UpdateDaggers();
  if (settings_.gameType == kShrinking) RelocateApple();
  if (redrawOnEntry && st_.redraw && settings_.gameType != kDaggarDrop) st_.redraw = false;
  DrawScore();
}

FrameEnd frmWorm::MovementStep() {
  if (!st_.HasRing()) return FrameEnd::Continue;
  if (settings_.gameType == kSurvival) st_.score = num::Add32(st_.score, 1).value_or(st_.score);

  st_.headIndex = st_.NextIndex(st_.headIndex);
  if (st_.growth <= 0) {
    int32_t tail = st_.headIndex - st_.wormLength;
    if (tail <= 0) tail += st_.ringSize;
    if (tail >= 1 && tail <= st_.ringSize) {
      Segment& old = st_.Point(tail);
      old.active = false;
      if (!st_.redraw) RestoreBackground(old.x, old.y);
    }
  }

  const Segment& prev = st_.Point(st_.PrevIndex(st_.headIndex));
  Segment& head = st_.Point(st_.headIndex);
  head = Segment{prev.x + st_.stepX, prev.y + st_.stepY, true};
  const Segment moved = head;  // the ring is gone once the game ends

  if (DetectCollide(moved.x, moved.y, 1, 1, st_.appleX, st_.appleY, st_.appleW, st_.appleH) &&
      !st_.doorOpen)
    EatApple();
  if (WallAndDoorTest(moved) == FrameEnd::Ended) return FrameEnd::Ended;
  if (HitsOwnBody(moved)) {
    GameOver();
    return FrameEnd::Ended;
  }
  DrawBodyPoint(moved);
  return FrameEnd::Continue;
}

void frmWorm::DrawWholeBody() {
  if (!st_.HasRing()) return;
  for (int32_t i = 1; i <= st_.ringSize; ++i)
    if (st_.segments[static_cast<size_t>(i)].active)
      DrawBodyPoint(st_.segments[static_cast<size_t>(i)]);
}

void frmWorm::DrawScore() {
  const std::optional<int32_t> shown = num::Mul32(st_.score, settings_.multiplier);
  if (!shown) return;
  const std::string digits = std::to_string(*shown);
  window_.BackBuffer().TextOutA(5, num::Round(ScaleHeight() - 10.0), "Score: " + digits,
                                7 + static_cast<int>(digits.size()));
}

}  // namespace game
