// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The fonts the program's windows were laid out with, sized in pixels (the
// windows are laid out in pixels), each mapped to the nearest font this
// machine is sure to have.

#include <QFont>
#include <QStringList>

namespace platform {

// Each font is followed by its stand-in: Liberation Sans has the widths of
// Arial, and is also the closest to the old MS Sans Serif. No font has the
// widths of Arial Black; its title falls back to the heaviest Liberation Sans.
inline const QStringList kSansSerif{QStringLiteral("MS Sans Serif"),
                                    QStringLiteral("Liberation Sans")};
inline const QStringList kArial{QStringLiteral("Arial"), QStringLiteral("Liberation Sans")};
inline const QStringList kArialBlack{QStringLiteral("Arial Black"),
                                     QStringLiteral("Liberation Sans")};

// Font sizes in points at 96 dots per inch, as pixels.
inline constexpr int kPixels8Point = 11;   // 8.25 pt
inline constexpr int kPixels12Point = 16;  // 12 pt
inline constexpr int kPixels26Point = 35;  // 26.25 pt

inline QFont PixelFont(const QStringList& families, int pixels, QFont::Weight weight) {
  QFont font;
  font.setFamilies(families);
  font.setPixelSize(pixels);
  font.setWeight(weight);
  font.setStyleHint(QFont::SansSerif);
  return font;
}

// What a label shows its caption in unless it names a font of its own:
// MS Sans Serif 8 pt, whatever the desktop's font. Liberation Sans runs a
// little wider than the font the windows were laid out in; slightly closer
// lettering keeps each caption inside its box and clear of its neighbour.
inline QFont DefaultLabelFont() {
  QFont font = PixelFont(kSansSerif, kPixels8Point, QFont::Normal);
  font.setLetterSpacing(QFont::AbsoluteSpacing, -0.25);
  return font;
}

}  // namespace platform
