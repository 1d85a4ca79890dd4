#include "app/GameApp.h"

#include <QApplication>

#include "menu/qt/ProgramIcon.h"
#include "platform/ArenaPictures.h"
#include "platform/Files.h"
#include "platform/IniFile.h"
#include "platform/Services.h"

namespace app {

GameApp::GameApp()
    : folders(platform::FindGameFolders(platform::ExecutableFolder(),
                                        platform::CurrentUserEnvironment())),
      os{ticks, random, pump, dialogs, audio, folders.data, folders.settings},
      arena(settings, os, arenaWindow, platform::LoadArenaPictures()),
      menu(settings, os, menuWindow) {
  QApplication::setApplicationName(QString::fromUtf8(platform::kProgramTitle));
  // Lets the desktop match the windows to the launcher entry and its icon.
  QApplication::setDesktopFileName(QStringLiteral(VORTLEBEE_APP_ID));
  QApplication::setWindowIcon(ui::ProgramIcon());
  if (folders.settingsMadeOnWrite) platform::SetFolderMadeOnFirstWrite(folders.settings);
  random.Randomize();
  arenaWindow.SetEvents(arena);
  arenaWindow.onGeometryAsked = [this] { pump.ExpectAnswer(); };
  menuWindow.Attach(menu, &arenaWindow);
  arena.SetMenuWindow(&menuWindow.Host());
}

void GameApp::Open() {
  menuWindow.Host().Show();
}

}  // namespace app
