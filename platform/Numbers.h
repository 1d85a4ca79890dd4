// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The numeric rules every part of the game shares: how coordinates become
// pixels, where single precision is used for a comparison, and how the
// 16-bit and 32-bit counters of the game refuse to overflow.

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

namespace num {

// The steering constant, written with 15 significant digits on purpose:
// the worm's turning follows this value, not the exact constant.
inline constexpr double kPi = 3.14159265358979;

// Nearest whole number, halves to the even neighbour (2.5 -> 2, 3.5 -> 4).
inline int32_t Round(double v) {
  // Adding 1.5 * 2^52 leaves no bits below the units, so the sum is rounded
  // to a whole number in the default mode, to nearest with ties to even; taking
  // it away again is exact. Much quicker than nearbyint, which must also keep
  // the inexact flag as it was, and it rounds every point the worm draws.
  constexpr double kShift = 6755399441055744.0;
  constexpr double kShiftedRange = 1e9;  // well inside both the shift's and int32's reach
  if (v > -kShiftedRange && v < kShiftedRange) return static_cast<int32_t>((v + kShift) - kShift);
  const double r = std::nearbyint(v);  // default rounding mode is to nearest, ties to even
  if (!(r >= std::numeric_limits<int32_t>::min()))  // NaN or far below
    return std::numeric_limits<int32_t>::min();
  if (r > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(r);
}

// Comparisons made after rounding both sides to single precision.
inline bool LessF(double a, double b) {
  return static_cast<float>(a) < static_cast<float>(b);
}
inline bool LessEqF(double a, double b) {
  return static_cast<float>(a) <= static_cast<float>(b);
}
inline bool GreaterEqF(double a, double b) {
  return static_cast<float>(a) >= static_cast<float>(b);
}

// A 16-bit counter raised by delta; an increase that would leave the 16-bit
// range is not made and the counter keeps its value.
inline int16_t Add16(int16_t value, int32_t delta) {
  const int32_t sum = static_cast<int32_t>(value) + delta;
  if (sum > std::numeric_limits<int16_t>::max() || sum < std::numeric_limits<int16_t>::min())
    return value;
  return static_cast<int16_t>(sum);
}

// A 32-bit signed product, or nothing when it does not fit.
inline std::optional<int32_t> Mul32(int32_t a, int32_t b) {
  const int64_t p = static_cast<int64_t>(a) * static_cast<int64_t>(b);
  if (p > std::numeric_limits<int32_t>::max() || p < std::numeric_limits<int32_t>::min())
    return std::nullopt;
  return static_cast<int32_t>(p);
}

// A 32-bit signed sum, or nothing when it does not fit.
inline std::optional<int32_t> Add32(int32_t a, int32_t b) {
  const int64_t s = static_cast<int64_t>(a) + static_cast<int64_t>(b);
  if (s > std::numeric_limits<int32_t>::max() || s < std::numeric_limits<int32_t>::min())
    return std::nullopt;
  return static_cast<int32_t>(s);
}

}  // namespace num

#include <cstdio>
#include <string>

namespace num {

// Shortest decimal form of a double with at most 15 significant digits:
// no trailing zeros, no decimal point when whole ("132", "2.5").
inline std::string FormatDouble(double v) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.15g", v);
  return buf;
}

// The same for a single-precision value, at most 7 significant digits.
inline std::string FormatSingle(float v) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.7g", static_cast<double>(v));
  return buf;
}

}  // namespace num
