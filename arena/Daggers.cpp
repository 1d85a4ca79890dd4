// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Daggar Drop: daggers fall from the top and make the worm grow where they
// strike its body.

#include <algorithm>
#include <array>

#include "arena/ArenaForm.h"
#include "platform/Numbers.h"

namespace game {

namespace {
constexpr int kDaggerSize = 10;
constexpr int16_t kGrowthPerHit = 40;
}  // namespace

void frmWorm::UpdateDaggers() {
  st_.redraw = true;
  std::array<Segment*, kDaggerCount> falling{};
  size_t count = 0;
  for (int d = 1; d <= kDaggerCount; ++d) {
    Segment& dagger = st_.daggers[static_cast<size_t>(d)];
    if (!dagger.active) continue;
    dagger.y += 1;
    if (num::GreaterEqF(dagger.y, ScaleHeight() - 10.0)) dagger.active = false;
    // A dagger that has just landed still strikes what it touches.
    falling[count++] = &dagger;
  }
  StrikeBody(std::span<Segment* const>(falling.data(), count));

  st_.daggerTick += 1;
  if (st_.daggerTick >= st_.daggerPeriod) {
    for (int d = kDaggerCount; d >= 1; --d) {
      Segment& slot = st_.daggers[static_cast<size_t>(d)];
      if (slot.active) continue;
      slot = Segment{static_cast<double>(os_.random.Range(ScaleWidth() - 30, 15)), 0, true};
      break;
    }
    st_.daggerTick = 0;
  }

  for (int d = 1; d <= kDaggerCount; ++d) {
    const Segment& dagger = st_.daggers[static_cast<size_t>(d)];
    if (!dagger.active) continue;
    Blit(dagger.x, dagger.y, kDaggerSize, kDaggerSize, pictures_.picSword[1],
         platform::RasterOp::SRCAND);
    Blit(dagger.x, dagger.y, kDaggerSize, kDaggerSize, pictures_.picSword[0],
         platform::RasterOp::SRCPAINT);
  }
}

// Every body point under a falling dagger counts, each one adding growth.
// One walk over the ring serves all daggers, and only points in the rows the
// daggers span are tested against their boxes: the outcome is the same as
// walking the ring once for each dagger, since the growth each hit adds is
// the same and nothing else depends on the order of the hits.
void frmWorm::StrikeBody(std::span<Segment* const> falling) {
  if (falling.empty() || !st_.HasRing()) return;
  double top = falling.front()->y;
  double bottom = top;
  for (const Segment* dagger : falling) {
    top = std::min(top, dagger->y);
    bottom = std::max(bottom, dagger->y);
  }
  // A 1 x 1 point touches a box from one row above it to the box's last row;
  // a pixel to spare on either side.
  top -= 2;
  bottom += kDaggerSize + 1;
  const Segment* points = st_.segments.data();
  for (int32_t k = 1; k <= st_.ringSize; ++k) {
    const Segment& point = points[k];
    if (!point.active || !(point.y >= top && point.y <= bottom)) continue;
    for (Segment* dagger : falling) {
      if (!DetectCollide(point.x, point.y, 1, 1, dagger->x, dagger->y, kDaggerSize, kDaggerSize))
        continue;
      dagger->active = false;
      st_.growth = num::Add16(st_.growth, kGrowthPerHit);
      st_.shakeCount = 1;
    }
  }
}

}  // namespace game
