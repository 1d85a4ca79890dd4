// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

// A text's shape must cover exactly the pixels Qt's drawing of the whole text
// covers on an image of its own: the score's pixels take part in collisions.
// Scores, words with pairs fonts kern or join, and the edge cases, in the
// game's font and a few others, one after another on the one kept canvas.

#include <gtest/gtest.h>

#include <QFont>
#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <string>
#include <utility>
#include <vector>

#include "platform/TextShapes.h"
#include "tests/NamedCases.h"

namespace {

using platform::DrawingFont;
using platform::LayOut;
using platform::TextShape;
using Offsets = std::vector<std::pair<int, int>>;

const DrawingFont kGameFont{"Arial", 8.0, true};

std::vector<DrawingFont> Fonts() {
  return {
      kGameFont,
      {"Arial", 8.0, false},
      {"Arial", 13.0, true},
      {"DejaVu Sans", 8.0, false},  // kerns more pairs, "re" among them
      {"Nimbus Roman", 10.0, true},
  };
}

std::vector<std::string> Texts() {
  std::vector<std::string> texts = {"",       "7",         "S",     " ",    "j",      "W",  "AV",
                                    "To",     "Wa",        "ff",    "fi",   "ffi",    "LT", "Yo",
                                    "office", "Vortlebee", "jWgy|", "a\tb", "caf\xe9"};
  for (long long n : {0LL, 1LL, 10LL, 11LL, 111LL, 1000000LL, -1LL, -10LL, -2147483648LL, 1234567LL,
                      9876543LL, 10000000LL})
    texts.push_back("Score: " + std::to_string(n));
  for (char digit = '0'; digit <= '9'; ++digit) texts.push_back("Score: " + std::string(9, digit));
  // Every pen fraction the digits reach, and most pairs of digits; bare
  // numbers too, for fonts that kern a pair in "Score".
  for (long long n = 0; n <= 10000000; n += 9973) {
    texts.push_back("Score: " + std::to_string(n));
    texts.push_back(std::to_string(n));
  }
  return texts;
}

std::string Describe(const DrawingFont& font, const std::string& text) {
  return font.face + " " + std::to_string(font.points) + (font.bold ? " bold" : "") + ": \"" +
         text + "\"";
}

// The oracle: Qt draws the text alone, in a line box at its advance, on a
// fresh image with a wide border round the box, and the pixels it inked are
// read back from the box's corner.
Offsets DrawnAlone(const std::string& text, const DrawingFont& drawingFont) {
  constexpr int kBorder = 40;
  QFont font(QString::fromStdString(drawingFont.face));
  font.setPointSizeF(drawingFont.points);
  font.setBold(drawingFont.bold);
  font.setStyleStrategy(QFont::NoAntialias);
  const QString shown = QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
  const auto atScreenDpi = [](int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.setDotsPerMeterX(3780);  // 96 dpi
    image.setDotsPerMeterY(3780);
    image.fill(Qt::white);
    return image;
  };
  const QImage probe = atScreenDpi(1, 1);
  const QFontMetrics metrics(font, &probe);
  const QRect box(kBorder, kBorder, metrics.horizontalAdvance(shown), metrics.height());
  QImage image = atScreenDpi(box.width() + 2 * kBorder, box.height() + 2 * kBorder);
  {
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(box, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, shown);
  }
  Offsets ink;
  for (int y = 0; y < image.height(); ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < image.width(); ++x)
      if (row[x] != QColor(Qt::white).rgb()) ink.emplace_back(x - kBorder, y - kBorder);
  }
  return ink;
}

// The family fontconfig gives for the face: a test of a font needs that font
// (scripts/install-deps.sh installs them), or the metric twin that stands in
// for the game's Arial.
std::string InstalledAs(const DrawingFont& font) {
  // Qt names the foundry too, "Nimbus Roman [urw]", where it knows several.
  const QString named = QFontInfo(QFont(QString::fromStdString(font.face))).family();
  const std::string family = named.section(QStringLiteral(" ["), 0, 0).toStdString();
  return font.face == "Arial" && family == "Liberation Sans" ? font.face : family;
}

class EachFont : public testing::TestWithParam<DrawingFont> {};

TEST_P(EachFont, CoversWhatQtDrawsOfTheWholeTextAlone) {
  const DrawingFont& font = GetParam();
  const std::string family = InstalledAs(font);
  if (family != font.face)
    GTEST_SKIP() << font.face << " is not installed: fontconfig gives " << family;
  for (const std::string& text : Texts()) {
    const TextShape shape = LayOut(text, font);
    ASSERT_EQ(shape.offsets, DrawnAlone(text, font)) << Describe(font, text);
    EXPECT_EQ(shape.text, text);
  }
}

INSTANTIATE_TEST_SUITE_P(TextShapes, EachFont, testing::ValuesIn(Fonts()),
                         [](const testing::TestParamInfo<DrawingFont>& info) {
                           std::string name = info.param.face + std::to_string(info.index);
                           std::erase(name, ' ');
                           return name;
                         });

TEST(TextShapes, ASmallTextAfterALargeOneIsCutAsIfDrawnAlone) {
  // The canvas has grown for the large text; the small one must still lose
  // what a canvas of its own would have cut.
  const DrawingFont large{"Arial", 60.0, true};
  const std::string wide = "Score: " + std::string(20, '8');
  ASSERT_EQ(LayOut(wide, large).offsets, DrawnAlone(wide, large));
  for (const std::string text : {"j", "Score: 7", "W"})
    EXPECT_EQ(LayOut(text, kGameFont).offsets, DrawnAlone(text, kGameFont)) << text;
}

TEST(TextShapes, TheRecentTextsGiveTheirShapeAgain) {
  const std::vector<std::string> texts = {"Score: 1", "Score: 11", "Score: 2", "Score: 1"};
  for (const std::string& text : texts) {
    const TextShape& shape = platform::ShapeOf(text, kGameFont);
    EXPECT_EQ(shape.text, text);
    EXPECT_EQ(shape.offsets, DrawnAlone(text, kGameFont)) << text;
  }
  const DrawingFont other{"Arial", 8.0, false};
  EXPECT_EQ(platform::ShapeOf("Score: 1", other).offsets, DrawnAlone("Score: 1", other))
      << "a text in another font took the game font's shape";
}

// A score counting on is laid out ahead; what comes from there must be the
// text asked for, pixel for pixel, also where the count changes its step.
TEST(TextShapes, AScoreCountingOnGivesEachTextItsOwnShape) {
  const std::vector<std::string> texts = {"Score: 10", "Score: 11", "Score: 12", "Score: 13",
                                          "Score: 20", "Score: 27", "Score: 34", "Score: 9",
                                          "Score: 10", "Level: 11", "Score: 11"};
  for (const std::string& text : texts) {
    const TextShape& shape = platform::ShapeOf(text, kGameFont);
    EXPECT_EQ(shape.text, text);
    EXPECT_EQ(shape.offsets, DrawnAlone(text, kGameFont)) << text;
  }
}

struct AheadCase {
  const char* name;
  std::string text;
  std::string before;
  std::vector<std::string> ahead;
};

class TextsAhead : public testing::TestWithParam<AheadCase> {};

TEST_P(TextsAhead, CountOnByTheLastStep) {
  const AheadCase& c = GetParam();
  EXPECT_EQ(platform::TextsAhead(c.text, c.before, 3), c.ahead);
}

INSTANTIATE_TEST_SUITE_P(
    TextShapes, TextsAhead,
    testing::Values(
        AheadCase{"ByOne", "Score: 9", "Score: 8", {"Score: 10", "Score: 11", "Score: 12"}},
        AheadCase{
            "ByTheStepTaken", "Score: 30", "Score: 20", {"Score: 40", "Score: 50", "Score: 60"}},
        AheadCase{"ANumberAlone", "99", "98", {"100", "101", "102"}},
        AheadCase{"NotDown", "Score: 8", "Score: 9", {}},
        AheadCase{"NotTheSame", "Score: 8", "Score: 8", {}},
        AheadCase{"NotAfterAnotherBeginning", "Level: 9", "Score: 8", {}},
        AheadCase{"NotWithoutANumber", "Score: ", "Score: 8", {}},
        AheadCase{"NotBeforeTheFirst", "Score: 8", "", {}},
        AheadCase{"NotPastTheLargestNumber",
                  "9223372036854775806",
                  "9223372036854775805",
                  {"9223372036854775807"}},
        AheadCase{"NotFromANumberTooLongToRead", "Score: 99999999999999999999", "Score: 1", {}}),
    testing_support::CaseName());

}  // namespace
