#include "app/GameApp.h"

#include <QApplication>

#include "menu/qt/ProgramIcon.h"
#include "platform/ArenaPictures.h"
#include "platform/Files.h"

namespace app {

GameApp::GameApp()
    : os{ticks,
         random,
         pump,
         dialogs,
         audio,
         platform::ExecutableFolder(),
         platform::ExecutableFolder()},
      arena(settings, os, arenaWindow, platform::LoadArenaPictures()),
      menu(settings, os, menuWindow) {
  QApplication::setApplicationName(QStringLiteral("Vortlebee"));
  QApplication::setWindowIcon(ui::ProgramIcon());
  random.Randomize();
  arenaWindow.SetEvents(arena);
  menuWindow.Attach(menu, &arenaWindow);
  arena.SetMenuWindow(&menuWindow.Host());
}

void GameApp::Open() {
  menuWindow.Host().Show();
}

}  // namespace app
