// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/ArenaPictures.h"

#include <QImage>
#include <QString>
#include <string>

namespace platform {

namespace {

// Decodes the arena's embedded pictures into plain pixel arrays and hands out one shared set of
// them. LoadArenaPictures runs Load on its first call; Load names each picture and picks what lies
// past its edges, and FromResource turns each name into a Picture.
Picture FromResource(const char* name, Beyond beyond) {
  const QImage image =
      QImage(QStringLiteral(":/pictures/") + QString::fromLatin1(name) + QStringLiteral(".png"))
          .convertToFormat(QImage::Format_RGB32);
  std::vector<Rgb> pixels;
  pixels.reserve(static_cast<size_t>(image.width()) * static_cast<size_t>(image.height()));
  for (int y = 0; y < image.height(); ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(image.constScanLine(y));
    // RGB32 fills the top byte with 0xff; the mask leaves 0x00RRGGBB, so pure black becomes plain
    // 0.
    for (int x = 0; x < image.width(); ++x) pixels.push_back(row[x] & 0xffffffu);
  }
  return Picture(image.width(), image.height(), std::move(pixels), beyond);
}

ArenaPictures Load() {
  ArenaPictures p;
  // Where a Shrinking arena grows past the pictures, the background repeats
  // without seams and the wall lines simply go on.
  p.picCircles = FromResource("circles", Beyond::Tile);
  p.picDot = FromResource("dot", Beyond::Nothing);
  p.picHorLine = FromResource("horline", Beyond::Extend);
  p.picVertLine = FromResource("vertline", Beyond::Extend);
  for (int k = 0; k < 4; ++k) {
    p.picApple[k] = FromResource(("apple" + std::to_string(k)).c_str(), Beyond::Nothing);
    p.picAppleM[k] = FromResource(("applemask" + std::to_string(k)).c_str(), Beyond::Nothing);
  }
  p.picSword[0] = FromResource("sword", Beyond::Nothing);
  p.picSword[1] = FromResource("swordmask", Beyond::Nothing);
  return p;
}

}  // namespace

const ArenaPictures& LoadArenaPictures() {
  // Load runs only on the first call, and the reference stays good until the program exits, so
  // callers may keep it.
  static const ArenaPictures pictures = Load();
  return pictures;
}

}  // namespace platform
