// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// An immutable bitmap the program carries with it. Pixels are 0x00RRGGBB.

#include <cstdint>
#include <optional>
#include <vector>

namespace platform {

using Rgb = uint32_t;

inline constexpr Rgb MakeRgb(int r, int g, int b) {
  return (static_cast<Rgb>(r & 0xff) << 16) | (static_cast<Rgb>(g & 0xff) << 8) |
         static_cast<Rgb>(b & 0xff);
}
inline constexpr int RedOf(Rgb c) {
  return (c >> 16) & 0xff;
}
inline constexpr int GreenOf(Rgb c) {
  return (c >> 8) & 0xff;
}
inline constexpr int BlueOf(Rgb c) {
  return c & 0xff;
}
inline constexpr Rgb kBlack = 0;
inline constexpr Rgb kWhite = 0xffffff;
// The alpha of every pixel the back buffer holds: all are opaque.
inline constexpr uint32_t kOpaque = 0xff000000u;

// What a copy reads beyond the picture's own edge.
enum class Beyond {
  Nothing,  // the copy leaves those destination pixels as they are
  Tile,     // the picture repeats (a seamless background)
  Extend,   // the nearest edge pixel continues (a solid line gets longer)
};

class Picture {
 public:
  Picture() = default;
  Picture(int width, int height, std::vector<Rgb> pixels, Beyond beyond = Beyond::Nothing);
  Picture(const Picture&) = default;
  Picture& operator=(const Picture&) = default;
  // A picture moved from is left empty, as a picture made empty is.
  Picture(Picture&& other) noexcept;
  Picture& operator=(Picture&& other) noexcept;

  // Names the picture's content: copies share it, and no other content has
  // it. The empty picture's is 0.
  uint64_t Id() const { return id_; }

  int Width() const { return width_; }
  int Height() const { return height_; }
  Beyond BeyondEdge() const { return beyond_; }
  // The colour a copy takes from (x, y), which may lie beyond the edge.
  bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }
  std::optional<Rgb> At(int x, int y) const {
    if (Contains(x, y)) return OpaqueRow(y)[x] & kWhite;
    return AtBeyondEdge(x, y);
  }
  // One row of the picture's own pixels, 0 <= y < Height(), held as the back
  // buffer holds its pixels, opaque (0xffRRGGBB): a copy of a row is a plain
  // copy of memory.
  const uint32_t* OpaqueRow(int y) const {
    return pixels_.data() + static_cast<size_t>(y) * static_cast<size_t>(width_);
  }

 private:
  std::optional<Rgb> AtBeyondEdge(int x, int y) const;

  int width_ = 0;
  int height_ = 0;
  std::vector<uint32_t> pixels_;
  Beyond beyond_ = Beyond::Nothing;
  uint64_t id_ = 0;
};

}  // namespace platform
