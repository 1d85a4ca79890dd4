// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The program's icon, the same on every window: a dark worm curled around a
// red apple, drawn in code at 16, 32, 48 and 64 pixels. The launcher's icons
// of an installed copy are drawn by the same code at build time.

#include <QIcon>
#include <QPainter>
#include <QPixmap>

namespace ui {

// Draws the icon into the square from (0, 0) to (size, size); below 32
// pixels the worm is plain and has no eye.
void PaintProgramIcon(QPainter& painter, int size);

QPixmap ProgramIconPixmap(int size);
QIcon ProgramIcon();

}  // namespace ui
