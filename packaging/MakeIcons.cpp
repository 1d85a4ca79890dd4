// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

// make-icons FOLDER ID: draws the program's icon into the hicolor theme under
// FOLDER, as FOLDER/hicolor/NxN/apps/ID.png at every launcher size and
// FOLDER/hicolor/scalable/apps/ID.svg, from the code that draws the window
// icon, so the launcher shows the same picture as the windows.

#include <QDir>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QString>
#include <QSvgGenerator>
#include <cstdio>

#include "menu/qt/ProgramIcon.h"

namespace {

constexpr int kSizes[] = {16, 24, 32, 48, 64, 128, 256};
// The picture the SVG holds is drawn at the largest size, with every detail.
constexpr int kScalableSize = 256;

int Fail(const QString& message) {
  std::fprintf(stderr, "make-icons: %s\n", qPrintable(message));
  return 1;
}

QString AppsFolder(const QString& root, const QString& theme) {
  return root + "/hicolor/" + theme + "/apps";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return Fail("usage: make-icons FOLDER ID");
  const QString root = QString::fromLocal8Bit(argv[1]);
  const QString id = QString::fromLocal8Bit(argv[2]);

  for (const int size : kSizes) {
    const QString folder = AppsFolder(root, QStringLiteral("%1x%1").arg(size));
    if (!QDir().mkpath(folder)) return Fail("cannot make " + folder);
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
      QPainter painter(&image);
      ui::PaintProgramIcon(painter, size);
    }
    const QString file = folder + "/" + id + ".png";
    if (!image.save(file, "PNG")) return Fail("cannot write " + file);
  }

  const QString folder = AppsFolder(root, QStringLiteral("scalable"));
  if (!QDir().mkpath(folder)) return Fail("cannot make " + folder);
  const QString file = folder + "/" + id + ".svg";
  QSvgGenerator svg;
  svg.setFileName(file);
  svg.setSize(QSize(kScalableSize, kScalableSize));
  svg.setViewBox(QRect(0, 0, kScalableSize, kScalableSize));
  svg.setTitle(QStringLiteral("Vortlebee"));
  svg.setDescription(QStringLiteral("A worm curled around an apple"));
  QPainter painter;
  if (!painter.begin(&svg)) return Fail("cannot write " + file);
  // The picture holds no text, but every group of the SVG states the font;
  // without an application the default font has no size to state.
  QFont font(QStringLiteral("sans-serif"));
  font.setPointSize(12);
  painter.setFont(font);
  ui::PaintProgramIcon(painter, kScalableSize);
  if (!painter.end()) return Fail("cannot write " + file);
  return 0;
}
