#pragma once
// What the menu and help windows share of their look: fonts sized in pixels
// (the windows are laid out in pixels), a white background and text colours.

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QStringList>
#include <QWidget>

namespace ui {

// The fonts the windows were drawn with, each followed by the nearest one
// this machine is sure to have: Liberation Sans has the widths of Arial, and
// is also the closest to the old MS Sans Serif. No font has the widths of
// Arial Black; its title falls back to the heaviest Liberation Sans.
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

inline void PaintWhite(QWidget& widget) {
  QPalette palette = widget.palette();
  palette.setColor(QPalette::Window, Qt::white);
  widget.setPalette(palette);
  widget.setAutoFillBackground(true);
}

inline void SetTextColour(QWidget& widget, const QColor& colour) {
  QPalette palette = widget.palette();
  palette.setColor(QPalette::WindowText, colour);
  widget.setPalette(palette);
}

}  // namespace ui
