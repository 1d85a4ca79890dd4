// Which glyphs a font's layout rules may change by what stands beyond their
// neighbours: small tables made byte by byte for each kind of rule, damaged
// tables, and the fonts the game draws with.

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/FontRules.h"
#include "platform/TextShapes.h"

namespace {

using platform::GlyphsShapedInContext;
using platform::LayoutTables;
using Bytes = std::string;

// Font tables store the high byte first: 10 becomes the bytes 0 and 10. The braces build the
// string from two characters, so a zero byte is kept and does not end it.
Bytes U16(uint16_t v) {
  return Bytes{static_cast<char>(v >> 8), static_cast<char>(v & 0xff)};
}
Bytes U32(uint32_t v) {
  return U16(static_cast<uint16_t>(v >> 16)) + U16(static_cast<uint16_t>(v & 0xffff));
}
Bytes Words(std::initializer_list<uint16_t> words) {
  Bytes bytes;
  for (uint16_t w : words) bytes += U16(w);
  return bytes;
}

// A coverage of the first format: the format, the count, then the glyphs in ascending order. It
// takes 4 bytes and 2 for each glyph, so a single glyph takes 6, which the offsets written below
// rely on.
Bytes GlyphList(std::initializer_list<uint16_t> glyphs) {
  Bytes bytes = Words({1, static_cast<uint16_t>(glyphs.size())});
  for (uint16_t g : glyphs) bytes += U16(g);
  return bytes;
}
// A coverage of the second format with one range; the last word is the coverage index of its first
// glyph.
Bytes GlyphRange(uint16_t first, uint16_t last) {
  return Words({2, 1, first, last, 0});
}

// A layout table with one lookup of the type holding one subtable.
Bytes TableOf(uint16_t type, const Bytes& subtable) {
  // Each offset counts from the start of its own part and equals that part's size: 10 bytes of
  // header, 4 of lookup list, 8 of lookup. The subtable therefore starts at byte 22. Script and
  // feature offsets are 0, so the lookup is reached through the list alone.
  const Bytes header = Words({1, 0, 0, 0, 10});
  const Bytes list = Words({1, 4});
  const Bytes lookup = Words({type, 0, 1, 8});
  return header + list + lookup + subtable;
}

// A subtable whose coverage follows a header of the given words, at the
// offset the second word gives.
Bytes WithCoverage(std::initializer_list<uint16_t> head, const Bytes& coverage) {
  // The second word must be twice the number of words in the head: {1, 6, 0} is 6 bytes long, so
  // the coverage starts at 6.
  return Words(head) + coverage;
}

// The count of ligature sets is 0, so the flagged glyphs can come from the coverage alone.
Bytes Ligatures(const Bytes& coverage) {
  return WithCoverage({1, 6, 0}, coverage);
}
// A chained rule of the third format: one glyph before, one to change, one
// after.
Bytes ChainOfThree(uint16_t before, uint16_t glyph, uint16_t after) {
  // Eight words make 16 bytes, and each list of one glyph takes 6, which puts the three coverages
  // at 16, 22 and 28. The closing 0 says that no substitutions follow.
  const Bytes head = Words({3, 1, 16, 1, 22, 1, 28, 0});
  return head + GlyphList({before}) + GlyphList({glyph}) + GlyphList({after});
}

LayoutTables AppleTables() {
  LayoutTables tables;
  tables.appleTables = true;
  return tables;
}

// Tables in which only the one given is there.
enum class Part { Gsub, Gpos, Gdef, Kern };
// The conditional yields the member itself and not a copy, so the assignment lands in the tables
// that are returned.
LayoutTables Only(Part part, std::string_view bytes) {
  LayoutTables tables;
  (part == Part::Gsub   ? tables.gsub
   : part == Part::Gpos ? tables.gpos
   : part == Part::Gdef ? tables.gdef
                        : tables.kern) = bytes;
  return tables;
}

// The position in the vector is the glyph's number, so {false, true, true} gives {1, 2}. The
// length of the vector does not enter the comparison.
std::vector<uint16_t> Flagged(const std::vector<bool>& glyphs) {
  std::vector<uint16_t> flagged;
  for (size_t g = 0; g < glyphs.size(); ++g)
    if (glyphs[g]) flagged.push_back(static_cast<uint16_t>(g));
  return flagged;
}

TEST(FontRules, EachKindOfRuleGivesTheGlyphsItMayStartAt) {
  struct Case {
    const char* rule;
    LayoutTables tables;
    std::vector<uint16_t> flagged;
  };
  const Bytes single = TableOf(1, WithCoverage({1, 6, 0}, GlyphList({5})));
  const Bytes ligature = TableOf(4, Ligatures(GlyphList({5, 9})));
  const Bytes ligatureRange = TableOf(4, Ligatures(GlyphRange(10, 12)));
  const Bytes chainByGlyphs = TableOf(6, WithCoverage({1, 6, 0}, GlyphList({7})));
  const Bytes chainOfThree = TableOf(6, ChainOfThree(3, 5, 8));
  const Bytes context = TableOf(5, Words({3, 2, 0, 10, 16}) + GlyphList({4}) + GlyphList({6}));
  // The extension names the real type, 4, and a 32-bit offset from its own start: 2 + 2 + 4 bytes
  // make 8.
  const Bytes extended = TableOf(7, Words({1, 4}) + U32(8) + Ligatures(GlyphList({21})));
  const Bytes reverse = TableOf(8, Words({1, 10, 1, 16, 0}) + GlyphList({2}) + GlyphList({1}));
  const Bytes pair = TableOf(2, WithCoverage({1, 10, 4, 0, 0}, GlyphList({5})));
  // Lookup types are numbered separately for the two tables: 4 is a ligature in Gsub but a mark on
  // a base in Gpos, and 8 is a reverse chain in one and a chain in the other. Here the mark's
  // coverage is at 12 and the base's at 18.
  const Bytes markOnBase =
      TableOf(4, Words({1, 12, 18, 0, 0, 0}) + GlyphList({20}) + GlyphList({5}));
  const Bytes positionChain = TableOf(8, ChainOfThree(30, 31, 32));
  // The glyph classes start at byte 12, in two ranges: 30 to 32 have class 3, the marks, and glyph
  // 5 has class 1, a base, which must not be flagged.
  const Bytes marks = Words({1, 0, 12, 0, 0, 0, 2, 2, 30, 32, 3, 5, 5, 1});
  const Bytes pairKerning = Words({0, 1, 0, 14, 0x0001, 0, 0, 0, 0});
  const std::vector<Case> cases = {
      {"no tables", {}, {}},
      {"one glyph alone", Only(Part::Gsub, single), {}},
      {"a ligature", Only(Part::Gsub, ligature), {5, 9}},
      {"a ligature over a range", Only(Part::Gsub, ligatureRange), {10, 11, 12}},
      {"a chain by glyphs: its first glyph", Only(Part::Gsub, chainByGlyphs), {7}},
      {"a chain of coverages: all of them", Only(Part::Gsub, chainOfThree), {3, 5, 8}},
      {"a context of coverages", Only(Part::Gsub, context), {4, 6}},
      {"a ligature behind an extension", Only(Part::Gsub, extended), {21}},
      {"a reverse chain", Only(Part::Gsub, reverse), {1, 2}},
      {"a kerning pair", Only(Part::Gpos, pair), {}},
      {"a mark on a base: the mark", Only(Part::Gpos, markOnBase), {20}},
      {"a chain that moves", Only(Part::Gpos, positionChain), {30, 31, 32}},
      {"the marks", Only(Part::Gdef, marks), {30, 31, 32}},
      {"pairs in the older kerning table", Only(Part::Kern, pairKerning), {}},
      {"all of them", {ligature, markOnBase, marks, pairKerning, false}, {5, 9, 20, 30, 31, 32}},
  };
  for (const Case& c : cases) {
    const std::optional<std::vector<bool>> glyphs = GlyphsShapedInContext(c.tables);
    // Tables that were read but flag nothing still give a value; an empty optional means they
    // could not be read.
    ASSERT_TRUE(glyphs.has_value()) << c.rule;
    EXPECT_EQ(Flagged(*glyphs), c.flagged) << c.rule;
  }
}

TEST(FontRules, TablesThatCannotBeReadGiveNothing) {
  // This table and the chain are read in full in the test above, so when a shortened one is
  // refused below, the cut is the reason.
  const Bytes ligature = TableOf(4, Ligatures(GlyphList({5, 9})));
  const Bytes chain = TableOf(6, ChainOfThree(3, 5, 8));
  const Bytes unknownType = TableOf(9, Ligatures(GlyphList({5})));
  const Bytes unknownCoverage = TableOf(4, Ligatures(Words({3, 1, 5})));
  // The inner extension leads to a well-formed ligature, so only the nesting can be why it is
  // refused.
  const Bytes doubleExtension =
      TableOf(7, Words({1, 7}) + U32(8) + Words({1, 4}) + U32(8) + Ligatures(GlyphList({5})));
  // Swaps the 10 bytes of header for the same ones with version 2 and keeps the rest, so nothing
  // but the version differs.
  const Bytes otherVersion = Words({2, 0, 0, 0, 10}) + ligature.substr(10);
  // The high byte of the last word holds the subtable's format: 1 here, against 0 for the plain
  // pairs in the test above.
  const Bytes stateMachine = Words({0, 1, 0, 14, 0x0101});
  const Bytes appleKerning = U32(0x00010000) + U32(0);
  struct Case {
    const char* why;
    LayoutTables tables;
  };
  const std::vector<Case> cases = {
      {"an unknown lookup type", Only(Part::Gsub, unknownType)},
      {"an unknown coverage format", Only(Part::Gsub, unknownCoverage)},
      {"an extension inside an extension", Only(Part::Gsub, doubleExtension)},
      {"another version", Only(Part::Gsub, otherVersion)},
      {"a state machine in the older kerning table", Only(Part::Kern, stateMachine)},
      {"Apple's kerning table", Only(Part::Kern, appleKerning)},
      {"Apple's shaping tables", AppleTables()},
  };
  for (const Case& c : cases) EXPECT_FALSE(GlyphsShapedInContext(c.tables).has_value()) << c.why;
  // Cut anywhere, a table is never read past its end.
  for (const Bytes& table : {ligature, chain})
    for (size_t length = 1; length < table.size(); ++length)
      EXPECT_FALSE(
          GlyphsShapedInContext(Only(Part::Gsub, std::string_view(table).substr(0, length)))
              .has_value())
          << length;
}

// The rules read from the fonts themselves. The game's font has rules with
// context for other letters only; DejaVu Sans has ligatures and rules with
// context that start at some of the letters.
TEST(FontRules, TheGameFontLeavesItsScoresAloneAndDejaVuDoesNot) {
  // A glyph of 0 marks a character that is not free of context. Index 0 is the space, so index 17
  // is '1' and index 70 is 'f'.
  const auto flaggedLetters = [](const char* family) {
    const std::vector<uint32_t> glyphs = platform::GlyphsFreeOfContext({family, 8.0, false});
    std::string flagged;
    for (size_t i = 0; i < glyphs.size(); ++i)
      if (glyphs[i] == 0) flagged += static_cast<char>(' ' + i);
    return flagged;
  };
  EXPECT_EQ(flaggedLetters("Arial"), "");
  const std::string dejaVu = flaggedLetters("DejaVu Sans");
  EXPECT_NE(dejaVu.find('f'), std::string::npos) << dejaVu;
  // Digits stay free of context even in this font; its flagged characters lie elsewhere, 'f' among
  // them.
  EXPECT_EQ(dejaVu.find_first_of("0123456789"), std::string::npos) << dejaVu;
}

}  // namespace
