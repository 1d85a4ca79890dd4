// A text put together from its letters must cover exactly the pixels Qt's
// drawing of the whole text covers: the score's pixels take part in
// collisions. Scores, words with pairs fonts kern or join, and the edge
// cases, in the game's font and a few others.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/TextShapes.h"

namespace {

using platform::Composed;
using platform::DrawingFont;
using platform::LayOut;
using platform::TextShape;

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

TEST(TextShapes, PutTogetherTheyCoverWhatQtDrawsOfTheWholeText) {
  for (const DrawingFont& font : Fonts()) {
    int composed = 0;
    for (const std::string& text : Texts()) {
      const std::optional<TextShape> fast = Composed(text, font);
      if (!fast) continue;
      ++composed;
      const TextShape whole = LayOut(text, font);
      ASSERT_EQ(fast->offsets, whole.offsets) << Describe(font, text);
      EXPECT_EQ(fast->text, text);
    }
    // Without this the comparison above could pass by composing nothing.
    EXPECT_GT(composed, 100) << Describe(font, "") << " composed too few texts";
  }
}

TEST(TextShapes, TheGameFontsScoresAreComposed) {
  for (const std::string text : {"Score: 0", "Score: 54", "Score: 1234567", "Score: -90"})
    EXPECT_TRUE(Composed(text, kGameFont).has_value()) << text;
}

TEST(TextShapes, TextsOutsideThePrintableLettersAreLaidOutWhole) {
  for (const std::string& text :
       std::vector<std::string>{"a\tb", "caf\xe9", std::string("a\0b", 3)})
    EXPECT_FALSE(Composed(text, kGameFont).has_value()) << text;
}

TEST(TextShapes, TheRecentTextsGiveTheirShapeAgain) {
  const std::vector<std::string> texts = {"Score: 1", "Score: 11", "Score: 2", "Score: 1"};
  for (const std::string& text : texts) {
    const TextShape& shape = platform::ShapeOf(text, kGameFont);
    EXPECT_EQ(shape.text, text);
    EXPECT_EQ(shape.offsets, LayOut(text, kGameFont).offsets) << text;
  }
  const DrawingFont other{"Arial", 8.0, false};
  EXPECT_EQ(platform::ShapeOf("Score: 1", other).offsets, LayOut("Score: 1", other).offsets)
      << "a text in another font took the game font's shape";
}

}  // namespace
