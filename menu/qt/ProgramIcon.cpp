// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "menu/qt/ProgramIcon.h"

#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace ui {

namespace {

// Draws the icon back to front, apple, stem, leaf and then worm, with nearly every measure a
// fraction of the size, so one routine serves all sizes. ProgramIconPixmap runs it on a
// transparent square and ProgramIcon gathers those squares into one icon. Angles count
// anticlockwise from three o'clock; y is subtracted because it grows downwards on screen.
QPointF OnCircle(QPointF centre, double radius, double degrees) {
  const double a = degrees * std::numbers::pi / 180.0;
  return {centre.x() + radius * std::cos(a), centre.y() - radius * std::sin(a)};
}

}  // namespace

void PaintProgramIcon(QPainter& painter, int size) {
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  const double s = size;
  const QPointF centre(0.5 * s, 0.52 * s);

  // The apple, lit from the upper left.
  const double apple = 0.25 * s;
  QRadialGradient flesh(centre + QPointF(-0.35 * apple, -0.35 * apple), 1.4 * apple);
  flesh.setColorAt(0.0, QColor(255, 120, 105));
  flesh.setColorAt(0.45, QColor(220, 30, 25));
  flesh.setColorAt(1.0, QColor(140, 10, 10));
  painter.setBrush(flesh);
  painter.drawEllipse(centre, 1.05 * apple, apple);
  painter.setPen(QPen(QColor(100, 60, 20), std::max(1.0, 0.05 * s), Qt::SolidLine, Qt::RoundCap));
  painter.drawLine(centre + QPointF(0, -0.9 * apple),
                   centre + QPointF(0.12 * apple, -1.35 * apple));
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(60, 160, 50));
  // The turn and shift are for the leaf alone; without save and restore the worm would be drawn
  // askew.
  painter.save();
  painter.translate(centre + QPointF(0.45 * apple, -1.15 * apple));
  painter.rotate(-30);
  painter.drawEllipse(QPointF(0, 0), 0.38 * apple, 0.17 * apple);
  painter.restore();

  // The worm: rings from its thin tail at the upper right, clockwise round
  // the apple, to its head at the upper left.
  const double ring = 0.38 * s;
  const int rings = 96;
  const double tailAngle = 58;
  const double sweep = 296;
  for (int i = 0; i < rings; ++i) {
    // Dividing by rings - 1 brings t to exactly 1 at the last ring, so the body ends at 58 - 296 =
    // -238 degrees, where the head is reckoned below. Rings lie about 0.021 * s apart, less than
    // their radius, and so merge into one body.
    const double t = static_cast<double>(i) / (rings - 1);
    // At size 16 the tail would be 0.48 pixels in radius; the floor raises it to 0.8.
    const double radius = std::max(0.8, (0.03 + 0.045 * t) * s);
    const QColor body = ((i / 8) % 2 == 0 || size < 32) ? QColor(48, 40, 34) : QColor(70, 58, 48);
    painter.setBrush(body);
    painter.drawEllipse(OnCircle(centre, ring, tailAngle - sweep * t), radius, radius);
  }
  const QPointF head = OnCircle(centre, ring, tailAngle - sweep);
  if (size >= 32) {
    const QPointF eye = head + QPointF(0.015 * s, -0.025 * s);
    painter.setBrush(Qt::white);
    painter.drawEllipse(eye, 0.026 * s, 0.026 * s);
    painter.setBrush(Qt::black);
    painter.drawEllipse(eye + QPointF(0.006 * s, 0), 0.012 * s, 0.012 * s);
  }
}

QPixmap ProgramIconPixmap(int size) {
  QPixmap pixmap(size, size);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  PaintProgramIcon(painter, size);
  return pixmap;
}

QIcon ProgramIcon() {
  QIcon icon;
  for (const int size : {16, 32, 48, 64}) icon.addPixmap(ProgramIconPixmap(size));
  return icon;
}

}  // namespace ui
