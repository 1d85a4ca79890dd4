// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/qt/ArenaSurface.h"

#include <QImage>

namespace platform {

namespace {

// Whether the buffer's 0xffRRGGBB rows can be copied into image as they are.
bool HoldsOpaquePixels(const QImage& image) {
  const QImage::Format format = image.format();
  // Alpha is 0xff in each pixel, so multiplying the colours by it changes nothing and the same
  // 32-bit value suits all three formats.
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
  // Width and height grow separately: a 300x200 store asked for 250x240 becomes 300x240.
  const QSize covered = store_.size().expandedTo(size);
  if (covered == store_.size()) return false;
  setGeometry(QRect(QPoint(0, 0), covered));
  store_.resize(covered);
  return true;
}

bool ArenaSurface::Send(const Surface& buffer, const ArenaLayout& layout, const Backdrop& backdrop,
                        const std::vector<PixelBox>& boxes) {
  QRegion region;
  for (const PixelBox& box : boxes)
    region += QRect(box.x0, box.y0, box.x1 - box.x0, box.y1 - box.y0);
  // The paint device may be used only between beginPaint and endPaint, so the refusal below has to
  // end the paint too.
  store_.beginPaint(region);
  QPaintDevice* device = store_.paintDevice();
  auto* image = device->devType() == QInternal::Image ? static_cast<QImage*>(device) : nullptr;
  if (image == nullptr || !HoldsOpaquePixels(*image)) {
    store_.endPaint();
    return false;
  }
  auto* const pixels = reinterpret_cast<uint32_t*>(image->bits());
  // Rows are stepped in pixels, not bytes, and by the image's own row length, which may exceed its
  // width.
  const auto stride = static_cast<size_t>(image->bytesPerLine()) / sizeof(uint32_t);
  const PixelBox inside{0, 0, image->width(), image->height()};
  for (const PixelBox& box : boxes) {
    // Clipping keeps the writes inside the image's memory.
    const PixelBox part = Clipped(box, inside);
    if (part.Empty()) continue;
    // Output starts at the part's top left pixel: with a stride of 320, (3, 2) is at 2 * 320 + 3 =
    // 643.
    RenderZoomed(buffer, layout, backdrop, part,
                 pixels + static_cast<size_t>(part.y0) * stride + static_cast<size_t>(part.x0),
                 stride);
  }
  store_.endPaint();
  store_.flush(region);
  return true;
}

void ArenaSurface::exposeEvent(QExposeEvent*) {
  // Expose events also come when the window gets hidden, and may come before Cover has given the
  // store a size.
  if (isExposed() && !store_.size().isEmpty()) store_.flush(QRect(QPoint(0, 0), store_.size()));
}

}  // namespace platform
