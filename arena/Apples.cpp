// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Apples: placing one on a free spot, drawing it, and eating it.

#include <algorithm>
#include <cmath>

#include "arena/ArenaForm.h"
#include "platform/Numbers.h"

namespace game {

namespace {
// A full or tiny arena may hold no free spot at all; after this many tries
// the apple stays where the last try put it, so the game never hangs.
constexpr int kMaxAppleTries = 5000;
constexpr int32_t kDoorApples = 10;
constexpr int32_t kMinDaggerPeriod = 20;
}  // namespace

void frmWorm::CreateApple() {
  const platform::Surface& buffer = window_.BackBuffer();
  for (int attempt = 0; attempt < kMaxAppleTries; ++attempt) {
    st_.redraw = true;
    os_.random.Randomize();
    const double r1 = os_.random.Rnd();
    const double r2 = os_.random.Rnd();
    const double r3 = os_.random.Rnd();
    st_.appleX = std::floor(r1 * (ScaleWidth() - 50)) + 30;
    st_.appleY = std::floor(r2 * (ScaleHeight() - 50)) + 30;
    st_.appleKind = static_cast<int16_t>(std::floor(r3 * 4));
    const platform::Picture& picture = pictures_.picApple[static_cast<size_t>(st_.appleKind)];
    st_.appleW = picture.Width();
    st_.appleH = picture.Height();

    // The block scanned is one pixel wider and taller than the picture.
    bool free = true;
    const int x0 = static_cast<int>(st_.appleX);
    const int y0 = static_cast<int>(st_.appleY);
    for (int x = x0; x <= x0 + st_.appleW && free; ++x)
      for (int y = y0; y <= y0 + st_.appleH && free; ++y)
        free = buffer.GetPixel(x, y) != platform::kBlack;
    if (free) return;
  }
}

void frmWorm::DrawApple() {
  if (st_.doorOpen || settings_.gameType == kSurvival) return;
  if (st_.appleKind < 0 || st_.appleKind > 3) return;
  const auto kind = static_cast<size_t>(st_.appleKind);
  Blit(st_.appleX, st_.appleY, st_.appleW, st_.appleH, pictures_.picAppleM[kind],
       platform::RasterOp::SRCAND);
  Blit(st_.appleX, st_.appleY, st_.appleW, st_.appleH, pictures_.picApple[kind],
       platform::RasterOp::SRCPAINT);
}

void frmWorm::EatApple() {
  if (settings_.gameType == kSurvival) return;
  PlayWave("gulp");
  if (settings_.gameType == kDaggarDrop)
    st_.daggerPeriod = std::max(st_.daggerPeriod - 2, kMinDaggerPeriod);
  else
    st_.growth = num::Add16(st_.growth, 35 + 5 * st_.appleKind);
  st_.applesEaten += 1;
  st_.score = num::Add32(st_.score, st_.appleKind + 6).value_or(st_.score);
  if (settings_.gameType == kDietOfWorms)
    st_.shrinkPeriod = std::max(st_.shrinkPeriod - 1, settings_.speed + 2);

  const bool opensDoor = settings_.gameType == kStandard || settings_.gameType == kShrinking;
  if (st_.applesEaten >= kDoorApples && opensDoor) {
    st_.doorOpen = true;
    st_.redraw = true;
    st_.shakeCount = 1;
  } else {
    CreateApple();
  }
}

}  // namespace game
