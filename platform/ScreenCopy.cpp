#include "platform/ScreenCopy.h"

#include <algorithm>
#include <cstring>

namespace platform {

void ScreenCopy::Update(const Surface& buffer, const std::vector<PixelBox>& drawn,
                        std::vector<PixelBox>& changed) {
  changed.clear();
  if (buffer.Width() != width_ || buffer.Height() != height_) {
    width_ = buffer.Width();
    height_ = buffer.Height();
    pixels_.assign(buffer.Bits(), buffer.Bits() + static_cast<size_t>(width_) * height_);
    if (width_ > 0 && height_ > 0) changed.push_back(PixelBox{0, 0, width_, height_});
    return;
  }
  for (const PixelBox& box : drawn) {
    const PixelBox inside{std::max(box.x0, 0), std::max(box.y0, 0), std::min(box.x1, width_),
                          std::min(box.y1, height_)};
    if (!inside.Empty()) TakeChanges(buffer, inside, changed);
  }
}

// Rows that differ, with fewer than this many equal rows between them, are
// sent as one box: a dagger at the top and the worm's head at the bottom are
// two small boxes, not the whole arena.
constexpr int kRowsBetweenBoxes = 4;

// Finds the bands of rows that differ inside box, then the columns that
// differ in each band, and copies them.
void ScreenCopy::TakeChanges(const Surface& buffer, PixelBox box, std::vector<PixelBox>& changed) {
  const auto stride = static_cast<size_t>(width_);
  const auto at = [&](int x, int y) {
    return static_cast<size_t>(y) * stride + static_cast<size_t>(x);
  };
  const auto count = static_cast<size_t>(box.x1 - box.x0);
  const uint32_t* now = buffer.Bits();
  uint32_t* was = pixels_.data();
  const auto rowDiffers = [&](int y) {
    return std::memcmp(was + at(box.x0, y), now + at(box.x0, y), count * sizeof(uint32_t)) != 0;
  };
  int y = box.y0;
  while (true) {
    while (y < box.y1 && !rowDiffers(y)) ++y;
    if (y == box.y1) return;
    PixelBox band{box.x1, y, box.x0, y + 1};
    int equalRows = 0;
    for (++y; y < box.y1 && equalRows < kRowsBetweenBoxes; ++y) {
      if (rowDiffers(y)) {
        band.y1 = y + 1;
        equalRows = 0;
      } else {
        ++equalRows;
      }
    }
    for (int row = band.y0; row < band.y1; ++row) {
      int left = box.x0;
      while (left < band.x0 && now[at(left, row)] == was[at(left, row)]) ++left;
      band.x0 = std::min(band.x0, left);
      int right = box.x1;
      while (right > band.x1 && now[at(right - 1, row)] == was[at(right - 1, row)]) --right;
      band.x1 = std::max(band.x1, right);
    }
    for (int row = band.y0; row < band.y1; ++row)
      std::memcpy(was + at(band.x0, row), now + at(band.x0, row),
                  static_cast<size_t>(band.x1 - band.x0) * sizeof(uint32_t));
    changed.push_back(band);
  }
}

}  // namespace platform
