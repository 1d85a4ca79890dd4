// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/TextShapes.h"

#include <QCoreApplication>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <array>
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

QFont QtFont(const DrawingFont& drawingFont) {
  QFont font(QString::fromStdString(drawingFont.face));
  font.setPointSizeF(drawingFont.points);
  font.setBold(drawingFont.bold);
  font.setStyleStrategy(QFont::NoAntialias);
  return font;
}

// A black image at the screen's 96 dpi, which the font's size in points
// depends on, with a painter that stays on it: a new score every frame
// would otherwise make a new image and painter every frame. It grows to the
// largest text drawn; each text is drawn clipped to the image a text of its
// own size would have had, so a larger canvas changes no pixel.
class Canvas {
 public:
  Canvas() { Grow(QSize(1, 1)); }

  // What the font's sizes are measured on.
  const QPaintDevice* Device() const { return &image_; }

  // The ink of text laid out in the box (the line's advance and height) at
  // the margin, cut where a canvas of the box and its margins would end.
  std::vector<std::pair<int, int>> Ink(const QString& text, const QFont& font, QSize box) {
    const QSize needed = box + QSize(2 * kShapeMargin, 2 * kShapeMargin);
    if (needed.width() > image_.width() || needed.height() > image_.height()) Grow(needed);
    const QRect area(QPoint(0, 0), needed);
    painter_.setClipping(false);
    painter_.fillRect(area, Qt::black);
    painter_.setClipRect(area);
    painter_.setFont(font);
    painter_.drawText(QRect(QPoint(kShapeMargin, kShapeMargin), box),
                      Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
    std::vector<std::pair<int, int>> ink;
    for (int y = 0; y < needed.height(); ++y) {
      const auto* row = reinterpret_cast<const QRgb*>(image_.constScanLine(y));
      for (int x = 0; x < needed.width(); ++x)
        if ((row[x] & 0xffffffu) != 0) ink.emplace_back(x - kShapeMargin, y - kShapeMargin);
    }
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
  static inline std::unique_ptr<Canvas> current_;
};

}  // namespace

TextShape LayOut(const std::string& text, const DrawingFont& drawingFont) {
  const QString shown = QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
  const QFont font = QtFont(drawingFont);
  Canvas& canvas = Canvas::Get();
  const QFontMetrics metrics(font, canvas.Device());
  const QSize box(metrics.horizontalAdvance(shown), metrics.height());
  return TextShape{text, drawingFont, canvas.Ink(shown, font, box)};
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
