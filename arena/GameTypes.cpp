// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The rules that belong to one game type alone: the shrinking window, the
// apple it pushes away, and the worm that starves in The Diet of Worms.

#include "arena/ArenaForm.h"
#include "arena/Difficulty.h"
#include "platform/Numbers.h"

namespace game {

void frmWorm::ShrinkForm() {
  const double amount = ForDifficulty<double>(settings_.difficulty, 1, 2, 3);
  platform::WindowGeometry& g = window_.Geometry();
  g.SetWidth(g.Width() - amount);
  g.SetHeight(g.Height() - amount);
}

void frmWorm::RelocateApple() {
  if (st_.appleX >= ScaleWidth() - st_.appleW - 10.0 ||
      st_.appleY >= ScaleHeight() - st_.appleH - 10.0)
    CreateApple();
}

FrameEnd frmWorm::ShrinkWorm() {
  if (st_.wormLength == 0) {
    GameOver();
    return FrameEnd::Ended;
  }
  st_.shrinkTick += 1;
  if (st_.shrinkTick < st_.shrinkPeriod) return FrameEnd::Continue;
  for (int32_t pass = 0; pass < settings_.speed; ++pass) {
    st_.shrinkTick = 1;
    st_.wormLength -= 1;
    int32_t tail = st_.headIndex - st_.wormLength;
    if (tail < 1) tail += st_.ringSize;
    if (st_.HasRing() && tail >= 1 && tail <= st_.ringSize) {
      Segment& point = st_.Point(tail);
      point.active = false;
      RestoreBackground(point.x, point.y);
    }
    if (st_.wormLength < 0) {
      GameOver();
      return FrameEnd::Ended;
    }
  }
  return FrameEnd::Continue;
}

}  // namespace game
