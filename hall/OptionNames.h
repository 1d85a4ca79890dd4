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
// "Medium speed, Large, Hard, Tight control"
std::string ChoicesText(int32_t speed, int32_t arenaSize, int32_t difficulty, int32_t control);
// 12345 as "12 345": groups of three digits apart.
std::string GroupedNumber(int64_t number);

}  // namespace game
