// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The numeric rules the whole game shares: coordinates rounded to pixels with
// halves going to the even neighbour, comparisons made in single precision,
// counters that refuse to overflow, the way numbers are written out, and
// whole numbers read from files and command lines.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "platform/Numbers.h"
#include "platform/WholeNumber.h"

namespace {

struct RoundCase {
  double value;
  int32_t expected;
};

TEST(Round, HalvesGoToTheEvenNeighbour) {
  const std::vector<RoundCase> cases = {
      {2.5, 2},       {3.5, 4},
      {-2.5, -2},     {-3.5, -4},
      {0.5, 0},       {-0.5, 0},
      {1.5, 2},       {127.5, 128},
      {126.5, 126},   {2.4999999, 2},
      {2.5000001, 3}, {-2.5000001, -3},
      {173.0, 173},   {0.49999999999999994, 0},
  };
  for (const RoundCase& c : cases) EXPECT_EQ(num::Round(c.value), c.expected) << c.value;
}

TEST(Round, FarValuesAndNaNStayInRange) {
  // A head far outside the arena or a broken value must not make a pixel
  // coordinate that wraps into the buffer.
  constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
  constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
  EXPECT_EQ(num::Round(1e12), kMax);
  EXPECT_EQ(num::Round(-1e12), kMin);
  EXPECT_EQ(num::Round(std::numeric_limits<double>::infinity()), kMax);
  EXPECT_EQ(num::Round(std::nan("")), kMin);
}

TEST(Round, AgreesWithTheLibraryAcrossTheWholeRangeOfCoordinates) {
  // Halves and their neighbours at every scale, up to where the quick path
  // hands over to the library, and beyond.
  std::vector<double> values;
  for (double scale = 1; scale < 4e9; scale *= 3.7)
    for (double v : {scale + 0.5, scale - 0.5, scale + 0.49999999999999994, scale + 1.5})
      for (double sign : {1.0, -1.0}) {
        values.push_back(sign * v);
        values.push_back(std::nextafter(sign * v, 0.0));
        values.push_back(std::nextafter(sign * v, sign * 1e300));
      }
  for (double edge : {1e9, 999999999.5, 999999998.5, 2147483647.5, 2147483646.5})
    for (double sign : {1.0, -1.0}) values.push_back(sign * edge);
  for (double v : values) {
    const double r = std::nearbyint(v);
    const int32_t expected = r >= 2147483647.0    ? std::numeric_limits<int32_t>::max()
                             : r <= -2147483648.0 ? std::numeric_limits<int32_t>::min()
                                                  : static_cast<int32_t>(r);
    EXPECT_EQ(num::Round(v), expected) << std::hexfloat << v;
  }
}

struct CompareCase {
  double a;
  double b;
  bool less;
  bool lessEq;
  bool greaterEq;
};

TEST(SingleCompare, RoundsBothSidesToSinglePrecisionFirst) {
  const std::vector<CompareCase> cases = {
      // Different doubles that are the same single-precision number.
      {208.99999999, 209.0, false, true, true},
      {209.0, 209.00000001, false, true, true},
      {1.0, 1.0 + 1e-9, false, true, true},
      // Apart even in single precision.
      {208.99, 209.0, true, true, false},
      {209.01, 209.0, false, false, true},
      {-5.0, 5.0, true, true, false},
  };
  for (const CompareCase& c : cases) {
    EXPECT_EQ(num::LessF(c.a, c.b), c.less) << c.a << " < " << c.b;
    EXPECT_EQ(num::LessEqF(c.a, c.b), c.lessEq) << c.a << " <= " << c.b;
    EXPECT_EQ(num::GreaterEqF(c.a, c.b), c.greaterEq) << c.a << " >= " << c.b;
  }
}

struct Add16Case {
  int16_t value;
  int32_t delta;
  int16_t expected;
};

TEST(Add16, RefusesAnIncreaseThatLeavesSixteenBits) {
  const std::vector<Add16Case> cases = {
      {40, 35, 75},          {32760, 7, 32767},  // reaches the top exactly
      {32760, 8, 32760},      // one more would overflow: the counter keeps its value
      {15000, 20000, 15000},  // Survival's growth raised by far too much
      {-32768, -1, -32768},  {-32760, -8, -32768}, {10, -20, -10},
  };
  for (const Add16Case& c : cases)
    EXPECT_EQ(num::Add16(c.value, c.delta), c.expected) << c.value << " + " << c.delta;
}

struct Checked32Case {
  int32_t a;
  int32_t b;
  std::optional<int32_t> expected;
};

TEST(Checked32, ProductsAndSumsThatDoNotFitGiveNothing) {
  constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
  constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
  const std::vector<Checked32Case> products = {
      {18, 3, 54},
      {-7, -2, 14},
      {1073741823, 2, 2147483646},
      {1073741824, 2, std::nullopt},
      {kMin, -1, std::nullopt},
      {kMin, 1, kMin},
      {429496730, 5, std::nullopt},
      {-1073741824, 2, kMin},
  };
  for (const Checked32Case& c : products)
    EXPECT_EQ(num::Mul32(c.a, c.b), c.expected) << c.a << " * " << c.b;

  const std::vector<Checked32Case> sums = {
      {kMax - 1, 1, kMax}, {kMax, 1, std::nullopt}, {kMin, -1, std::nullopt}, {-5, 3, -2}};
  for (const Checked32Case& c : sums)
    EXPECT_EQ(num::Add32(c.a, c.b), c.expected) << c.a << " + " << c.b;
}

struct WholeCase {
  const char* text;
  std::optional<int32_t> expected;
};

// The files' and command lines' numbers, here in a range of -5 to 10: only
// plain decimal digits, after a minus at most, make a number.
TEST(WholeNumber, IsTheWholeTextOrNothing) {
  const std::vector<WholeCase> cases = {
      {"7", 7},
      {"-5", -5},
      {"10", 10},
      {"007", 7},
      {"11", std::nullopt},
      {"-6", std::nullopt},
      {"", std::nullopt},
      {"-", std::nullopt},
      {"+3", std::nullopt},
      {" 3", std::nullopt},
      {"3 ", std::nullopt},
      {"3x", std::nullopt},
      {"0x1", std::nullopt},
      {"1e1", std::nullopt},
      {"4294967303", std::nullopt},
  };
  for (const WholeCase& c : cases) {
    EXPECT_EQ(num::WholeNumberIn<int32_t>(c.text, -5, 10), c.expected) << '"' << c.text << '"';
    if (c.expected) {
      EXPECT_EQ(num::WholeNumber<int32_t>(c.text), c.expected) << c.text;
    }
  }
  EXPECT_EQ(num::WholeNumber<int32_t>("4294967303"), std::nullopt) << "past 32 bits";
  EXPECT_EQ(num::WholeNumber<int64_t>("4294967303"), 4294967303);
}

struct FormatCase {
  double value;
  std::string asDouble;
  std::string asSingle;
};

TEST(Format, ShortestFormWithoutTrailingZeros) {
  const std::vector<FormatCase> cases = {
      {132, "132", "132"},
      {0, "0", "0"},
      {2.5, "2.5", "2.5"},
      {-17, "-17", "-17"},
      {0.1 + 0.2, "0.3", "0.3"},  // 15 and 7 digits hide the last bits
      {1.0 / 3.0, "0.333333333333333", "0.3333333"},
  };
  for (const FormatCase& c : cases) {
    EXPECT_EQ(num::FormatDouble(c.value), c.asDouble) << c.value;
    EXPECT_EQ(num::FormatSingle(static_cast<float>(c.value)), c.asSingle) << c.value;
  }
}

}  // namespace
