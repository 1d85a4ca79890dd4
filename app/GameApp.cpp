// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/GameApp.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>

#include "arena/ArenaSizes.h"
#include "hall/HallStore.h"
#include "hall/KeepGames.h"
#include "hall/ReplayFile.h"
#include "menu/Storage.h"
#include "menu/qt/KeysWindow.h"
#include "menu/qt/MenuBar.h"
#include "menu/qt/ProgramIcon.h"
#include "menu/qt/ViewMenu.h"
#include "platform/ArenaPictures.h"
#include "platform/Files.h"
#include "platform/IniFile.h"
#include "platform/KeyTable.h"
#include "platform/Services.h"
#include "platform/ZoomedPicture.h"
#include "platform/qt/KeyNames.h"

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

// The tunes rendered once are kept in the user's cache folder; with no
// home, each is rendered as it plays.
std::string KeptTunesFolder() {
  const std::string cache = platform::UserCacheFolder(platform::CurrentUserEnvironment());
  return cache.empty() ? cache : platform::JoinPath(cache, "tunes");
}

// How often the pads are read while no frame loop reads them: often enough
// for a button to feel answered while a pad is plugged in, and seldom while
// none is, only to notice one being plugged in.
constexpr int kPadReadMs = 100;
constexpr int kPadLookMs = 1000;

// A box the watched game shows is up as long as it takes to read "Level
// complete!" or where the apple is, and then the watch goes on unanswered.
constexpr int kWatchedBoxMs = 1500;

}  // namespace

GameApp::GameApp()
    : audio(std::chrono::seconds(3), KeptTunesFolder()),
      folders(platform::FindGameFolders(platform::ExecutableFolder(),
                                        platform::CurrentUserEnvironment())),
      os{pace, random, pacedPump, dialogs, audio, folders.data, folders.settings},
      arena(settings, os, arenaWindow, platform::LoadArenaPictures()),
      menu(settings, os, menuWindow) {
  QApplication::setApplicationName(QString::fromUtf8(platform::kProgramTitle));
  // Lets the desktop match the windows to the launcher entry and its icon.
  QApplication::setDesktopFileName(QStringLiteral(VORTLEBEE_APP_ID));
  QApplication::setWindowIcon(ui::ProgramIcon());
  if (folders.settingsMadeOnWrite) platform::SetFolderMadeOnFirstWrite(folders.settings);
  // What a copy killed while saving left behind goes before this one saves.
  game::HallStore(folders.settings).RemoveLeftovers();
  random.Randomize();
  arenaWindow.SetEvents(arenaEvents);
  arenaWindow.SetControls(controls);
  arenaWindow.onGeometryAsked = [this] { pump.ExpectAnswer(); };
  arenaWindow.SetBackground(&platform::LoadArenaPictures().picCircles);
  ShowAtChosenZoom();
  menuWindow.Attach(menu, &arenaWindow);
  ui::AddViewMenu(menuWindow.Menus(), arenaWindow);
  arena.SetMenuWindow(&menuWindow.Host());
  QAction* keys = menuWindow.Menus().SettingsMenu().addAction(QStringLiteral("Configure &Keys…"));
  QObject::connect(keys, &QAction::triggered, [this] { ConfigureKeys(); });
  controls.onSouth = [this] { PressSouth(); };
  // With no pad plugged in, the pad timer alone looks for one, also in play:
  // reading the devices every frame cost 5 to 9 % of the main thread's time.
  pump.onPass = [this] {
    if (pads.Count() > 0) pads.Poll();
  };
  padTimer_.setSingleShot(true);
  padTimer_.callOnTimeout([this] { ReadPadsWhileIdle(); });
  ArmPadTimer();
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
  controls.SetKeys(
      platform::ReadKeyTable(game::SettingsFileIn(os.settingsFolder), platform::CanonicalKeyName));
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

void GameApp::ConfigureKeys() {
  ui::ConfigureKeys(controls, game::SettingsFileIn(os.settingsFolder), &menuWindow);
}

// While a pad is plugged in, the frame loop reads the pads in its passes.
// Between games, in a paused game and under a message box no frame loop
// runs, and this timer reads them; it is also what notices a pad plugged in
// during play. During play it fires inside the pump's passes, which wake for
// the frame anyway. It is armed before the pads are read: a press may run the
// game or open a message box inside this call, where the pads must still be
// heard (Qt never fires a timer again inside its own call). It is armed
// again afterwards, as a pad plugged in or pulled out changes its pace.
void GameApp::ReadPadsWhileIdle() {
  ArmPadTimer();
  pads.Poll();
  ArmPadTimer();
}

void GameApp::ArmPadTimer() {
  padTimer_.start(pads.Count() > 0 ? kPadReadMs : kPadLookMs);
}

// The south button answers a message box with its OK, or starts a game with
// the chosen options from the menu, so that a whole session needs no
// keyboard.
void GameApp::PressSouth() {
  QWidget* modal = QApplication::activeModalWidget();
  if (auto* box = qobject_cast<QMessageBox*>(modal)) {
    if (QAbstractButton* ok = box->button(QMessageBox::Ok)) ok->click();
    return;
  }
  if (modal == nullptr && menuWindow.isVisible()) menuWindow.StartButton().click();
}

void GameApp::Watch(game::GameRecord kept, platform::FormWindow* returnTo) {
  if (arenaWindow.Widget().isVisible()) return;  // a game or a watch is on
  QWidget& arenaWidget = arenaWindow.Widget();
  const game::WatchSeat seat{
      arena,
      settings,
      random,
      arenaWindow,
      pace,
      [&arenaWidget](std::function<void()> call) {
        QTimer::singleShot(0, &arenaWidget, std::move(call));
      },
      [&arenaWidget](const std::string& caption) {
        arenaWidget.setWindowTitle(caption.empty() ? QString::fromUtf8(platform::kProgramTitle)
                                                   : QString::fromStdString(caption));
      },
      [this](bool brief) { dialogs.CloseBoxesAfter(brief ? kWatchedBoxMs : 0); }};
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
