#include "platform/ScreenCopy.h"

#include <algorithm>
#include <cstring>

namespace platform {

namespace {

PixelBox ClippedTo(const Surface& buffer, PixelBox box) {
  return PixelBox{std::max(box.x0, 0), std::max(box.y0, 0), std::min(box.x1, buffer.Width()),
                  std::min(box.y1, buffer.Height())};
}

}  // namespace

void ScreenCopy::Shown(const Surface& buffer, PixelBox box) {
  if (buffer.Width() != width_ || buffer.Height() != height_) {
    width_ = buffer.Width();
    height_ = buffer.Height();
    // No pixel of the buffer is ever 0, as every one is opaque: what has not
    // been shown yet always counts as changed.
    pixels_.assign(static_cast<size_t>(width_) * static_cast<size_t>(height_), 0);
  }
  box = ClippedTo(buffer, box);
  if (box.Empty()) return;
  const auto count = static_cast<size_t>(box.x1 - box.x0);
  for (int y = box.y0; y < box.y1; ++y) {
    const size_t at = static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(box.x0);
    std::memcpy(&pixels_[at], buffer.Bits() + at, count * sizeof(uint32_t));
  }
}

void ScreenCopy::Changed(const Surface& buffer, const std::vector<PixelBox>& drawn,
                         std::vector<PixelBox>& changed) const {
  changed.clear();
  if (buffer.Width() != width_ || buffer.Height() != height_) {
    if (buffer.Width() > 0 && buffer.Height() > 0)
      changed.push_back(PixelBox{0, 0, buffer.Width(), buffer.Height()});
    return;
  }
  const auto stride = static_cast<size_t>(width_);
  for (const PixelBox& drawnBox : drawn) {
    const PixelBox box = ClippedTo(buffer, drawnBox);
    if (box.Empty()) continue;
    const auto count = static_cast<size_t>(box.x1 - box.x0);
    auto rowDiffers = [&](int y) {
      const size_t at = static_cast<size_t>(y) * stride + static_cast<size_t>(box.x0);
      return std::memcmp(&pixels_[at], buffer.Bits() + at, count * sizeof(uint32_t)) != 0;
    };
    int top = box.y0;
    while (top < box.y1 && !rowDiffers(top)) ++top;
    if (top == box.y1) continue;
    int bottom = box.y1;
    while (!rowDiffers(bottom - 1)) --bottom;
    PixelBox found{box.x1, top, box.x0, bottom};
    for (int y = top; y < bottom; ++y) {
      const uint32_t* now = buffer.Bits() + static_cast<size_t>(y) * stride;
      const uint32_t* was = pixels_.data() + static_cast<size_t>(y) * stride;
      int left = box.x0;
      while (left < found.x0 && now[left] == was[left]) ++left;
      if (left < found.x0) found.x0 = left;
      int right = box.x1;
      while (right > found.x1 && now[right - 1] == was[right - 1]) --right;
      if (right > found.x1) found.x1 = right;
    }
    changed.push_back(found);
  }
}

}  // namespace platform
