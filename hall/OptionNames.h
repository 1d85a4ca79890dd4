// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The names the menu gives the game types and the other choices, for the
// hall of fame and the captions of kept games.

#include <cstdint>
#include <string>

namespace game {

// "Standard", "Endless", "Shrinking", "The Diet of Worms", "Daggar Drop",
// "Survival"; empty for no type.
std::string GameTypeName(int32_t gameType);
// Each menu choice by the name of its button ("Very Fast", "Large", "Hard",
// "Super Glued"); empty for no such choice.
std::string SpeedName(int32_t speed);
std::string SizeName(int32_t arenaSize);
std::string DifficultyName(int32_t difficulty);
std::string ControlName(int32_t control);
// "×2"
std::string MultiplierText(int32_t multiplier);
// 12345 as "12 345": groups of three digits apart.
std::string GroupedNumber(int64_t number);

}  // namespace game
