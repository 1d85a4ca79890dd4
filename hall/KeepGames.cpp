// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "hall/KeepGames.h"

#include "hall/HallStore.h"
#include "platform/WhoAndWhen.h"

namespace game {

void KeepEachGame(GameRecorder& recorder, platform::Platform& os) {
  recorder.onGameOver = [&os](GameRecord& record) {
    record.name = platform::PlayerName();
    record.date = platform::NowText();
    // The folder is asked for at each game: it is the one scores.ini is in now.
    const std::string problems = HallStore(os.settingsFolder).Keep(record);
    if (!problems.empty()) os.dialogs.MessageBox(problems);
  };
}

}  // namespace game
