#pragma once
// Which pixels a text covers in a font: Qt's drawing of the whole text, and
// the same pixels put together from its single letters where that is sure to
// give the very same, so that a score which changes every frame is cheap.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace platform {

struct DrawingFont {
  std::string face = "Arial";
  double points = 8.0;
  bool bold = false;
};

bool SameFont(const DrawingFont& a, const DrawingFont& b);

// The pixels a text covers, as offsets from its top-left corner, row by row
// from the top and left to right within a row.
struct TextShape {
  std::string text;
  DrawingFont font;
  std::vector<std::pair<int, int>> offsets;
};

// Qt lays out and draws the whole text: the pixels everything else must match.
TextShape LayOut(const std::string& text, const DrawingFont& font);

// The text put together from the shapes of its letters; nothing when that
// cannot be shown to give what LayOut gives (a letter or a pair of
// neighbours Qt draws differently on its own, a text Qt shapes otherwise
// than letter by letter, ink near the edge).
std::optional<TextShape> Composed(const std::string& text, const DrawingFont& font);

// For each printable ASCII letter from ' ' to '~', the glyph the font maps it
// to where no rule of the font that reaches past a pair of neighbours may
// start at it; 0 where one may, and for every letter when the font's layout
// tables cannot be read.
std::vector<uint32_t> GlyphsFreeOfContext(const DrawingFont& font);

// The shape of a text, from the few texts written last when it is one of
// them: the same score is written every frame.
const TextShape& ShapeOf(const std::string& text, const DrawingFont& font);

}  // namespace platform
