// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "hall/KeepGames.h"

#include "hall/HallStore.h"
#include "platform/SaveFailures.h"
#include "platform/WhoAndWhen.h"

namespace game {

void KeepEachGame(GameRecorder& recorder, platform::Platform& os) {
  recorder.onGameOver = [&os](GameRecord& record) {
    record.name = platform::PlayerName();
    record.date = platform::NowText();
    // The folder is asked for at each game: it is the one scores.ini is in now.
    const HallStore store(os.settingsFolder);
    // A damaged hall.ini is set aside before the game goes into a fresh one.
    // This runs as the game ends, before its own messages: what is set aside
    // or lost is said by the notice about the kept files, after them.
    std::string setAside;
    store.Load(setAside);
    store.Keep(record);
    if (!setAside.empty()) platform::TellAboutKeptFiles(setAside);
  };
}

}  // namespace game
