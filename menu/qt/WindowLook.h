// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// What the menu and help windows share of their look: the program's window
// fonts, a white background and text colours.

#include <QColor>
#include <QPalette>
#include <QWidget>

#include "platform/qt/WindowFonts.h"

namespace ui {

using platform::kArial;
using platform::kArialBlack;
using platform::kPixels12Point;
using platform::kPixels26Point;
using platform::kPixels8Point;
using platform::kSansSerif;
using platform::PixelFont;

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
