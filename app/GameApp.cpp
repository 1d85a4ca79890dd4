#include "app/GameApp.h"

#include <QAction>
#include <QApplication>
#include <QTimer>

#include "hall/HallStore.h"
#include "hall/KeepGames.h"
#include "hall/ReplayFile.h"
#include "menu/qt/MenuBar.h"
#include "menu/qt/ProgramIcon.h"
#include "platform/ArenaPictures.h"
#include "platform/Files.h"
#include "platform/IniFile.h"

namespace app {

GameApp::GameApp()
    : folders(platform::FindGameFolders(platform::ExecutableFolder(),
                                        platform::CurrentUserEnvironment())),
      os{pace, random, pacedPump, dialogs, audio, folders.data, folders.settings},
      arena(settings, os, arenaWindow, platform::LoadArenaPictures()),
      menu(settings, os, menuWindow) {
  QApplication::setApplicationName(QStringLiteral("Vortlebee"));
  // Lets the desktop match the windows to the launcher entry and its icon.
  QApplication::setDesktopFileName(QStringLiteral(VORTLEBEE_APP_ID));
  QApplication::setWindowIcon(ui::ProgramIcon());
  if (folders.settingsMadeOnWrite) platform::SetFolderMadeOnFirstWrite(folders.settings);
  random.Randomize();
  arenaWindow.SetEvents(arenaEvents);
  arenaWindow.onGeometryAsked = [this] { pump.ExpectAnswer(); };
  menuWindow.Attach(menu, &arenaWindow);
  arena.SetMenuWindow(&menuWindow.Host());
  game::KeepEachGame(recorder, os);
  hallWindow.onWatch = [this](game::GameRecord kept) { Watch(std::move(kept), &hallWindow); };
  ui::MenuBar& bar = menuWindow.Menus();
  QAction* hallItem = new QAction(QStringLiteral("Hall of &Fame…"), &bar.GameMenu());
  bar.GameMenu().insertAction(bar.GameMenu().actions().value(1), hallItem);
  QObject::connect(hallItem, &QAction::triggered, [this] { OpenHallOfFame(); });
}

void GameApp::OpenReplay(const std::string& file) {
  std::string problem;
  auto kept = game::HallStore(os.settingsFolder).ReadReplayFile(file, problem);
  if (kept && problem.empty()) problem = game::OtherRulesProblem(kept->rulesVersion);
  if (!problem.empty()) {
    Open();
    dialogs.MessageBox(problem);
    return;
  }
  Watch(std::move(*kept), &menuWindow.Host());
}

void GameApp::OpenHallOfFame() {
  hallWindow.Show();
}

void GameApp::Open() {
  menuWindow.Host().Show();
}

void GameApp::Watch(game::GameRecord kept, platform::FormWindow* returnTo) {
  if (arenaWindow.Widget().isVisible()) return;  // a game or a watch is on
  QWidget& arenaWidget = arenaWindow.Widget();
  const game::WatchSeat seat{arena,
                             settings,
                             random,
                             arenaWindow,
                             pace,
                             [&arenaWidget](std::function<void()> call) {
                               QTimer::singleShot(0, &arenaWidget, std::move(call));
                             },
                             [&arenaWidget](const std::string& caption) {
                               arenaWidget.setWindowTitle(caption.empty()
                                                              ? QStringLiteral("Vortlebee")
                                                              : QString::fromStdString(caption));
                             }};
  watch = std::make_shared<game::Watch>(seat, std::move(kept), returnTo);
  // The menu window goes as it goes for a game: its activation takes the
  // choices from its buttons, which would change the game being watched.
  watch->onEnded = [this, returnTo] {
    menuWindow.Host().Show();
    if (returnTo != nullptr) returnTo->Show();
  };
  menuWindow.Host().Hide();
  arenaEvents.SetWatch(watch.get());
  watch->Start();
}

}  // namespace app
