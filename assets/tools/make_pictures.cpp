// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Regenerate the arena's pictures with: make-pictures assets/pictures
//
// Draws every bitmap the arena uses and writes them as RGB PNG files. The output
// is deterministic: running it again produces the same files.

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPen>
#include <QRadialGradient>
#include <QString>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int kCirclesWidth = 350;
constexpr int kCirclesHeight = 275;

// Small fixed-seed generator so the background never changes between runs.
class Lcg {
 public:
  explicit Lcg(std::uint32_t seed) : state_(seed) {}
  std::uint32_t Next() {
    state_ = state_ * 1664525u + 1013904223u;
    return state_ >> 8;
  }
  // Uniform in [lo, hi).
  double Range(double lo, double hi) { return lo + (hi - lo) * (Next() % 100000) / 100000.0; }

 private:
  std::uint32_t state_;
};

bool Save(const QImage& image, const QString& dir, const char* name) {
  const QString path = dir + QStringLiteral("/") + QString::fromLatin1(name);
  if (!image.convertToFormat(QImage::Format_RGB888).save(path, "PNG")) {
    std::fprintf(stderr, "make-pictures: cannot write %s\n", qPrintable(path));
    return false;
  }
  return true;
}

QImage Solid(int width, int height, QColor colour) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(colour);
  return image;
}

// One circle of the background; either a ring or a soft disc, possibly with
// a few fainter ripples around it.
struct Circle {
  double x;
  double y;
  double radius;
  bool disc;
  int ripples;
  QColor colour;
};

void DrawCircle(QPainter& painter, const Circle& c, double x, double y) {
  if (c.disc) {
    QRadialGradient gradient(x, y, c.radius);
    QColor centre = c.colour;
    centre.setAlpha(70);
    QColor middle = c.colour;
    middle.setAlpha(45);
    QColor edge = c.colour;
    edge.setAlpha(0);
    gradient.setColorAt(0.0, centre);
    gradient.setColorAt(0.6, middle);
    gradient.setColorAt(1.0, edge);
    painter.setPen(Qt::NoPen);
    painter.setBrush(gradient);
    painter.drawEllipse(QPointF(x, y), c.radius, c.radius);
    return;
  }
  painter.setBrush(Qt::NoBrush);
  for (int i = 0; i <= c.ripples; ++i) {
    QColor colour = c.colour;
    colour.setAlpha(150 - 40 * i);
    painter.setPen(QPen(colour, i == 0 ? 2.0 : 1.2));
    const double r = c.radius + 6.0 * i;
    painter.drawEllipse(QPointF(x, y), r, r);
  }
}

// White with pale red rings and soft discs. Every circle is also drawn at its
// copies one tile to each side, so whatever leaves one edge comes back in on
// the opposite edge and the picture repeats without a seam.
QImage Circles() {
  QImage image = Solid(kCirclesWidth, kCirclesHeight, Qt::white);
  const QColor palette[] = {QColor(238, 120, 120), QColor(242, 140, 160), QColor(235, 150, 140),
                            QColor(245, 130, 140), QColor(240, 160, 175)};
  Lcg random(20240611u);
  std::vector<Circle> circles;
  // One circle per cell of a coarse grid, jittered, keeps them evenly spread.
  constexpr int kColumns = 5;
  constexpr int kRows = 4;
  const double cellW = double(kCirclesWidth) / kColumns;
  const double cellH = double(kCirclesHeight) / kRows;
  for (int row = 0; row < kRows; ++row) {
    for (int column = 0; column < kColumns; ++column) {
      Circle c;
      c.x = (column + random.Range(0.15, 0.85)) * cellW;
      c.y = (row + random.Range(0.15, 0.85)) * cellH;
      c.disc = random.Next() % 3 == 0;
      c.radius = c.disc ? random.Range(22.0, 40.0) : random.Range(8.0, 30.0);
      c.ripples = c.disc ? 0 : int(random.Next() % 3);
      c.colour = palette[random.Next() % std::size(palette)];
      circles.push_back(c);
    }
  }
  // A few small rings scattered freely in between.
  for (int i = 0; i < 12; ++i) {
    Circle c;
    c.x = random.Range(0.0, kCirclesWidth);
    c.y = random.Range(0.0, kCirclesHeight);
    c.disc = false;
    c.radius = random.Range(3.0, 7.0);
    c.ripples = 0;
    c.colour = palette[random.Next() % std::size(palette)];
    circles.push_back(c);
  }

  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing, true);
  // Discs first so the rings sit on top of them.
  for (int pass = 0; pass < 2; ++pass) {
    for (const Circle& c : circles) {
      if (c.disc != (pass == 0)) continue;
      for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
          DrawCircle(painter, c, c.x + dx * kCirclesWidth, c.y + dy * kCirclesHeight);
        }
      }
    }
  }
  painter.end();
  return image;
}

// Small sprites are drawn by hand, one character per pixel. '.' is the
// surround, which stays pure black; every other character must be listed in
// the colour table.
QImage FromRows(int width, int height, const std::vector<std::string>& rows,
                const std::map<char, QColor>& colours) {
  QImage image = Solid(width, height, Qt::black);
  if (int(rows.size()) != height) {
    std::fprintf(stderr, "make-pictures: sprite has %zu rows, wants %d\n", rows.size(), height);
    std::exit(1);
  }
  for (int y = 0; y < height; ++y) {
    if (int(rows[y].size()) != width) {
      std::fprintf(stderr, "make-pictures: sprite row %d is %zu wide, wants %d\n", y,
                   rows[y].size(), width);
      std::exit(1);
    }
    for (int x = 0; x < width; ++x) {
      const char key = rows[y][x];
      if (key == '.') continue;
      const auto found = colours.find(key);
      if (found == colours.end()) {
        std::fprintf(stderr, "make-pictures: unknown pixel '%c'\n", key);
        std::exit(1);
      }
      image.setPixelColor(x, y, found->second);
    }
  }
  return image;
}

// White wherever the picture is pure black, black wherever it is not.
QImage MaskOf(const QImage& picture) {
  QImage mask = Solid(picture.width(), picture.height(), Qt::white);
  for (int y = 0; y < picture.height(); ++y) {
    for (int x = 0; x < picture.width(); ++x) {
      if ((picture.pixel(x, y) & 0xffffffu) != 0) mask.setPixel(x, y, qRgb(0, 0, 0));
    }
  }
  return mask;
}

struct Apple {
  int width;
  int height;
  int outline;  // grey level of the apple's rim
  std::vector<std::string> rows;
};

// o rim, r body, w highlight, h soft edge of the highlight, s stem, g leaf,
// d the leaf's darker side.
const std::vector<Apple>& Apples() {
  static const std::vector<Apple> apples = {
      {8,
       7,
       5,
       {
           "...sg...",
           ".oosoo..",
           "orwrrro.",
           "owhrrro.",
           "orrrrro.",
           ".orrro..",
           "..ooo...",
       }},
      {10,
       8,
       32,
       {
           "....sgd...",
           ".oo.s.oo..",
           "orrooorro.",
           "orwwrrrro.",
           "orwhrrrro.",
           "orrrrrrro.",
           ".orrrrro..",
           "..ooooo...",
       }},
      {12,
       10,
       10,
       {
           ".....s.gd...",
           ".....sgg....",
           ".ooo.s.ooo..",
           "orrrooorrro.",
           "orwwhrrrrro.",
           "orwhrrrrrro.",
           "orhrrrrrrro.",
           ".orrrrrrro..",
           "..orrrrro...",
           "...ooooo....",
       }},
      {16,
       14,
       7,
       {
           ".......s.ggd....",
           ".......sggd.....",
           "..oooo.s.oooo...",
           ".orrrrooorrrro..",
           "orrwwwhrrrrrrro.",
           "orwwhrrrrrrrrro.",
           "orwhrrrrrrrrrro.",
           "orhrrrrrrrrrrro.",
           "orrrrrrrrrrrrro.",
           ".orrrrrrrrrrro..",
           ".orrrrrrrrrrro..",
           "..orrrrrrrrro...",
           "...oorrrrroo....",
           ".....ooooo......",
       }},
  };
  return apples;
}

QImage ApplePicture(const Apple& apple) {
  const std::map<char, QColor> colours = {
      {'o', QColor(apple.outline, apple.outline, apple.outline)},
      {'r', QColor(255, 0, 0)},
      {'w', QColor(255, 255, 255)},
      {'h', QColor(255, 200, 200)},
      {'s', QColor(110, 62, 24)},
      {'g', QColor(60, 170, 50)},
      {'d', QColor(25, 110, 30)},
  };
  return FromRows(apple.width, apple.height, apple.rows, colours);
}

// A dagger pointing down: green grip, red crossguard, steel blade.
QImage Sword() {
  const std::map<char, QColor> colours = {
      {'p', QColor(40, 120, 50)},    // pommel
      {'g', QColor(20, 90, 30)},     // grip
      {'x', QColor(230, 30, 30)},    // crossguard
      {'k', QColor(150, 10, 10)},    // crossguard ends
      {'d', QColor(80, 84, 90)},     // blade, shaded side
      {'c', QColor(175, 240, 245)},  // blade, lit side
  };
  return FromRows(10, 10,
                  {
                      "....pp....",
                      "....gg....",
                      "....gg....",
                      ".kxxxxxxk.",
                      "...dccd...",
                      "...dccd...",
                      "...dccd...",
                      "...dccd...",
                      "....dc....",
                      "....d.....",
                  },
                  colours);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make-pictures OUTDIR\n");
    return 2;
  }
  const QString dir = QString::fromLocal8Bit(argv[1]);
  bool ok = Save(Circles(), dir, "circles.png");
  ok = Save(Solid(5, 5, Qt::black), dir, "dot.png") && ok;
  ok = Save(Solid(450, 5, Qt::black), dir, "horline.png") && ok;
  ok = Save(Solid(5, 250, Qt::black), dir, "vertline.png") && ok;
  const std::vector<Apple>& apples = Apples();
  for (std::size_t i = 0; i < apples.size(); ++i) {
    const QImage picture = ApplePicture(apples[i]);
    const std::string name = "apple" + std::to_string(i) + ".png";
    const std::string maskName = "applemask" + std::to_string(i) + ".png";
    ok = Save(picture, dir, name.c_str()) && ok;
    ok = Save(MaskOf(picture), dir, maskName.c_str()) && ok;
  }
  const QImage sword = Sword();
  ok = Save(sword, dir, "sword.png") && ok;
  ok = Save(MaskOf(sword), dir, "swordmask.png") && ok;
  return ok ? 0 : 1;
}
