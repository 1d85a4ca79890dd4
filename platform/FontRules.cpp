#include "platform/FontRules.h"

namespace platform {

namespace {

constexpr size_t kGlyphIds = 65536;

// Lookup types, which mean different things in the two tables.
enum class Table { Substitutions, Positions };
constexpr uint16_t kSubstitutionExtension = 7;
constexpr uint16_t kPositionExtension = 9;

// Reads the tables' rules into the glyphs they may start at. A read past a
// table's end gives 0 and marks the reading as failed, as does a rule of a
// kind not known here.
class RuleReader {
 public:
  explicit RuleReader(std::vector<bool>& glyphs) : glyphs_(glyphs) {}

  void ReadLookups(std::string_view table, Table kind) {
    if (table.empty()) return;
    bytes_ = table;
    if (U16(0) != 1) return Fail();
    const size_t list = U16(8);
    const uint16_t lookups = U16(list);
    for (size_t i = 0; i < lookups && !failed_; ++i) {
      const size_t lookup = list + U16(list + 2 + 2 * i);
      const uint16_t type = U16(lookup);
      const uint16_t subtables = U16(lookup + 4);
      for (size_t k = 0; k < subtables && !failed_; ++k)
        ReadSubtable(kind, type, lookup + U16(lookup + 6 + 2 * k), true);
    }
  }

  // The glyphs the glyph-definition table calls marks.
  void ReadMarks(std::string_view gdef) {
    if (gdef.empty()) return;
    bytes_ = gdef;
    if (U16(0) != 1) return Fail();
    const uint16_t classes = U16(4);
    if (classes == 0) return;
    constexpr uint16_t kMark = 3;
    const uint16_t format = U16(classes);
    if (format == 1) {
      const uint16_t first = U16(classes + 2);
      const uint16_t count = U16(classes + 4);
      for (size_t i = 0; i < count && !failed_; ++i)
        if (U16(classes + 6 + 2 * i) == kMark && first + i < kGlyphIds) glyphs_[first + i] = true;
    } else if (format == 2) {
      const uint16_t ranges = U16(classes + 2);
      for (size_t i = 0; i < ranges && !failed_; ++i) {
        const size_t range = classes + 4 + 6 * i;
        if (U16(range + 4) == kMark) Mark(U16(range), U16(range + 2));
      }
    } else {
      Fail();
    }
  }

  // The older kerning table holds pairs only in its formats 0 and 2.
  void CheckKerning(std::string_view kern) {
    if (kern.empty()) return;
    bytes_ = kern;
    if (U16(0) != 0) return Fail();  // Apple's form of the table
    const uint16_t subtables = U16(2);
    size_t at = 4;
    for (size_t i = 0; i < subtables && !failed_; ++i) {
      const uint16_t length = U16(at + 2);
      const uint16_t format = U16(at + 4) >> 8;
      if (length < 6 || (format != 0 && format != 2)) return Fail();
      at += length;
    }
  }

  bool Failed() const { return failed_; }

 private:
  void ReadSubtable(Table kind, uint16_t type, size_t at, bool mayExtend) {
    const bool substitutions = kind == Table::Substitutions;
    const uint16_t extension = substitutions ? kSubstitutionExtension : kPositionExtension;
    if (type == extension) {
      if (!mayExtend || U16(at) != 1) return Fail();
      return ReadSubtable(kind, U16(at + 2), at + U32(at + 4), false);
    }
    const uint16_t format = U16(at);
    // One glyph alone (substituted or moved) or a pair of neighbours.
    if ((substitutions && type >= 1 && type <= 3) || (!substitutions && type >= 1 && type <= 2))
      return;
    // A ligature, a cursive join, a mark on a base, a ligature or a mark:
    // the first coverage holds the glyphs the rule starts at.
    if ((substitutions && type == 4) || (!substitutions && type >= 3 && type <= 6)) {
      if (format != 1) return Fail();
      return AddCoverage(at + U16(at + 2));
    }
    const bool context = substitutions ? type == 5 : type == 7;
    const bool chained = substitutions ? type == 6 : type == 8;
    if (context || chained) {
      if (format == 1 || format == 2) return AddCoverage(at + U16(at + 2));
      if (format != 3) return Fail();
      // Every glyph a coverage of the rule names: those before and after too.
      if (context) {
        AddCoverages(at + 2, at + 6, at);
        return;
      }
      size_t count = at + 2;
      for (int sequence = 0; sequence < 3 && !failed_; ++sequence)
        count = AddCoverages(count, count + 2, at);
      return;
    }
    if (substitutions && type == 8) {  // a reverse chain: one glyph, with context
      if (format != 1) return Fail();
      AddCoverage(at + U16(at + 2));
      const size_t after = AddCoverages(at + 4, at + 6, at);
      AddCoverages(after, after + 2, at);
      return;
    }
    Fail();
  }

  // The count at countAt, then as many coverage offsets from offsetsAt,
  // relative to base. Gives where the bytes after the offsets begin.
  size_t AddCoverages(size_t countAt, size_t offsetsAt, size_t base) {
    const uint16_t count = U16(countAt);
    for (size_t i = 0; i < count && !failed_; ++i) AddCoverage(base + U16(offsetsAt + 2 * i));
    return offsetsAt + 2 * size_t{count};
  }

  void AddCoverage(size_t at) {
    const uint16_t format = U16(at);
    const uint16_t count = U16(at + 2);
    if (format == 1) {
      for (size_t i = 0; i < count && !failed_; ++i) glyphs_[U16(at + 4 + 2 * i)] = true;
    } else if (format == 2) {
      for (size_t i = 0; i < count && !failed_; ++i) Mark(U16(at + 4 + 6 * i), U16(at + 6 + 6 * i));
    } else {
      Fail();
    }
  }

  void Mark(uint16_t first, uint16_t last) {
    for (size_t glyph = first; glyph <= last; ++glyph) glyphs_[glyph] = true;
  }

  uint16_t U16(size_t at) {
    if (at >= bytes_.size() || bytes_.size() - at < 2) {
      Fail();
      return 0;
    }
    return static_cast<uint16_t>(static_cast<uint8_t>(bytes_[at]) << 8 |
                                 static_cast<uint8_t>(bytes_[at + 1]));
  }
  uint32_t U32(size_t at) { return uint32_t{U16(at)} << 16 | U16(at + 2); }
  void Fail() { failed_ = true; }

  std::vector<bool>& glyphs_;
  std::string_view bytes_;
  bool failed_ = false;
};

}  // namespace

std::optional<std::vector<bool>> GlyphsShapedInContext(const LayoutTables& tables) {
  if (tables.appleTables) return std::nullopt;
  std::vector<bool> glyphs(kGlyphIds, false);
  RuleReader reader(glyphs);
  reader.ReadLookups(tables.gsub, Table::Substitutions);
  reader.ReadLookups(tables.gpos, Table::Positions);
  reader.ReadMarks(tables.gdef);
  reader.CheckKerning(tables.kern);
  if (reader.Failed()) return std::nullopt;
  return glyphs;
}

}  // namespace platform
