// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Checks the committed arena pictures in assets/pictures against what the
// game expects of them: sizes, pure-black surrounds matching the masks, and a
// light background that repeats without a seam.

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QString>
#include <algorithm>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

namespace {

QImage Load(const std::string& name) {
  const QString path = QString(VORTLEBEE_SOURCE_DIR) + QStringLiteral("/assets/pictures/") +
                       QString::fromStdString(name);
  return QImage(path).convertToFormat(QImage::Format_RGB32);
}

bool IsBlack(QRgb p) {
  return qRed(p) == 0 && qGreen(p) == 0 && qBlue(p) == 0;
}
bool IsWhite(QRgb p) {
  return qRed(p) == 255 && qGreen(p) == 255 && qBlue(p) == 255;
}
bool IsGrey(QRgb p) {
  return qRed(p) == qGreen(p) && qGreen(p) == qBlue(p);
}

// ---------------------------------------------------------------------------

struct SizeCase {
  std::string file;
  int width;
  int height;
};

void PrintTo(const SizeCase& c, std::ostream* out) {
  *out << c.file;
}

class PictureSize : public testing::TestWithParam<SizeCase> {};

TEST_P(PictureSize, IsExact) {
  const SizeCase& c = GetParam();
  const QImage image = Load(c.file);
  ASSERT_FALSE(image.isNull()) << c.file << " is missing or unreadable";
  EXPECT_EQ(image.width(), c.width) << c.file;
  EXPECT_EQ(image.height(), c.height) << c.file;
}

INSTANTIATE_TEST_SUITE_P(
    AllPictures, PictureSize,
    testing::Values(SizeCase{"circles.png", 350, 275}, SizeCase{"dot.png", 5, 5},
                    SizeCase{"horline.png", 450, 5}, SizeCase{"vertline.png", 5, 250},
                    SizeCase{"apple0.png", 8, 7}, SizeCase{"apple1.png", 10, 8},
                    SizeCase{"apple2.png", 12, 10}, SizeCase{"apple3.png", 16, 14},
                    SizeCase{"applemask0.png", 8, 7}, SizeCase{"applemask1.png", 10, 8},
                    SizeCase{"applemask2.png", 12, 10}, SizeCase{"applemask3.png", 16, 14},
                    SizeCase{"sword.png", 10, 10}, SizeCase{"swordmask.png", 10, 10}),
    [](const testing::TestParamInfo<SizeCase>& info) {
      std::string name = info.param.file;
      name.erase(name.find('.'));
      return name;
    });

// ---------------------------------------------------------------------------

class SolidBlack : public testing::TestWithParam<std::string> {};

TEST_P(SolidBlack, EveryPixelIsPureBlack) {
  const QImage image = Load(GetParam());
  ASSERT_FALSE(image.isNull()) << GetParam();
  int offenders = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (!IsBlack(image.pixel(x, y))) ++offenders;
    }
  }
  EXPECT_EQ(offenders, 0) << GetParam();
}

INSTANTIATE_TEST_SUITE_P(Lines, SolidBlack,
                         testing::Values("dot.png", "horline.png", "vertline.png"),
                         [](const testing::TestParamInfo<std::string>& info) {
                           return info.param.substr(0, info.param.find('.'));
                         });

// ---------------------------------------------------------------------------

struct SpriteCase {
  std::string picture;
  std::string mask;
  int outlineGrey;   // darkest grey in the sprite, or -1 when not checked
  bool blackInside;  // whether pure-black pixels may appear within the shape
  bool pureRed;      // whether the body's pure red must be present
};

void PrintTo(const SpriteCase& c, std::ostream* out) {
  *out << c.picture;
}

class Sprite : public testing::TestWithParam<SpriteCase> {
 protected:
  void SetUp() override {
    picture_ = Load(GetParam().picture);
    mask_ = Load(GetParam().mask);
    ASSERT_FALSE(picture_.isNull()) << GetParam().picture;
    ASSERT_FALSE(mask_.isNull()) << GetParam().mask;
    ASSERT_EQ(picture_.size(), mask_.size());
  }
  QImage picture_;
  QImage mask_;
};

TEST_P(Sprite, MaskIsPureBlackAndWhite) {
  for (int y = 0; y < mask_.height(); ++y) {
    for (int x = 0; x < mask_.width(); ++x) {
      const QRgb m = mask_.pixel(x, y);
      EXPECT_TRUE(IsBlack(m) || IsWhite(m)) << GetParam().mask << " at " << x << "," << y;
    }
  }
}

TEST_P(Sprite, MaskMatchesPicture) {
  const SpriteCase& c = GetParam();
  int shape = 0;
  for (int y = 0; y < picture_.height(); ++y) {
    for (int x = 0; x < picture_.width(); ++x) {
      const bool inShape = IsBlack(mask_.pixel(x, y));
      const QRgb p = picture_.pixel(x, y);
      if (inShape) {
        ++shape;
        if (!c.blackInside) {
          EXPECT_FALSE(IsBlack(p)) << c.picture << " has pure black inside at " << x << "," << y;
        }
      } else {
        EXPECT_TRUE(IsBlack(p)) << c.picture << " surround not pure black at " << x << "," << y;
      }
    }
  }
  // The shape should fill a fair part of the picture but not all of it.
  const int area = picture_.width() * picture_.height();
  EXPECT_GT(shape, area / 4) << c.picture;
  EXPECT_LT(shape, area) << c.picture;
}

TEST_P(Sprite, HasItsColours) {
  const SpriteCase& c = GetParam();
  int darkestGrey = 256;
  bool red = false;
  bool light = false;
  for (int y = 0; y < picture_.height(); ++y) {
    for (int x = 0; x < picture_.width(); ++x) {
      if (!IsBlack(mask_.pixel(x, y))) continue;
      const QRgb p = picture_.pixel(x, y);
      if (IsGrey(p) && !IsBlack(p)) darkestGrey = std::min(darkestGrey, qRed(p));
      if (p == qRgb(255, 0, 0)) red = true;
      if (qRed(p) >= 200 && qGreen(p) >= 200 && qBlue(p) >= 200) light = true;
    }
  }
  if (c.outlineGrey >= 0) {
    EXPECT_EQ(darkestGrey, c.outlineGrey) << c.picture;
  }
  // Apples have a pure red body and a white highlight.
  if (c.pureRed) {
    EXPECT_TRUE(red) << c.picture << " has no pure red body";
    EXPECT_TRUE(light) << c.picture << " has no highlight";
  }
}

INSTANTIATE_TEST_SUITE_P(
    ApplesAndDagger, Sprite,
    testing::Values(SpriteCase{"apple0.png", "applemask0.png", 5, false, true},
                    SpriteCase{"apple1.png", "applemask1.png", 32, false, true},
                    SpriteCase{"apple2.png", "applemask2.png", 10, false, true},
                    SpriteCase{"apple3.png", "applemask3.png", 7, false, true},
                    SpriteCase{"sword.png", "swordmask.png", -1, true, false}),
    [](const testing::TestParamInfo<SpriteCase>& info) {
      return info.param.picture.substr(0, info.param.picture.find('.'));
    });

TEST(Dagger, PointsDownWithGreenGripAndRedGuard) {
  const QImage sword = Load("sword.png");
  ASSERT_FALSE(sword.isNull());
  // Rows that hold any dagger pixel, and the widest row.
  auto rowWidth = [&](int y) {
    int n = 0;
    for (int x = 0; x < sword.width(); ++x) n += IsBlack(sword.pixel(x, y)) ? 0 : 1;
    return n;
  };
  int widest = 0;
  for (int y = 1; y < sword.height(); ++y) {
    if (rowWidth(y) > rowWidth(widest)) widest = y;
  }
  // The crossguard is the widest row and sits in the upper half; below it the
  // blade narrows to a point.
  EXPECT_LT(widest, sword.height() / 2);
  int bottom = sword.height() - 1;
  while (bottom > 0 && rowWidth(bottom) == 0) --bottom;
  EXPECT_EQ(rowWidth(bottom), 1) << "blade should end in a point";
  EXPECT_GT(bottom, sword.height() * 3 / 4);

  bool greenAbove = false;
  bool redGuard = false;
  for (int x = 0; x < sword.width(); ++x) {
    for (int y = 0; y < widest; ++y) {
      const QRgb p = sword.pixel(x, y);
      if (qGreen(p) > qRed(p) && qGreen(p) > qBlue(p)) greenAbove = true;
    }
    const QRgb g = sword.pixel(x, widest);
    if (qRed(g) > 100 && qGreen(g) < 80 && qBlue(g) < 80) redGuard = true;
  }
  EXPECT_TRUE(greenAbove) << "grip should be green";
  EXPECT_TRUE(redGuard) << "crossguard should be red";

  bool paleCyan = false;
  bool darkGrey = false;
  for (int y = widest + 1; y < sword.height(); ++y) {
    for (int x = 0; x < sword.width(); ++x) {
      const QRgb p = sword.pixel(x, y);
      if (qBlue(p) >= 200 && qGreen(p) >= 200 && qRed(p) < qBlue(p)) paleCyan = true;
      const int spread =
          std::max({qRed(p), qGreen(p), qBlue(p)}) - std::min({qRed(p), qGreen(p), qBlue(p)});
      if (!IsBlack(p) && qGreen(p) < 128 && spread < 24) darkGrey = true;
    }
  }
  EXPECT_TRUE(paleCyan) << "blade should have a pale cyan side";
  EXPECT_TRUE(darkGrey) << "blade should have a dark grey side";
}

// ---------------------------------------------------------------------------

class Background : public testing::Test {
 protected:
  void SetUp() override {
    circles_ = Load("circles.png");
    ASSERT_FALSE(circles_.isNull());
  }
  QImage circles_;
};

TEST_F(Background, IsLightWithoutBlack) {
  int black = 0;
  int darkest = 255;
  for (int y = 0; y < circles_.height(); ++y) {
    for (int x = 0; x < circles_.width(); ++x) {
      const QRgb p = circles_.pixel(x, y);
      if (IsBlack(p)) ++black;
      darkest = std::min(darkest, qGray(p));
    }
  }
  EXPECT_EQ(black, 0);
  // The worm is drawn in black on top of this; it has to stand out everywhere.
  EXPECT_GE(darkest, 128);
}

TEST_F(Background, HasPaleRedCircles) {
  int reddish = 0;
  for (int y = 0; y < circles_.height(); ++y) {
    for (int x = 0; x < circles_.width(); ++x) {
      const QRgb p = circles_.pixel(x, y);
      if (qRed(p) >= qGreen(p) + 16 && qRed(p) >= qBlue(p) + 8) ++reddish;
    }
  }
  EXPECT_GT(reddish, circles_.width() * circles_.height() / 20);
}

// Sum of channel differences between two pixels.
long PixelDifference(QRgb p, QRgb q) {
  return std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) +
         std::abs(qBlue(p) - qBlue(q));
}

// The same summed down column a and column b.
long ColumnDifference(const QImage& image, int a, int b) {
  long sum = 0;
  for (int y = 0; y < image.height(); ++y)
    sum += PixelDifference(image.pixel(a, y), image.pixel(b, y));
  return sum;
}

long RowDifference(const QImage& image, int a, int b) {
  long sum = 0;
  for (int x = 0; x < image.width(); ++x)
    sum += PixelDifference(image.pixel(x, a), image.pixel(x, b));
  return sum;
}

// Tiling seamlessly means the last column continues into the first one (and
// the last row into the first) just like neighbouring columns continue inside
// the picture. Columns drift apart quickly with distance, so the jump across
// the wrap is compared with the mean jump to the next column and to the one
// after that: it has to be closer to the former.
struct SeamReport {
  long seam = 0;
  double meanNext = 0;    // mean difference of inner columns one apart
  double meanSecond = 0;  // ... and two apart
  bool Seamless() const { return seam <= (meanNext + meanSecond) / 2; }
};

template <typename Difference>
SeamReport MeasureSeam(int length, Difference difference) {
  SeamReport r;
  r.seam = difference(length - 1, 0);
  long next = 0;
  long second = 0;
  for (int i = 0; i + 1 < length; ++i) next += difference(i, i + 1);
  for (int i = 0; i + 2 < length; ++i) second += difference(i, i + 2);
  r.meanNext = double(next) / (length - 1);
  r.meanSecond = double(second) / (length - 2);
  return r;
}

SeamReport HorizontalSeam(const QImage& image) {
  return MeasureSeam(image.width(), [&](int a, int b) { return ColumnDifference(image, a, b); });
}

SeamReport VerticalSeam(const QImage& image) {
  return MeasureSeam(image.height(), [&](int a, int b) { return RowDifference(image, a, b); });
}

std::ostream& operator<<(std::ostream& out, const SeamReport& r) {
  return out << "seam " << r.seam << ", neighbours " << r.meanNext << ", two apart "
             << r.meanSecond;
}

TEST_F(Background, TilesSeamlessly) {
  const SeamReport across = HorizontalSeam(circles_);
  EXPECT_TRUE(across.Seamless()) << "right edge to left edge: " << across;
  const SeamReport down = VerticalSeam(circles_);
  EXPECT_TRUE(down.Seamless()) << "bottom edge to top edge: " << down;
}

// The measure above must actually notice a seam: cutting the picture short
// breaks the repeat, and that has to show.
TEST_F(Background, SeamMeasureNoticesABrokenRepeat) {
  const QImage narrower = circles_.copy(0, 0, circles_.width() - 40, circles_.height());
  const SeamReport across = HorizontalSeam(narrower);
  EXPECT_FALSE(across.Seamless()) << across;
  const QImage shorter = circles_.copy(0, 0, circles_.width(), circles_.height() - 40);
  const SeamReport down = VerticalSeam(shorter);
  EXPECT_FALSE(down.Seamless()) << down;
}

}  // namespace
