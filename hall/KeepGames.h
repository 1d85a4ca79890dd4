// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Every game the real program finishes is kept: as the last game, and in the
// hall of fame when it is among the best.

#include "hall/GameRecorder.h"
#include "platform/Platform.h"

namespace game {

// From now on each game over the recorder hears is signed with the player's
// name and the date and kept in the settings folder; a problem is said in a
// message box.
void KeepEachGame(GameRecorder& recorder, platform::Platform& os);

}  // namespace game
