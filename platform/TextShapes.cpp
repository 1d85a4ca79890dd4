#include "platform/TextShapes.h"

#include <QFont>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QImage>
#include <QPainter>
#include <QRawFont>
#include <QTextLayout>
#include <algorithm>
#include <array>
#include <bitset>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/FontRules.h"

namespace platform {

bool SameFont(const DrawingFont& a, const DrawingFont& b) {
  return a.face == b.face && a.points == b.points && a.bold == b.bold;
}

namespace {

using Offsets = std::vector<std::pair<int, int>>;

constexpr int kDotsPerMeterAt96Dpi = 3780;
// Room around the text's box for strokes that reach beyond it.
constexpr int kShapeMargin = 8;
// Qt places letters in 64ths of a pixel.
constexpr int kSubPixels = 64;

QFont QtFont(const DrawingFont& drawingFont) {
  QFont font(QString::fromStdString(drawingFont.face));
  font.setPointSizeF(drawingFont.points);
  font.setBold(drawingFont.bold);
  font.setStyleStrategy(QFont::NoAntialias);
  return font;
}

QString Latin1(std::string_view text) {
  return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

// A black image at the screen's 96 dpi, which the font's size in points
// depends on.
QImage Canvas(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  image.setDotsPerMeterX(kDotsPerMeterAt96Dpi);
  image.setDotsPerMeterY(kDotsPerMeterAt96Dpi);
  image.fill(Qt::black);
  return image;
}

// The white pixels, row by row, from the image's top-left corner less the
// margin.
Offsets InkOf(const QImage& image) {
  Offsets ink;
  for (int y = 0; y < image.height(); ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < image.width(); ++x)
      if ((row[x] & 0xffffffu) != 0) ink.emplace_back(x - kShapeMargin, y - kShapeMargin);
  }
  return ink;
}

// A length along the line in 64ths of a pixel, the unit Qt places letters
// in; nothing when it is not a whole number of them.
std::optional<int64_t> InSubPixels(qreal length) {
  const qreal scaled = length * kSubPixels;
  if (scaled != std::floor(scaled) || std::abs(scaled) > qreal{1 << 30}) return std::nullopt;
  return static_cast<int64_t>(scaled);
}

// Where Qt shapes a short text: its glyphs and their pen positions.
struct Shaping {
  std::vector<uint32_t> glyphs;
  std::vector<QPointF> positions;
};

Shaping ShapingOf(const QString& text, const QFont& font) {
  const QImage probe = Canvas(1, 1);
  QTextLayout layout(text, font, &probe);
  layout.beginLayout();
  layout.createLine();
  layout.endLayout();
  Shaping shaping;
  for (const QGlyphRun& run : layout.glyphRuns()) {
    const QList<quint32> glyphs = run.glyphIndexes();
    const QList<QPointF> positions = run.positions();
    shaping.glyphs.insert(shaping.glyphs.end(), glyphs.begin(), glyphs.end());
    shaping.positions.insert(shaping.positions.end(), positions.begin(), positions.end());
  }
  return shaping;
}

// Only the printable ASCII letters are put together; anything else is laid
// out whole.
constexpr int kFirstLetter = 0x20;
constexpr int kLetters = 0x7f - kFirstLetter;

bool Printable(char c) {
  return c >= kFirstLetter && c < kFirstLetter + kLetters;
}
size_t LetterIndex(char c) {
  return static_cast<size_t>(c - kFirstLetter);
}

// One letter of a font as Qt draws it standing alone.
struct Letter {
  enum class Known : uint8_t { NotYet, Composable, Alone };
  Known known = Known::NotYet;
  int advance = 0;  // in 64ths of a pixel
  uint32_t glyph = 0;
  double baseline = 0;  // the pen's height in a line of its own
  // The letter's pixels from its pen's whole pixel, for each 64th of a pixel
  // the pen may stand at past it: Qt draws a letter a little differently at
  // different fractions. A shape whose ink reaches the edge of what it was
  // drawn on may have lost some, and is never used.
  std::array<Offsets, kSubPixels> shapes;
  std::bitset<kSubPixels> drawn;
  std::bitset<kSubPixels> cut;
};

// What a pair of neighbours is known to do.
enum class PairKnown : uint8_t { NotYet, Plain, Shaped };

// Everything learnt about one font, as plain data only: the cache outlives
// the application object that Qt's fonts depend on.
struct FontFacts {
  DrawingFont font;
  int height = 0;
  // What GlyphsFreeOfContext gives for the font.
  std::vector<uint32_t> glyphsFreeOfContext;
  std::array<Letter, kLetters> letters;
  std::array<PairKnown, kLetters * kLetters> pairs{};
};

FontFacts& FactsFor(const DrawingFont& font) {
  static std::vector<std::unique_ptr<FontFacts>> fonts;
  for (const auto& facts : fonts)
    if (SameFont(facts->font, font)) return *facts;
  auto facts = std::make_unique<FontFacts>();
  facts->font = font;
  const QImage probe = Canvas(1, 1);
  facts->height = QFontMetrics(QtFont(font), &probe).height();
  facts->glyphsFreeOfContext = GlyphsFreeOfContext(font);
  fonts.push_back(std::move(facts));
  return *fonts.back();
}

// The letter's pixels when its pen stands the given 64ths past a whole
// pixel; nothing when they may be cut.
const Offsets* LetterAt(const FontFacts& facts, Letter& letter, char c, int fraction) {
  const size_t at = static_cast<size_t>(fraction);
  if (!letter.drawn[at]) {
    const QFont font = QtFont(facts.font);
    const QString alone = Latin1(std::string_view(&c, 1));
    const int width = letter.advance / kSubPixels + 1 + 2 * kShapeMargin;
    const int height = facts.height + 2 * kShapeMargin;
    QImage image = Canvas(width, height);
    {
      QPainter painter(&image);
      painter.setFont(font);
      painter.setPen(Qt::white);
      painter.drawText(QPointF(kShapeMargin + static_cast<qreal>(fraction) / kSubPixels,
                               kShapeMargin + letter.baseline),
                       alone);
    }
    letter.shapes[at] = InkOf(image);
    letter.cut[at] = std::any_of(letter.shapes[at].begin(), letter.shapes[at].end(), [&](auto p) {
      return p.first == -kShapeMargin || p.second == -kShapeMargin ||
             p.first == width - 1 - kShapeMargin || p.second == height - 1 - kShapeMargin;
    });
    letter.drawn[at] = true;
  }
  return letter.cut[at] ? nullptr : &letter.shapes[at];
}

// The letters' shapes side by side at the pens their advances give, as
// Qt's drawing of the whole text would place them were no pair of them
// shaped together, cut as Qt cuts them. Qt draws the whole text into a box
// as wide as its advance rounded to whole pixels and a line high, and cuts
// the ink at that box when the text is wider than it: then the ink beyond
// is dropped. Otherwise ink beyond the box may or may not be cut, and
// there is nothing to give.
std::optional<Offsets> Assemble(FontFacts& facts, std::string_view text) {
  int64_t total = 0;
  for (char c : text) total += facts.letters[LetterIndex(c)].advance;
  const int64_t width64 = (total + kSubPixels / 2) / kSubPixels;
  if (width64 > (1 << 16)) return std::nullopt;
  const int width = static_cast<int>(width64);
  const int height = facts.height;
  const bool cutAtBox = total > width64 * kSubPixels;
  static std::vector<uint8_t> grid;
  grid.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
  int pen = 0;
  for (char c : text) {
    Letter& letter = facts.letters[LetterIndex(c)];
    const Offsets* shape = LetterAt(facts, letter, c, pen % kSubPixels);
    if (shape == nullptr) return std::nullopt;
    for (const auto& [dx, dy] : *shape) {
      const int x = pen / kSubPixels + dx;
      if (x < 0 || x >= width || dy < 0 || dy >= height) {
        if (cutAtBox) continue;
        return std::nullopt;
      }
      grid[static_cast<size_t>(dy) * static_cast<size_t>(width) + static_cast<size_t>(x)] = 1;
    }
    pen += letter.advance;
  }
  Offsets ink;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      if (grid[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] != 0)
        ink.emplace_back(x, y);
  return ink;
}

// A letter is put together with others when Qt shapes it alone into one
// glyph at the line's start, advancing a whole number of 64ths, and draws it
// there as it draws it alone.
bool Composable(FontFacts& facts, char c) {
  if (!Printable(c)) return false;
  Letter& letter = facts.letters[LetterIndex(c)];
  if (letter.known != Letter::Known::NotYet) return letter.known == Letter::Known::Composable;
  letter.known = Letter::Known::Alone;
  const QFont font = QtFont(facts.font);
  const QImage probe = Canvas(1, 1);
  const QString alone = Latin1(std::string_view(&c, 1));
  const Shaping shaping = ShapingOf(alone, font);
  const std::optional<int64_t> advance =
      InSubPixels(QFontMetricsF(font, &probe).horizontalAdvance(alone));
  if (shaping.glyphs.size() != 1 || shaping.positions.front().x() != 0 || !advance ||
      *advance < 0 || *advance > kSubPixels * 1024)
    return false;
  letter.advance = static_cast<int>(*advance);
  letter.glyph = shaping.glyphs.front();
  letter.baseline = shaping.positions.front().y();
  // A lone letter whose ink reaches beyond its box where Qt may or may not
  // cut it is compared only in the pairs it stands in.
  letter.known = Letter::Known::Composable;
  const std::string text(1, c);
  const std::optional<Offsets> ink = Assemble(facts, text);
  if (ink && *ink != LayOut(text, facts.font).offsets) letter.known = Letter::Known::Alone;
  return letter.known == Letter::Known::Composable;
}

// A pair of composable letters is plain when Qt shapes the two together just
// as it shapes each alone (no kerning, no ligature, no mark moved: the same
// glyphs on the same baseline, the second at the first's advance, the pair
// as wide as both) and draws the pair as the letters' shapes side by side.
bool Plain(FontFacts& facts, char a, char b) {
  PairKnown& known = facts.pairs[LetterIndex(a) * kLetters + LetterIndex(b)];
  if (known != PairKnown::NotYet) return known == PairKnown::Plain;
  known = PairKnown::Shaped;
  const Letter& first = facts.letters[LetterIndex(a)];
  const Letter& second = facts.letters[LetterIndex(b)];
  const std::string pair{a, b};
  const QFont font = QtFont(facts.font);
  const QImage probe = Canvas(1, 1);
  const Shaping shaping = ShapingOf(Latin1(pair), font);
  if (shaping.glyphs != std::vector<uint32_t>{first.glyph, second.glyph}) return false;
  const std::optional<int64_t> secondPen = InSubPixels(shaping.positions[1].x());
  const std::optional<int64_t> width =
      InSubPixels(QFontMetricsF(font, &probe).horizontalAdvance(Latin1(pair)));
  if (shaping.positions[0].x() != 0 || secondPen != first.advance ||
      width != first.advance + second.advance || shaping.positions[0].y() != first.baseline ||
      shaping.positions[1].y() != second.baseline)
    return false;
  if (Assemble(facts, pair) != LayOut(pair, facts.font).offsets) return false;
  known = PairKnown::Plain;
  return true;
}

// Whether no rule of the font that looks beyond a pair of neighbours starts
// at the letter's glyph, and shaping it alone gave the glyph the font maps it
// to (no rule changed it).
bool FreeOfContext(const FontFacts& facts, char c) {
  const uint32_t glyph = facts.glyphsFreeOfContext[LetterIndex(c)];
  return glyph != 0 && facts.letters[LetterIndex(c)].glyph == glyph;
}

// Whether Qt shapes the whole text into each letter's own glyph, on its
// baseline, at the pen the advances before it give. The pairs cannot say
// that alone: a rule of the font may look at three letters or more.
bool ShapedAsLetters(const FontFacts& facts, std::string_view text) {
  const Shaping shaping = ShapingOf(Latin1(text), QtFont(facts.font));
  if (shaping.glyphs.size() != text.size()) return false;
  int64_t pen = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const Letter& letter = facts.letters[LetterIndex(text[i])];
    if (shaping.glyphs[i] != letter.glyph || InSubPixels(shaping.positions[i].x()) != pen ||
        shaping.positions[i].y() != letter.baseline)
      return false;
    pen += letter.advance;
  }
  return true;
}

}  // namespace

TextShape LayOut(const std::string& text, const DrawingFont& drawingFont) {
  const QString shown = Latin1(text);
  const QFont font = QtFont(drawingFont);
  const QImage probe = Canvas(1, 1);
  const QFontMetrics metrics(font, &probe);
  const QRect box(kShapeMargin, kShapeMargin, metrics.horizontalAdvance(shown), metrics.height());
  QImage image = Canvas(box.width() + 2 * kShapeMargin, box.height() + 2 * kShapeMargin);
  {
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(box, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, shown);
  }
  return TextShape{text, drawingFont, InkOf(image)};
}

std::optional<TextShape> Composed(const std::string& text, const DrawingFont& font) {
  FontFacts& facts = FactsFor(font);
  for (char c : text)
    if (!Composable(facts, c)) return std::nullopt;
  for (size_t i = 1; i < text.size(); ++i)
    if (!Plain(facts, text[i - 1], text[i])) return std::nullopt;
  // Qt is asked to shape the whole text only where a rule of the font may
  // reach past a pair: its shaping costs more than all the rest of a frame.
  const bool freeOfContext =
      std::all_of(text.begin(), text.end(), [&](char c) { return FreeOfContext(facts, c); });
  if (!freeOfContext && !ShapedAsLetters(facts, text)) return std::nullopt;
  std::optional<Offsets> ink = Assemble(facts, text);
  if (!ink) return std::nullopt;
  return TextShape{text, font, std::move(*ink)};
}

std::vector<uint32_t> GlyphsFreeOfContext(const DrawingFont& font) {
  std::vector<uint32_t> glyphs(kLetters, 0);
  const QRawFont raw = QRawFont::fromFont(QtFont(font));
  const QByteArray gsub = raw.fontTable("GSUB");
  const QByteArray gpos = raw.fontTable("GPOS");
  const QByteArray gdef = raw.fontTable("GDEF");
  const QByteArray kern = raw.fontTable("kern");
  const auto view = [](const QByteArray& bytes) {
    return std::string_view(bytes.constData(), static_cast<size_t>(bytes.size()));
  };
  const bool apple = !raw.fontTable("morx").isEmpty() || !raw.fontTable("mort").isEmpty() ||
                     !raw.fontTable("kerx").isEmpty();
  const std::optional<std::vector<bool>> inContext =
      GlyphsShapedInContext(LayoutTables{view(gsub), view(gpos), view(gdef), view(kern), apple});
  if (!raw.isValid() || !inContext) return glyphs;
  for (size_t i = 0; i < kLetters; ++i) {
    const QChar letter(static_cast<char16_t>(kFirstLetter + i));
    const QList<quint32> mapped = raw.glyphIndexesForString(QString(letter));
    if (mapped.size() == 1 && mapped.front() != 0 && mapped.front() < inContext->size() &&
        !(*inContext)[mapped.front()])
      glyphs[i] = mapped.front();
  }
  return glyphs;
}

const TextShape& ShapeOf(const std::string& text, const DrawingFont& font) {
  static std::array<TextShape, 4> recent;
  auto hit = std::find_if(recent.begin(), recent.end(), [&](const TextShape& s) {
    return s.text == text && SameFont(s.font, font) && !s.offsets.empty();
  });
  if (hit == recent.end()) {
    hit = recent.end() - 1;
    std::optional<TextShape> composed = Composed(text, font);
    *hit = composed ? std::move(*composed) : LayOut(text, font);
  }
  std::rotate(recent.begin(), hit, hit + 1);
  return recent.front();
}

}  // namespace platform
