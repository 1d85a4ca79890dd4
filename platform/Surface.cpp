// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/Surface.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <utility>

namespace platform {

Surface::Surface(int width, int height) {
  Resize(width, height);
}

void Surface::Clear() {
  std::fill(pixels_.begin(), pixels_.end(), kOpaque | kButtonFace);
  text_ = TextLayer{};
  NoteAllDrawn();
}

std::vector<uint32_t> ResizedRows(const std::vector<uint32_t>& rows, int width, int height,
                                  int newWidth, int newHeight, uint32_t fill) {
  std::vector<uint32_t> next(static_cast<size_t>(newWidth) * static_cast<size_t>(newHeight), fill);
  const int keepW = std::min(newWidth, width);
  const int keepH = std::min(newHeight, height);
  for (int y = 0; y < keepH; ++y)
    std::copy_n(rows.begin() + static_cast<ptrdiff_t>(y) * width, keepW,
                next.begin() + static_cast<ptrdiff_t>(y) * newWidth);
  return next;
}

void Surface::Resize(int width, int height) {
  width = std::max(0, width);
  height = std::max(0, height);
  if (width == width_ && height == height_) return;
  pixels_ = ResizedRows(pixels_, width_, height_, width, height, kOpaque | kButtonFace);
  width_ = width;
  height_ = height;
  // The text's pixels that were cut off are gone with the rest.
  std::erase_if(text_.pixels, [&](const TextPixel& p) { return p.x >= width || p.y >= height; });
  text_.kept = false;
  NoteAllDrawn();
}

void Surface::JoinDrawn(PixelBox box) {
  // A frame draws a few points at the head and the tail, the apple, the
  // walls and the score. Boxes that lie close join as long as that adds
  // little area, so the screen is compared over little more than what was
  // drawn, and the list stays short whatever is drawn.
  constexpr size_t kMostBoxes = 16;
  PixelBox* closest = nullptr;
  int64_t leastGrowth = 0;
  for (PixelBox& b : drawn_) {
    const PixelBox both = b.Around(box);
    const int64_t growth = both.Area() - b.Area();
    if (growth == 0) return;  // already inside
    if (b.WorthJoining(box)) {
      b = both;
      return;
    }
    if (closest == nullptr || growth < leastGrowth) {
      closest = &b;
      leastGrowth = growth;
    }
  }
  if (drawn_.size() < kMostBoxes)
    drawn_.push_back(box);
  else
    *closest = closest->Around(box);
}

void Surface::ForgetCopiesUnder(PixelBox box) {
  std::erase_if(copies_, [&](const StandingCopy& c) { return box.Overlaps(c.box); });
}

void Surface::CoverTextPixels(PixelBox box) {
  for (TextPixel& p : text_.pixels)
    if (box.Holds(PixelBox::Pixel(p.x, p.y))) p.shown = false;
}

namespace {
template <RasterOp op>
uint32_t Combined(uint32_t dst, uint32_t src) {
  if constexpr (op == RasterOp::SRCCOPY) return kOpaque | src;
  if constexpr (op == RasterOp::SRCAND) return kOpaque | (dst & src);
  if constexpr (op == RasterOp::SRCPAINT) return kOpaque | (dst | src);
}

// A copy from inside the picture, row by row, with the operation chosen once.
// The walls and the apple are copied over themselves every frame: a row is
// read before it is written, and only the pixels that change are written and
// noted. Returns the box of them, from the copy's top left; empty when none
// changed. (Noting whole rows would end the side walls' standing copies
// whenever the score's text over the bottom wall is covered again.)
template <RasterOp op>
PixelBox CombineRows(uint32_t* dst, int dstStride, const Picture& source, int sx, int sy, int width,
                     int height) {
  PixelBox changed{width, height, 0, 0};
  const size_t bytes = static_cast<size_t>(width) * sizeof(uint32_t);
  for (int r = 0; r < height; ++r, dst += dstStride) {
    const uint32_t* src = source.OpaqueRow(sy + r) + sx;
    // Both rows hold opaque pixels: a copy compares them as memory first.
    if (op == RasterOp::SRCCOPY && std::memcmp(dst, src, bytes) == 0) continue;
    int first = 0;
    while (first < width && dst[first] == Combined<op>(dst[first], src[first])) ++first;
    if (first == width) continue;
    int end = width;
    while (dst[end - 1] == Combined<op>(dst[end - 1], src[end - 1])) --end;
    for (int i = first; i < end; ++i) dst[i] = Combined<op>(dst[i], src[i]);
    changed = changed.Around(PixelBox{first, r, end, r + 1});
  }
  return changed;
}

uint32_t CombinePixel(uint32_t dst, Rgb src, RasterOp op) {
  switch (op) {
    case RasterOp::SRCCOPY:
      return Combined<RasterOp::SRCCOPY>(dst, src);
    case RasterOp::SRCAND:
      return Combined<RasterOp::SRCAND>(dst, src);
    case RasterOp::SRCPAINT:
      return Combined<RasterOp::SRCPAINT>(dst, src);
  }
  return dst;
}
}  // namespace

void Surface::BitBlt(int x, int y, int width, int height, const Picture& source, int srcX, int srcY,
                     RasterOp op) {
  const int x0 = std::max(x, 0);
  const int y0 = std::max(y, 0);
  const int x1 = static_cast<int>(std::min<int64_t>(static_cast<int64_t>(x) + width, width_));
  const int y1 = static_cast<int>(std::min<int64_t>(static_cast<int64_t>(y) + height, height_));
  if (x0 >= x1 || y0 >= y1) return;
  const PixelBox box{x0, y0, x1, y1};
  const int sx0 = srcX + (x0 - x);
  const int sy0 = srcY + (y0 - y);
  if (op != RasterOp::SRCCOPY) {
    Combine(box, source, sx0, sy0, op);
    return;
  }
  // A plain copy made again over a box nothing has changed since changes
  // nothing, not even the text: what of it lies inside was covered by the
  // same copy before and has not been written since, or the box would have
  // changed.
  const StandingCopy copy{box, sx0, sy0, source.Id()};
  if (std::find(copies_.begin(), copies_.end(), copy) != copies_.end()) return;
  Combine(box, source, sx0, sy0, op);
  constexpr size_t kMostCopies = 8;
  if (copies_.size() == kMostCopies) copies_.erase(copies_.begin());
  copies_.push_back(copy);
}

// Combines the picture, from (sx0, sy0) on, into box.
void Surface::Combine(PixelBox box, const Picture& source, int sx0, int sy0, RasterOp op) {
  const int w = box.x1 - box.x0;
  const int h = box.y1 - box.y0;
  CoverText(box);
  if (sx0 >= 0 && sy0 >= 0 && sx0 + w <= source.Width() && sy0 + h <= source.Height()) {
    // The usual case, read straight from the picture's rows.
    uint32_t* dst = &At(box.x0, box.y0);
    PixelBox changed;
    switch (op) {
      case RasterOp::SRCCOPY:
        changed = CombineRows<RasterOp::SRCCOPY>(dst, width_, source, sx0, sy0, w, h);
        break;
      case RasterOp::SRCAND:
        changed = CombineRows<RasterOp::SRCAND>(dst, width_, source, sx0, sy0, w, h);
        break;
      case RasterOp::SRCPAINT:
        changed = CombineRows<RasterOp::SRCPAINT>(dst, width_, source, sx0, sy0, w, h);
        break;
    }
    if (!changed.Empty())
      NoteDrawn(PixelBox{box.x0 + changed.x0, box.y0 + changed.y0, box.x0 + changed.x1,
                         box.y0 + changed.y1});
    return;
  }
  NoteDrawn(box);
  for (int dy = box.y0; dy < box.y1; ++dy)
    for (int dx = box.x0; dx < box.x1; ++dx) {
      const std::optional<Rgb> src = source.At(sx0 + (dx - box.x0), sy0 + (dy - box.y0));
      if (src) At(dx, dy) = CombinePixel(At(dx, dy), *src, op);
    }
}

void Surface::CopyPixel(int x, int y, const Picture& source, int srcX, int srcY) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  uint32_t value = 0;
  if (source.Contains(srcX, srcY)) {
    value = source.OpaqueRow(srcY)[srcX];  // the worm's points: straight from the row
  } else {
    const std::optional<Rgb> beyond = source.At(srcX, srcY);
    if (!beyond) return;
    value = kOpaque | *beyond;
  }
  CoverText(PixelBox::Pixel(x, y));
  uint32_t& pixel = At(x, y);
  if (pixel == value) return;
  pixel = value;
  NoteDrawn(PixelBox::Pixel(x, y));
}

std::optional<Rgb> Surface::GetPixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return std::nullopt;
  return pixels_[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)] &
         0xffffffu;
}

void Surface::TextOutA(int x, int y, const std::string& text, int count) {
  if (width_ == 0 || height_ == 0 || count <= 0 || !CanDrawText()) return;
  const uint32_t ink = kOpaque | textColor_;
  const std::string_view shown(text.data(),
                               std::min<size_t>(static_cast<size_t>(count), text.size()));
  if (text_.kept && x == text_.x && y == text_.y && ink == text_.ink && shown == text_.text &&
      SameFont(font_, text_.font)) {
    // The same text at the same place, as in most frames: only the letters
    // drawn over since need writing again.
    bool wrote = false;
    for (TextPixel& p : text_.pixels)
      if (!p.shown) {
        p = TextPixel{p.x, p.y, std::exchange(At(p.x, p.y), ink), true};
        wrote = true;
      }
    if (wrote) NoteDrawn(text_.box);
    return;
  }
  for (const TextPixel& p : text_.pixels)
    if (p.shown) At(p.x, p.y) = p.under;
  if (!text_.pixels.empty()) NoteDrawn(text_.box);
  text_.pixels.clear();
  text_.kept = true;
  text_.x = x;
  text_.y = y;
  text_.ink = ink;
  text_.text = shown;
  text_.font = font_;
  text_.box = PixelBox{width_, height_, 0, 0};
  const TextShape& shape = ShapeOf(text_.text, font_);
  for (const auto& [dx, dy] : shape.offsets) {
    const int px = x + dx;
    const int py = y + dy;
    if (px < 0 || py < 0 || px >= width_ || py >= height_) continue;
    uint32_t& pixel = At(px, py);
    text_.pixels.push_back(TextPixel{px, py, pixel, true});
    pixel = ink;
    text_.box = text_.box.Around(PixelBox::Pixel(px, py));
  }
  if (!text_.pixels.empty()) NoteDrawn(text_.box);
}

}  // namespace platform
