// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The whole program wired together on the real machine: Qt windows, the
// system clock, SDL audio, and the forms of the menu and the arena.

#include <QTimer>

#include "app/SaveFailureNotice.h"
#include "arena/ArenaForm.h"
#include "hall/GameRecorder.h"
#include "hall/Watch.h"
#include "menu/MenuForm.h"
#include "menu/qt/HallWindow.h"
#include "menu/qt/IntroWindow.h"
#include "platform/Controls.h"
#include "platform/Files.h"
#include "platform/Pace.h"
#include "platform/qt/QtArenaWindow.h"
#include "platform/qt/QtServices.h"
#include "platform/sdl/SdlAudio.h"
#include "platform/sdl/SdlPads.h"

namespace app {

class GameApp {
 public:
  // Needs the QApplication to exist already.
  GameApp();
  // Opens the menu window; its load reads scores.ini, and the keys the
  // player chose are read from there too.
  void Open();
  // The Keys window over the menu; the keys chosen there play at once and
  // are kept in scores.ini.
  void ConfigureKeys();
  // Watches a replay file, then opens the menu window; a file that can't be
  // played is said in a message and the menu opens.
  void OpenReplay(const std::string& file);
  // The Hall of Fame window, filled from hall.ini afresh.
  void OpenHallOfFame();
  // Plays a kept game in the arena window; `returnTo` comes back at its end.
  void Watch(game::GameRecord kept, platform::FormWindow* returnTo);

  platform::SystemTickCounter ticks;
  // The frame loop's time, faster while a kept game is watched faster.
  platform::PacedClock pace{ticks};
  platform::Random random{ticks};
  platform::QtEventPump pump;
  platform::PacedPump pacedPump{pump, pace};
  platform::QtDialogs dialogs;
  platform::SdlAudio audio;
  platform::GameFolders folders;
  platform::Platform os;
  game::Settings settings;
  platform::Controls controls;
  platform::QtArenaWindow arenaWindow;
  SaveFailureNotice saveFailureNotice{dialogs, arenaWindow.Widget()};
  game::frmWorm arena;
  game::GameRecorder recorder{arena, random};
  game::ArenaOrWatch arenaEvents{arena};
  std::shared_ptr<game::Watch> watch;
  ui::IntroWindow menuWindow;
  game::frmIntro menu;
  ui::HallWindow hallWindow{[this] { return os.settingsFolder; }};
  platform::SdlPads pads{controls};

 private:
  void ShowAtChosenZoom();
  void PressSouth();
  void ReadPadsWhileIdle();
  void ArmPadTimer();

  QTimer padTimer_;
};

}  // namespace app
