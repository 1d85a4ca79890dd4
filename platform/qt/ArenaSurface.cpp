#include "platform/qt/ArenaSurface.h"

#include <QImage>
#include <cstring>

namespace platform {

namespace {

// Whether the buffer's 0xffRRGGBB rows can be copied into image as they are.
bool HoldsOpaquePixels(const QImage& image) {
  const QImage::Format format = image.format();
  return image.devicePixelRatio() == 1.0 &&
         (format == QImage::Format_RGB32 || format == QImage::Format_ARGB32 ||
          format == QImage::Format_ARGB32_Premultiplied);
}

}  // namespace

ArenaSurface::ArenaSurface(QWindow& parent) : QWindow(&parent), store_(this) {
  setSurfaceType(QSurface::RasterSurface);
  setFlags(Qt::WindowTransparentForInput | Qt::WindowDoesNotAcceptFocus);
}

bool ArenaSurface::Cover(QSize size) {
  const QSize covered = store_.size().expandedTo(size);
  if (covered == store_.size()) return false;
  setGeometry(QRect(QPoint(0, 0), covered));
  store_.resize(covered);
  return true;
}

bool ArenaSurface::Send(const Surface& buffer, const QRegion& region) {
  store_.beginPaint(region);
  QPaintDevice* device = store_.paintDevice();
  auto* image = device->devType() == QInternal::Image ? static_cast<QImage*>(device) : nullptr;
  if (image == nullptr || !HoldsOpaquePixels(*image) || image->width() < buffer.Width() ||
      image->height() < buffer.Height()) {
    store_.endPaint();
    return false;
  }
  uchar* const rows = image->bits();
  const qsizetype stride = image->bytesPerLine();
  for (const QRect& part : region)
    for (int y = part.top(); y <= part.bottom(); ++y)
      std::memcpy(rows + y * stride + part.left() * qsizetype{4},
                  buffer.Bits() + static_cast<size_t>(y) * static_cast<size_t>(buffer.Width()) +
                      static_cast<size_t>(part.left()),
                  static_cast<size_t>(part.width()) * 4);
  store_.endPaint();
  store_.flush(region);
  return true;
}

void ArenaSurface::exposeEvent(QExposeEvent*) {
  if (isExposed() && !store_.size().isEmpty()) store_.flush(QRect(QPoint(0, 0), store_.size()));
}

}  // namespace platform
