// Daggar Drop: daggers fall from the top and make the worm grow where they
// strike its body.

#include "arena/ArenaForm.h"
#include "platform/Numbers.h"

namespace game {

namespace {
constexpr int kDaggerSize = 10;
constexpr int16_t kGrowthPerHit = 40;
}  // namespace

void frmWorm::UpdateDaggers() {
  st_.redraw = true;
  for (int d = 1; d <= kDaggerCount; ++d) {
    Segment& dagger = st_.daggers[static_cast<size_t>(d)];
    if (!dagger.active) continue;
    dagger.y += 1;
    if (num::GreaterEqF(dagger.y, ScaleHeight() - 10.0)) dagger.active = false;
    // Every body point under the dagger counts, and a dagger that has just
    // landed still strikes what it touches.
    for (int32_t k = 1; st_.HasRing() && k <= st_.ringSize; ++k) {
      const Segment& point = st_.segments[static_cast<size_t>(k)];
      if (!point.active) continue;
      if (DetectCollide(point.x, point.y, 1, 1, dagger.x, dagger.y, kDaggerSize, kDaggerSize)) {
        dagger.active = false;
        st_.growth = num::Add16(st_.growth, kGrowthPerHit);
        st_.shakeCount = 1;
      }
    }
  }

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

}  // namespace game
