// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// A whole number written in decimal, read from a line of a file or a command
// line: the whole text must be the number, or there is none.

#include <charconv>
#include <optional>
#include <string_view>

namespace num {

// Nothing unless the whole text is decimal digits, after a minus at most,
// of a value that fits T.
template <typename T>
std::optional<T> WholeNumber(std::string_view text) {
  T value{};
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (ec != std::errc() || ptr != end) return std::nullopt;
  return value;
}

// The same, and nothing unless the value lies from low to high.
template <typename T>
std::optional<T> WholeNumberIn(std::string_view text, T low, T high) {
  const std::optional<T> value = WholeNumber<T>(text);
  if (!value || *value < low || *value > high) return std::nullopt;
  return value;
}

}  // namespace num
