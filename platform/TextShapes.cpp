// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/TextShapes.h"

#include <QCoreApplication>
#include <QFont>
#include <QFontMetrics>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QRawFont>
#include <QTextLayout>
#include <algorithm>
#include <array>
#include <cmath>
#include <memory>

namespace platform {

bool SameFont(const DrawingFont& a, const DrawingFont& b) {
  return a.face == b.face && a.points == b.points && a.bold == b.bold;
}

bool CanDrawText() {
  return QGuiApplication::instance() != nullptr;
}

namespace {

constexpr int kDotsPerMeterAt96Dpi = 3780;
// Room around the text's box for strokes that reach beyond it.
constexpr int kShapeMargin = 8;
constexpr int kPhaseBits = 6;
constexpr int kPhases = 1 << kPhaseBits;
// Glyphs kept before the cache starts again: far more than a score's
// letters at every phase they take.
constexpr qsizetype kMostGlyphs = 4096;

QFont QtFont(const DrawingFont& drawingFont) {
  QFont font(QString::fromStdString(drawingFont.face));
  font.setPointSizeF(drawingFont.points);
  font.setBold(drawingFont.bold);
  font.setStyleStrategy(QFont::NoAntialias);
  return font;
}

// One glyph of one font with its pen at one phase of a pixel.
struct GlyphKey {
  QRawFont font;
  quint32 glyph = 0;
  int phaseX = 0;
  int phaseY = 0;
  bool operator==(const GlyphKey&) const = default;
};

size_t qHash(const GlyphKey& key, size_t seed = 0) {
  return qHashMulti(seed, key.font, key.glyph, key.phaseX, key.phaseY);
}

// A pen position, in the 64ths of a pixel Qt places glyphs to: the pixel it
// stands in and its phase there.
struct PenAt {
  int pixelX;
  int pixelY;
  int phaseX;
  int phaseY;
};

PenAt Split(QPointF pen) {
  const int x = qRound(pen.x() * kPhases);
  const int y = qRound(pen.y() * kPhases);
  return {x >> kPhaseBits, y >> kPhaseBits, x & (kPhases - 1), y & (kPhases - 1)};
}

// The text as Qt draws it in a one-line box: tabs and line breaks are spaces.
QString OneLine(const QString& text) {
  QString line = text;
  for (QChar& c : line)
    if (c == u'\t' || c == u'\r' || c == u'\n') c = u' ';
  return line;
}

// Qt shapes the text (kerning, ligatures and fallback fonts are its own) and
// the glyphs it chooses are stamped from the ink each left when Qt drew it
// alone at the same phase: a new score every frame then costs its shaping
// only. Text is drawn without smoothing, so a glyph's pixels do not depend
// on its neighbours.
class Canvas {
 public:
  Canvas() { Grow(QSize(1, 1)); }

  // The ink of text laid out at the top left of a box of its advance and
  // the font's height: cut at the box, as Qt cuts a line that overflows its
  // box, or where a canvas of the box and its margins would end.
  std::vector<std::pair<int, int>> Ink(const QString& text, const QFont& font) {
    const QString oneLine = OneLine(text);
    QTextLayout layout(oneLine, font, &image_);
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();
    const QFontMetrics metrics(font, &image_);
    // Tabs widen the box as they would a line of their own.
    const int advance =
        oneLine == text ? qRound(line.horizontalAdvance()) : metrics.horizontalAdvance(text);
    const QSize box(advance, metrics.height());
    const QRectF lineBox(0, 0, line.naturalTextWidth(), line.height());
    const QRect cut =
        QRectF(QPointF(0, 0), box).contains(lineBox)
            ? QRect(QPoint(0, 0), box)
                  .marginsAdded(QMargins(kShapeMargin, kShapeMargin, kShapeMargin, kShapeMargin))
            : QRect(QPoint(0, 0), box);
    // Glyphs that touch share pixels: each is marked once, and read back row
    // by row, as the pixels are written.
    std::vector<uint8_t> inked(static_cast<size_t>(cut.width()) * cut.height());
    for (const QGlyphRun& run : line.glyphRuns()) {
      const QList<quint32> glyphs = run.glyphIndexes();
      const QList<QPointF> pens = run.positions();
      for (qsizetype i = 0; i < glyphs.size(); ++i) {
        const PenAt pen = Split(pens[i]);
        for (const auto& [dx, dy] : GlyphInk(run.rawFont(), glyphs[i], pen)) {
          const QPoint at(pen.pixelX + dx, pen.pixelY + dy);
          if (cut.contains(at))
            inked[static_cast<size_t>(at.y() - cut.top()) * cut.width() + (at.x() - cut.left())] =
                1;
        }
      }
    }
    std::vector<std::pair<int, int>> ink;
    for (int y = 0; y < cut.height(); ++y)
      for (int x = 0; x < cut.width(); ++x)
        if (inked[static_cast<size_t>(y) * cut.width() + x] != 0)
          ink.emplace_back(cut.left() + x, cut.top() + y);
    return ink;
  }

  // The canvas lives no longer than the application object its fonts
  // belong to.
  static Canvas& Get() {
    if (!current_) {
      current_ = std::make_unique<Canvas>();
      qAddPostRoutine([] { current_.reset(); });
    }
    return *current_;
  }

 private:
  // The pixels a glyph inks, from its pen's pixel, drawn once for each
  // phase it is met at.
  const std::vector<std::pair<int, int>>& GlyphInk(const QRawFont& font, quint32 glyph,
                                                   const PenAt& pen) {
    const GlyphKey key{font, glyph, pen.phaseX, pen.phaseY};
    if (const auto found = glyphs_.constFind(key); found != glyphs_.constEnd()) return *found;
    if (glyphs_.size() >= kMostGlyphs) glyphs_.clear();
    return *glyphs_.insert(key, DrawAlone(key));
  }

  std::vector<std::pair<int, int>> DrawAlone(const GlyphKey& key) {
    // Room for the glyph's outline and a pixel's rounding round it.
    const QRect bounds = key.font.boundingRect(key.glyph).toAlignedRect().adjusted(-2, -2, 3, 3);
    const QPoint pen = QPoint(kShapeMargin, kShapeMargin) - bounds.topLeft();
    const QSize needed = bounds.size() + QSize(2 * kShapeMargin, 2 * kShapeMargin);
    if (needed.width() > image_.width() || needed.height() > image_.height()) Grow(needed);
    const QRect area(QPoint(0, 0), needed);
    painter_.fillRect(area, Qt::black);
    QGlyphRun alone;
    alone.setRawFont(key.font);
    alone.setGlyphIndexes({key.glyph});
    alone.setPositions({QPointF(pen.x() + static_cast<qreal>(key.phaseX) / kPhases,
                                pen.y() + static_cast<qreal>(key.phaseY) / kPhases)});
    painter_.drawGlyphRun(QPointF(0, 0), alone);
    std::vector<std::pair<int, int>> ink;
    for (int y = 0; y < needed.height(); ++y) {
      const auto* row = reinterpret_cast<const QRgb*>(image_.constScanLine(y));
      for (int x = 0; x < needed.width(); ++x)
        if ((row[x] & 0xffffffu) != 0) ink.emplace_back(x - pen.x(), y - pen.y());
    }
    return ink;
  }

  void Grow(QSize needed) {
    if (painter_.isActive()) painter_.end();
    image_ = QImage(needed.expandedTo(image_.size()), QImage::Format_RGB32);
    image_.setDotsPerMeterX(kDotsPerMeterAt96Dpi);
    image_.setDotsPerMeterY(kDotsPerMeterAt96Dpi);
    painter_.begin(&image_);
    painter_.setPen(Qt::white);
  }

  QImage image_;
  QPainter painter_;
  QHash<GlyphKey, std::vector<std::pair<int, int>>> glyphs_;
  static inline std::unique_ptr<Canvas> current_;
};

}  // namespace

TextShape LayOut(const std::string& text, const DrawingFont& drawingFont) {
  const QString shown = QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
  return TextShape{text, drawingFont, Canvas::Get().Ink(shown, QtFont(drawingFont))};
}

const TextShape& ShapeOf(const std::string& text, const DrawingFont& font) {
  static std::array<TextShape, 4> recent;
  auto hit = std::find_if(recent.begin(), recent.end(), [&](const TextShape& s) {
    return s.text == text && SameFont(s.font, font) && !s.offsets.empty();
  });
  if (hit == recent.end()) {
    hit = recent.end() - 1;
    *hit = LayOut(text, font);
  }
  std::rotate(recent.begin(), hit, hit + 1);
  return recent.front();
}

}  // namespace platform
