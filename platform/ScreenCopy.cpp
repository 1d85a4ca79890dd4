// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/ScreenCopy.h"

#include <algorithm>
#include <cstring>

namespace platform {

void ScreenCopy::Update(const Surface& buffer, const std::vector<PixelBox>& drawn,
                        std::vector<PixelBox>& changed) {
  changed.clear();
  if (buffer.Width() != width_ || buffer.Height() != height_) {
    if (buffer.Width() > width_ || buffer.Height() > height_) {
      width_ = buffer.Width();
      height_ = buffer.Height();
      pixels_.assign(buffer.Bits(), buffer.Bits() + static_cast<size_t>(width_) * height_);
      if (width_ > 0 && height_ > 0) changed.push_back(PixelBox{0, 0, width_, height_});
      return;
    }
    // Shrunk: the screen keeps the top left of what it showed.
    pixels_ = ResizedRows(pixels_, width_, height_, buffer.Width(), buffer.Height(), 0);
    width_ = buffer.Width();
    height_ = buffer.Height();
  }
  for (const PixelBox& box : drawn) {
    const PixelBox inside{std::max(box.x0, 0), std::max(box.y0, 0), std::min(box.x1, width_),
                          std::min(box.y1, height_)};
    if (!inside.Empty()) TakeChanges(buffer, inside, changed);
  }
}

// Goes down the rows of box, and gives each row that differs from the copy
// its smallest box around the differing pixels. A row's box joins the box of
// the rows above it while that is worth it (see PixelBox::WorthJoining): the
// worm's head is one box, a dagger at the top and the head at the bottom are
// two, and so are the two walls a shrinking window draws at its new edges.
void ScreenCopy::TakeChanges(const Surface& buffer, PixelBox box, std::vector<PixelBox>& changed) {
  const auto stride = static_cast<size_t>(width_);
  const auto at = [&](int x, int y) {
    return static_cast<size_t>(y) * stride + static_cast<size_t>(x);
  };
  const auto count = static_cast<size_t>(box.x1 - box.x0);
  const uint32_t* now = buffer.Bits();
  uint32_t* was = pixels_.data();
  const auto send = [&](const PixelBox& b) {
    for (int row = b.y0; row < b.y1; ++row)
      std::memcpy(was + at(b.x0, row), now + at(b.x0, row),
                  static_cast<size_t>(b.x1 - b.x0) * sizeof(uint32_t));
    changed.push_back(b);
  };
  PixelBox open;  // empty until a row differs
  for (int y = box.y0; y < box.y1; ++y) {
    if (std::memcmp(was + at(box.x0, y), now + at(box.x0, y), count * sizeof(uint32_t)) == 0)
      continue;
    int left = box.x0;
    while (now[at(left, y)] == was[at(left, y)]) ++left;
    int right = box.x1;
    while (now[at(right - 1, y)] == was[at(right - 1, y)]) --right;
    const PixelBox row{left, y, right, y + 1};
    if (open.Empty()) {
      open = row;
    } else if (open.WorthJoining(row)) {
      open = open.Around(row);
    } else {
      send(open);
      open = row;
    }
  }
  if (!open.Empty()) send(open);
}

}  // namespace platform
