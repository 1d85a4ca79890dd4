// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The arena's back buffer: our own RGB pixel memory of the client area, with
// the raster operations the game draws with and reads collisions back from.

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/Picture.h"
#include "platform/TextShapes.h"

namespace platform {

enum class RasterOp { SRCCOPY, SRCAND, SRCPAINT };

// The pixels [x0, x1) x [y0, y1).
struct PixelBox {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  // The box of the one pixel (x, y).
  static PixelBox Pixel(int x, int y) { return PixelBox{x, y, x + 1, y + 1}; }
  bool Empty() const { return x0 >= x1 || y0 >= y1; }
  bool Overlaps(const PixelBox& o) const {
    return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1;
  }
  bool Holds(const PixelBox& o) const {
    return o.x0 >= x0 && o.y0 >= y0 && o.x1 <= x1 && o.y1 <= y1;
  }
  int64_t Area() const { return int64_t{x1 - x0} * (y1 - y0); }
  // The smallest box that holds both.
  PixelBox Around(const PixelBox& o) const {
    return PixelBox{std::min(x0, o.x0), std::min(y0, o.y0), std::max(x1, o.x1), std::max(y1, o.y1)};
  }
  // Whether one box around both is worth having rather than the two: it
  // adds no more than a box's own cost, reckoned as 64 pixels, to their area.
  bool WorthJoining(const PixelBox& o) const {
    constexpr int64_t kPixelsPerBox = 64;
    return Around(o).Area() <= Area() + o.Area() + kPixelsPerBox;
  }
  bool operator==(const PixelBox&) const = default;
};

// Rows of width x height pixels at a new size: what lies inside both sizes
// stays where it was, and the rest is fill.
std::vector<uint32_t> ResizedRows(const std::vector<uint32_t>& rows, int width, int height,
                                  int newWidth, int newHeight, uint32_t fill);

class Surface {
 public:
  // The window's background colour: the button face, never pure black.
  static constexpr Rgb kButtonFace = MakeRgb(240, 240, 240);

  Surface() = default;
  Surface(int width, int height);

  int Width() const { return width_; }
  int Height() const { return height_; }

  // Fills the whole buffer with the window's background colour.
  void Clear();
  // New size; what lay inside both the old and the new size stays.
  void Resize(int width, int height);

  // Copies a rectangle of a picture, clipped to the buffer.
  void BitBlt(int x, int y, int width, int height, const Picture& source, int srcX, int srcY,
              RasterOp op);
  // The same as a 1 x 1 BitBlt with SRCCOPY, for the worm's many single points.
  void CopyPixel(int x, int y, const Picture& source, int srcX, int srcY);
  // The colour of one pixel; nothing outside the buffer.
  std::optional<Rgb> GetPixel(int x, int y) const;
  // Writes the first count characters of text at (x, y), top-left corner,
  // with the drawing font and text colour; only the letters' own pixels
  // change. The text written last is remembered with what lay under it, and
  // writing text again first gives back those of its pixels that nothing has
  // drawn over since: a score rewritten in place every frame never smears, and
  // whatever lies between its letters (the worm, the wall) stays as it is.
  void TextOutA(int x, int y, const std::string& text, int count);

  void SetFont(const DrawingFont& font) { font_ = font; }
  const DrawingFont& Font() const { return font_; }
  void SetTextColor(Rgb color) { textColor_ = color; }
  Rgb TextColor() const { return textColor_; }

  // Raw rows for showing the buffer on screen: 0xffRRGGBB, Width() per row.
  const uint32_t* Bits() const { return pixels_.data(); }

  // Hands over where the buffer has been drawn into since the last call, as
  // a few boxes that may hold more than what was drawn, and forgets it: the
  // screen needs bringing up to date inside these boxes only.
  void TakeDrawnBoxes(std::vector<PixelBox>& boxes) {
    boxes.clear();
    boxes.swap(drawn_);
  }
  // Whether anything has been drawn since the boxes were last handed over.
  bool DrawnSinceTaken() const { return !drawn_.empty(); }

 private:
  // One pixel of the last text: where it is, what lay under it, and whether
  // it still shows the text (nothing has drawn over it since).
  struct TextPixel {
    int x;
    int y;
    uint32_t under;
    bool shown;
  };
  // The last text's pixels, all inside box.
  struct TextLayer {
    PixelBox box;
    std::vector<TextPixel> pixels;
    // What was written, and where; not kept when the size changed, as
    // letters the edge cut off may now be inside.
    bool kept = false;
    std::string text;
    DrawingFont font;
    uint32_t ink = 0;
    int x = 0, y = 0;
  };

  // Something is drawn over box: text pixels there no longer show the text.
  void CoverText(PixelBox box) {
    if (box.Overlaps(text_.box)) CoverTextPixels(box);
  }
  void CoverTextPixels(PixelBox box);
  // Notes that box has been drawn into, which also ends the copies standing
  // under it. A long body drawn again point by point lies inside the first
  // box, the whole buffer after a redraw, so that one is tried at once.
  void NoteDrawn(PixelBox box) {
    if (!copies_.empty()) ForgetCopiesUnder(box);
    if (!drawn_.empty() && drawn_.front().Holds(box)) return;
    JoinDrawn(box);
  }
  void JoinDrawn(PixelBox box);
  void NoteAllDrawn() {
    drawn_.assign(1, PixelBox{0, 0, width_, height_});
    copies_.clear();
  }

  // A plain copy of a picture, clipped to the buffer, whose box nothing has
  // changed since: the walls are copied every frame, and making such a copy
  // again would change nothing.
  struct StandingCopy {
    PixelBox box;
    int srcX0;
    int srcY0;
    uint64_t picture;
    bool operator==(const StandingCopy&) const = default;
  };
  void ForgetCopiesUnder(PixelBox box);
  void Combine(PixelBox box, const Picture& source, int sx0, int sy0, RasterOp op);
  uint32_t& At(int x, int y) {
    return pixels_[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)];
  }

  int width_ = 0;
  int height_ = 0;
  std::vector<uint32_t> pixels_;
  TextLayer text_;
  std::vector<PixelBox> drawn_;
  std::vector<StandingCopy> copies_;
  DrawingFont font_;
  Rgb textColor_ = kBlack;
};

}  // namespace platform
