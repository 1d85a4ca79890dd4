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
#include <QTextLayout>
#include <algorithm>
#include <iterator>
#include <limits>
#include <memory>
#include <optional>
#include <string_view>

#include "platform/WholeNumber.h"

namespace platform {

bool SameFont(const DrawingFont& a, const DrawingFont& b) {
  return a.face == b.face && a.points == b.points && a.bold == b.bold;
}

bool CanDrawText() {
  return QGuiApplication::instance() != nullptr;
}

namespace {

constexpr int kDotsPerMeterAt96Dpi = 3780;
// The texts kept, with the few a score counting on is laid out ahead.
constexpr int kTextsLaidOutAhead = 7;
constexpr size_t kTextsKept = 4 + kTextsLaidOutAhead;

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
// largest text drawn; each text is drawn clipped to its own box, so a larger
// canvas changes no pixel.
class Canvas {
 public:
  Canvas() { Grow(QSize(1, 1)); }

  // The font at the canvas's dpi, with the height of its line: the same
  // font is asked for every frame, and finding it again costs more than
  // laying out a score.
  const QFont& Font(const DrawingFont& drawingFont) {
    if (!kept_ || !SameFont(drawingFont, *kept_)) {
      font_ = QFont(QtFont(drawingFont), &image_);
      lineHeight_ = QFontMetrics(font_).height();
      kept_ = drawingFont;
    }
    return font_;
  }
  int LineHeight() const { return lineHeight_; }

  // The ink of the laid-out line inside its box: the line's advance wide and
  // the font's height tall, as Qt cuts a text drawn in a box.
  std::vector<std::pair<int, int>> Ink(const QTextLayout& layout, int height) {
    const QSize box(qRound(layout.lineAt(0).horizontalAdvance()), height);
    if (box.width() > image_.width() || box.height() > image_.height()) Grow(box);
    const QRect area(QPoint(0, 0), box);
    painter_.setClipping(false);
    painter_.fillRect(area, Qt::black);
    painter_.setClipRect(area);
    layout.draw(&painter_, QPointF(0, 0));
    std::vector<std::pair<int, int>> ink;
    for (int y = 0; y < box.height(); ++y) {
      const auto* row = reinterpret_cast<const QRgb*>(image_.constScanLine(y));
      for (int x = 0; x < box.width(); ++x)
        if ((row[x] & 0xffffffu) != 0) ink.emplace_back(x, y);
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
  std::optional<DrawingFont> kept_;
  QFont font_;
  int lineHeight_ = 0;
  static inline std::unique_ptr<Canvas> current_;
};

}  // namespace

TextShape LayOut(const std::string& text, const DrawingFont& drawingFont) {
  // With no tab stops, as Qt draws a single-line text in a box.
  QString shown = QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
  shown.replace(u'\t', u' ');
  Canvas& canvas = Canvas::Get();
  // Shaped once: the line's advance sizes the box it is drawn in.
  QTextLayout layout(shown, canvas.Font(drawingFont));
  QTextOption option;
  option.setWrapMode(QTextOption::ManualWrap);
  layout.setTextOption(option);
  layout.beginLayout();
  layout.createLine();
  layout.endLayout();
  return TextShape{text, drawingFont, canvas.Ink(layout, canvas.LineHeight())};
}

namespace {

// The text before its closing digits, and their number.
struct EndingNumber {
  std::string_view before;
  long long number = 0;
};

std::optional<EndingNumber> EndingNumberOf(std::string_view text) {
  const size_t digitsAt = text.find_last_not_of("0123456789") + 1;  // 0 for digits alone
  const std::optional<long long> number = num::WholeNumber<long long>(text.substr(digitsAt));
  if (!number) return std::nullopt;
  return EndingNumber{text.substr(0, digitsAt), *number};
}

}  // namespace

std::vector<std::string> TextsAhead(const std::string& text, const std::string& before, int count) {
  const std::optional<EndingNumber> now = EndingNumberOf(text);
  const std::optional<EndingNumber> then = EndingNumberOf(before);
  if (!now || !then || now->before != then->before || now->number <= then->number) return {};
  const long long step = now->number - then->number;
  std::vector<std::string> ahead;
  for (long long n = now->number;
       static_cast<int>(ahead.size()) < count && n <= std::numeric_limits<long long>::max() - step;)
    ahead.push_back(std::string(now->before) + std::to_string(n += step));
  return ahead;
}

const TextShape& ShapeOf(const std::string& text, const DrawingFont& font) {
  static std::vector<TextShape> recent;  // the latest asked for first
  auto hit = std::find_if(recent.begin(), recent.end(), [&](const TextShape& s) {
    return s.text == text && SameFont(s.font, font);
  });
  if (hit != recent.end()) {
    std::rotate(recent.begin(), hit, hit + 1);
  } else {
    // Qt's shaping is out of the processor's caches by the next frame, and
    // the first text a frame lays out costs ten times what those right after
    // it do: a score counting on is laid out a few steps ahead at once.
    const std::string before = recent.empty() ? std::string() : recent.front().text;
    std::vector<TextShape> laidOut{LayOut(text, font)};
    for (const std::string& next : TextsAhead(text, before, kTextsLaidOutAhead))
      laidOut.push_back(LayOut(next, font));
    recent.insert(recent.begin(), std::make_move_iterator(laidOut.begin()),
                  std::make_move_iterator(laidOut.end()));
    if (recent.size() > kTextsKept) recent.resize(kTextsKept);
  }
  return recent.front();
}

}  // namespace platform
