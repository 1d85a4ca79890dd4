#include "platform/Picture.h"

#include <algorithm>

namespace platform {

Picture::Picture(int width, int height, std::vector<Rgb> pixels, Beyond beyond)
    : width_(width), height_(height), pixels_(std::move(pixels)), beyond_(beyond) {
  pixels_.resize(static_cast<size_t>(std::max(0, width_) * std::max(0, height_)), kWhite);
}

namespace {
int Wrap(int v, int n) {
  const int m = v % n;
  return m < 0 ? m + n : m;
}
}  // namespace

std::optional<Rgb> Picture::At(int x, int y) const {
  if (width_ <= 0 || height_ <= 0) return std::nullopt;
  const bool inside = x >= 0 && y >= 0 && x < width_ && y < height_;
  if (!inside) {
    switch (beyond_) {
      case Beyond::Nothing:
        return std::nullopt;
      case Beyond::Tile:
        x = Wrap(x, width_);
        y = Wrap(y, height_);
        break;
      case Beyond::Extend:
        x = std::clamp(x, 0, width_ - 1);
        y = std::clamp(y, 0, height_ - 1);
        break;
    }
  }
  return pixels_[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)];
}

}  // namespace platform
