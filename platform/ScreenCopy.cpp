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
    PixelBox found;
    if (!inside.Empty() && TakeChanges(buffer, inside, found)) changed.push_back(found);
  }
}

// Finds the rows, then the columns, that differ inside box, and copies them.
bool ScreenCopy::TakeChanges(const Surface& buffer, PixelBox box, PixelBox& found) {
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
  int top = box.y0;
  while (top < box.y1 && !rowDiffers(top)) ++top;
  if (top == box.y1) return false;
  int bottom = box.y1;
  while (!rowDiffers(bottom - 1)) --bottom;
  found = PixelBox{box.x1, top, box.x0, bottom};
  for (int y = top; y < bottom; ++y) {
    int left = box.x0;
    while (left < found.x0 && now[at(left, y)] == was[at(left, y)]) ++left;
    found.x0 = std::min(found.x0, left);
    int right = box.x1;
    while (right > found.x1 && now[at(right - 1, y)] == was[at(right - 1, y)]) --right;
    found.x1 = std::max(found.x1, right);
  }
  for (int y = top; y < bottom; ++y)
    std::memcpy(was + at(found.x0, y), now + at(found.x0, y),
                static_cast<size_t>(found.x1 - found.x0) * sizeof(uint32_t));
  return true;
}

}  // namespace platform
