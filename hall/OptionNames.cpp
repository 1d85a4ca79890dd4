// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "hall/OptionNames.h"

#include <array>

namespace game {

namespace {

// An index outside the table gives an empty string. The check for negative numbers comes first, as
// the cast to an unsigned type would turn -1 into a huge position. N comes from the array itself,
// so the bound follows a table that grows.
template <std::size_t N>
std::string NameIn(const std::array<const char*, N>& names, int32_t index) {
  return index >= 0 && static_cast<std::size_t>(index) < N ? names[static_cast<std::size_t>(index)]
                                                           : "";
}

// A name's position is the number that stands for it: 3 gives "The Diet of Worms". Reordering a
// table would rename the choices of games already kept.
constexpr std::array<const char*, 6> kTypes{"Standard",          "Endless",     "Shrinking",
                                            "The Diet of Worms", "Daggar Drop", "Survival"};
constexpr std::array<const char*, 4> kSpeeds{"Slow", "Medium", "Fast", "Very Fast"};
constexpr std::array<const char*, 3> kSizes{"Small", "Medium", "Large"};
constexpr std::array<const char*, 3> kDifficulties{"Easy", "Medium", "Hard"};
constexpr std::array<const char*, 4> kControls{"Loose", "Medium", "Tight", "Super Glued"};

}  // namespace

std::string GameTypeName(int32_t gameType) {
  return NameIn(kTypes, gameType);
}

std::string SpeedName(int32_t speed) {
  return NameIn(kSpeeds, speed);
}

std::string SizeName(int32_t arenaSize) {
  return NameIn(kSizes, arenaSize);
}

std::string DifficultyName(int32_t difficulty) {
  return NameIn(kDifficulties, difficulty);
}

std::string ControlName(int32_t control) {
  return NameIn(kControls, control);
}

std::string MultiplierText(int32_t multiplier) {
  return "\u00d7" + std::to_string(multiplier);
}

std::string GroupedNumber(int64_t number) {
  const std::string digits = std::to_string(number < 0 ? -number : number);
  std::string grouped;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // A space goes in wherever a multiple of three digits is left: in 12345 that is at i = 2, with
    // three to go. Without i > 0, 123456 would begin with a space. The sign is added last so that
    // it isn't counted as a digit.
    if (i > 0 && (digits.size() - i) % 3 == 0) grouped += ' ';
    grouped += digits[i];
  }
  return number < 0 ? "-" + grouped : grouped;
}

}  // namespace game
