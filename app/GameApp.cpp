#include "app/GameApp.h"

#include <QApplication>
#include <QScreen>

#include "arena/ArenaSizes.h"
#include "menu/Storage.h"
#include "menu/qt/ProgramIcon.h"
#include "menu/qt/ViewMenu.h"
#include "platform/ArenaPictures.h"
#include "platform/Files.h"
#include "platform/IniFile.h"
#include "platform/Services.h"
#include "platform/ZoomedPicture.h"

namespace app {

namespace {

// The zoom for a player who has chosen none: the largest arena's window in
// about 60 % of the screen's height, counted in the screen's device pixels.
int ZoomForThisScreen() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return 1;
  const double ratio = screen->devicePixelRatio();
  const int largest = game::OuterSizeFor(game::kLargestArena).height;
  return platform::DefaultZoom(largest,
                               static_cast<int>(screen->availableGeometry().height() * ratio));
}

}  // namespace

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
  arenaWindow.SetBackground(&platform::LoadArenaPictures().picCircles);
  ShowAtChosenZoom();
  menuWindow.Attach(menu, &arenaWindow);
  ui::AddViewMenu(menuWindow.Menus(), arenaWindow);
  arena.SetMenuWindow(&menuWindow.Host());
}

void GameApp::Open() {
  menuWindow.Host().Show();
}

// The zoom kept in scores.ini, or the screen's own; a zoom the player
// changes is kept.
void GameApp::ShowAtChosenZoom() {
  const std::string file = game::SettingsFileIn(folders.settings);
  const int kept = game::LoadZoom(file);
  arenaWindow.SetZoom(kept != 0 ? kept : ZoomForThisScreen());
  arenaWindow.onViewChanged = [this, file, saved = kept]() mutable {
    if (arenaWindow.Zoom() == saved) return;
    saved = arenaWindow.Zoom();
    game::SaveZoom(saved, file);
  };
}

}  // namespace app
