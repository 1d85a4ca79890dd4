#pragma once
// The arena's back buffer: our own RGB pixel memory of the client area, with
// the raster operations the game draws with and reads collisions back from.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/Picture.h"

namespace platform {

enum class RasterOp { SRCCOPY, SRCAND, SRCPAINT };

struct DrawingFont {
  std::string face = "Arial";
  double points = 8.0;
  bool bold = false;
};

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
  // The colour of one pixel; nothing outside the buffer.
  std::optional<Rgb> GetPixel(int x, int y) const;
  // Writes the first count characters of text at (x, y), top-left corner,
  // with the drawing font and text colour, on the background colour.
  void TextOutA(int x, int y, const std::string& text, int count);

  void SetFont(const DrawingFont& font) { font_ = font; }
  const DrawingFont& Font() const { return font_; }
  void SetTextColor(Rgb color) { textColor_ = color; }
  Rgb TextColor() const { return textColor_; }

  // Raw rows for showing the buffer on screen: 0xffRRGGBB, Width() per row.
  const uint32_t* Bits() const { return pixels_.data(); }
  uint32_t* Bits() { return pixels_.data(); }

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<uint32_t> pixels_;
  DrawingFont font_;
  Rgb textColor_ = kBlack;
};

}  // namespace platform
