#include "platform/Surface.h"

#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <algorithm>

namespace platform {

namespace {
constexpr uint32_t kOpaque = 0xff000000u;
constexpr int kDotsPerMeterAt96Dpi = 3780;
}  // namespace

Surface::Surface(int width, int height) {
  Resize(width, height);
}

void Surface::Clear() {
  std::fill(pixels_.begin(), pixels_.end(), kOpaque | kButtonFace);
}

void Surface::Resize(int width, int height) {
  width = std::max(0, width);
  height = std::max(0, height);
  if (width == width_ && height == height_) return;
  std::vector<uint32_t> next(static_cast<size_t>(width) * static_cast<size_t>(height),
                             kOpaque | kButtonFace);
  const int keepW = std::min(width, width_);
  const int keepH = std::min(height, height_);
  for (int y = 0; y < keepH; ++y)
    std::copy_n(pixels_.begin() + static_cast<ptrdiff_t>(y) * width_, keepW,
                next.begin() + static_cast<ptrdiff_t>(y) * width);
  pixels_ = std::move(next);
  width_ = width;
  height_ = height;
}

namespace {
uint32_t Combine(uint32_t dst, Rgb src, RasterOp op) {
  switch (op) {
    case RasterOp::SRCCOPY:
      return kOpaque | src;
    case RasterOp::SRCAND:
      return kOpaque | (dst & src);
    case RasterOp::SRCPAINT:
      return kOpaque | (dst | src);
  }
  return dst;
}
}  // namespace

void Surface::BitBlt(int x, int y, int width, int height, const Picture& source, int srcX, int srcY,
                     RasterOp op) {
  const int x0 = std::max(x, 0);
  const int y0 = std::max(y, 0);
  const int x1 = static_cast<int>(std::min<int64_t>(static_cast<int64_t>(x) + width, width_));
  const int y1 = static_cast<int>(std::min<int64_t>(static_cast<int64_t>(y) + height, height_));
  if (x0 >= x1 || y0 >= y1) return;
  const int sx0 = srcX + (x0 - x);
  const int sy0 = srcY + (y0 - y);
  const bool insidePicture = sx0 >= 0 && sy0 >= 0 && sx0 + (x1 - x0) <= source.Width() &&
                             sy0 + (y1 - y0) <= source.Height();
  for (int dy = y0; dy < y1; ++dy) {
    uint32_t* row = pixels_.data() + static_cast<ptrdiff_t>(dy) * width_;
    if (insidePicture) {
      // The usual case, read straight from the picture's rows.
      const Rgb* src = source.Row(sy0 + (dy - y0)) + sx0;
      for (int dx = x0; dx < x1; ++dx) row[dx] = Combine(row[dx], src[dx - x0], op);
      continue;
    }
    for (int dx = x0; dx < x1; ++dx) {
      const std::optional<Rgb> src = source.At(srcX + (dx - x), srcY + (dy - y));
      if (src) row[dx] = Combine(row[dx], *src, op);
    }
  }
}

std::optional<Rgb> Surface::GetPixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return std::nullopt;
  return pixels_[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)] &
         0xffffffu;
}

void Surface::TextOutA(int x, int y, const std::string& text, int count) {
  // Fonts need the application object; without one there is nothing to draw with.
  if (width_ == 0 || height_ == 0 || count <= 0 || QGuiApplication::instance() == nullptr) return;
  const QString shown = QString::fromLatin1(
      text.data(), std::min<qsizetype>(count, static_cast<qsizetype>(text.size())));
  QImage image(reinterpret_cast<uchar*>(pixels_.data()), width_, height_, width_ * 4,
               QImage::Format_RGB32);
  image.setDotsPerMeterX(kDotsPerMeterAt96Dpi);
  image.setDotsPerMeterY(kDotsPerMeterAt96Dpi);
  QPainter painter(&image);
  QFont font(QString::fromStdString(font_.face));
  font.setPointSizeF(font_.points);
  font.setBold(font_.bold);
  font.setStyleStrategy(QFont::NoAntialias);
  painter.setFont(font);
  const QFontMetrics metrics(font, &image);
  const QRect box(x, y, metrics.horizontalAdvance(shown), metrics.height());
  // The score is rewritten every frame on an opaque strip, so a number that
  // changes between full redraws never smears over its older digits.
  painter.fillRect(box, QColor(RedOf(kButtonFace), GreenOf(kButtonFace), BlueOf(kButtonFace)));
  painter.setPen(QColor(RedOf(textColor_), GreenOf(textColor_), BlueOf(textColor_)));
  painter.drawText(box, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, shown);
}

}  // namespace platform
