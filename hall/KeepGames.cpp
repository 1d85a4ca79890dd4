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
    const HallStore store(os.settingsFolder);
    // A damaged hall.ini is set aside, and said, before the game goes into a
    // fresh one. A file that cannot be written is said by the notice of
    // failed saves, once a run, like scores.ini.
    std::string setAside;
    store.Load(setAside);
    store.Keep(record);
    if (!setAside.empty()) os.dialogs.MessageBox(setAside);
  };
}

}  // namespace game
