// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/Picture.h"

#include <algorithm>
#include <atomic>
#include <utility>

namespace platform {

namespace {
// Incremented before use, so the first id given is 1 and 0 is left to default-made and moved-from
// pictures. Atomic, so two threads cannot draw the same id.
std::atomic<uint64_t> lastPictureId{0};
}  // namespace

Picture::Picture(int width, int height, std::vector<Rgb> pixels, Beyond beyond)
    : width_(width),
      height_(height),
      pixels_(std::move(pixels)),
      beyond_(beyond),
      id_(++lastPictureId) {
  // Missing pixels become white and surplus ones are dropped; a negative side counts as 0.
  pixels_.resize(static_cast<size_t>(std::max(0, width_) * std::max(0, height_)), kWhite);
  for (uint32_t& p : pixels_) p |= kOpaque;
}

// The sizes must go to 0 along with the pixels, or Contains would still accept points in the
// emptied vector.
Picture::Picture(Picture&& other) noexcept
    : width_(std::exchange(other.width_, 0)),
      height_(std::exchange(other.height_, 0)),
      pixels_(std::exchange(other.pixels_, {})),
      beyond_(std::exchange(other.beyond_, Beyond::Nothing)),
      id_(std::exchange(other.id_, 0)) {}

Picture& Picture::operator=(Picture&& other) noexcept {
  if (this != &other) {
    width_ = std::exchange(other.width_, 0);
    height_ = std::exchange(other.height_, 0);
    pixels_ = std::exchange(other.pixels_, {});
    beyond_ = std::exchange(other.beyond_, Beyond::Nothing);
    id_ = std::exchange(other.id_, 0);
  }
  return *this;
}

namespace {
int Wrap(int v, int n) {
  const int m = v % n;
  // The remainder takes the sign of v: for v = -1 and n = 8, m is -1 and the result 7.
  return m < 0 ? m + n : m;
}
}  // namespace

std::optional<Rgb> Picture::AtBeyondEdge(int x, int y) const {
  // Without this, an empty picture would divide by zero in Wrap or clamp to an upper bound of -1.
  if (width_ <= 0 || height_ <= 0) return std::nullopt;
  switch (beyond_) {
    case platform::Beyond::Nothing:
      return std::nullopt;
    case platform::Beyond::Tile:
      return OpaqueRow(Wrap(y, height_))[Wrap(x, width_)] & kWhite;
    case platform::Beyond::Extend:
      return OpaqueRow(std::clamp(y, 0, height_ - 1))[std::clamp(x, 0, width_ - 1)] & kWhite;
  }
  return std::nullopt;
}

}  // namespace platform
