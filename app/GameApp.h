#pragma once
// The whole program wired together on the real machine: Qt windows, the
// system clock, SDL audio, and the forms of the menu and the arena.

#include <QTimer>

#include "app/SaveFailureNotice.h"
#include "arena/ArenaForm.h"
#include "menu/MenuForm.h"
#include "menu/qt/IntroWindow.h"
#include "platform/Controls.h"
#include "platform/Files.h"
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

  platform::SystemTickCounter ticks;
  platform::Random random{ticks};
  platform::QtEventPump pump;
  platform::QtDialogs dialogs;
  platform::SdlAudio audio;
  platform::GameFolders folders;
  platform::Platform os;
  game::Settings settings;
  platform::Controls controls;
  platform::QtArenaWindow arenaWindow;
  SaveFailureNotice saveFailureNotice{dialogs, arenaWindow.Widget()};
  game::frmWorm arena;
  ui::IntroWindow menuWindow;
  game::frmIntro menu;
  platform::SdlPads pads{controls};

 private:
  void ShowAtChosenZoom();
  void PressSouth();
  void ReadPadsWhileIdle();
  void ArmPadTimer();

  QTimer padTimer_;
};

}  // namespace app
