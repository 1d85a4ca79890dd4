#pragma once
// What a font's layout tables say about the glyphs that shaping may change
// by what stands beyond their neighbours: read from the tables' bytes as they
// are in the font file.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace platform {

// A font's layout tables as they are in the file; an empty view for a table
// the font does not have.
struct LayoutTables {
  std::string_view gsub;
  std::string_view gpos;
  std::string_view gdef;
  std::string_view kern;
  // Apple's own shaping tables (morx, mort, kerx), whose rules are not read.
  bool appleTables = false;
};

// The glyphs at which a rule of the font may start that takes in more than
// one glyph and its neighbour: a ligature, a rule with context before or
// after, a cursive or mark attachment, and the marks themselves, which a
// pair's rule steps over. Indexed by glyph; a rule for a glyph alone or for a
// pair of neighbours is left out. Nothing when the tables cannot be read or
// hold a rule of a kind not known here: then any glyph may be one of them.
std::optional<std::vector<bool>> GlyphsShapedInContext(const LayoutTables& tables);

}  // namespace platform
