// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Start pressed the moment the menu window is shown, before its Activate
// event has had its turn, and again the moment the menu comes back after the
// game: the menu is activated first, as a window always is before anything is
// clicked in it. So the multiplier is worked out before Start looks at it,
// and the game plays every frame at the speed its setup gave it: an
// activation of the menu arriving once it is hidden (the window manager's
// notice is late on a busy X server) would put the menu's speed back mid-game.
//
// On the X server with a window manager, scripts/check-quick-start.sh runs
// these again and again, where the late notices are the window manager's own.

#include <gtest/gtest.h>

#include <QApplication>
#include <QEvent>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <optional>
#include <string>
#include <vector>

#include "app/GameApp.h"
#include "tests/TempFolder.h"

namespace {

struct Kept {
  const char* label;
  const char* scoresIni;  // the choices of the last Start, if any
  bool lateMenuNotice;    // the menu hears that it is active once it is hidden
};

class StartAtOnce : public ::testing::TestWithParam<Kept> {};

// The speed of every frame of a game, and the speed its setup gave it.
struct Speeds {
  int32_t setUp = 0;
  std::vector<int32_t> frames;
};

TEST_P(StartAtOnce, EveryFrameKeepsTheSpeedTheSetupGaveIt) {
  testing_support::TempFolder folder;
  if (*GetParam().scoresIni != '\0')
    testing_support::WriteBytes(folder.File("scores.ini"), GetParam().scoresIni);
  app::GameApp program;
  program.os.settingsFolder = folder.Path().string();
  QTimer answerer;  // the game's end is said in a box, answered at once
  answerer.setInterval(5);
  QObject::connect(&answerer, &QTimer::timeout, [] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box != nullptr && box->isVisible()) box->accept();
  });
  answerer.start();
  std::vector<Speeds> games;
  program.arena.onFrameShown = [&] { games.back().frames.push_back(program.settings.speed); };
  QWidget& menu = program.menuWindow;
  QWidget& arena = program.arenaWindow.Widget();
  const auto startAtOnce = [&] {
    games.emplace_back();
    program.menuWindow.StartButton().click();
    games.back().setUp = program.settings.speed;
    if (GetParam().lateMenuNotice) {
      QEvent notice(QEvent::WindowActivate);
      QApplication::sendEvent(&menu, &notice);
    }
  };

  program.Open();
  startAtOnce();
  ASSERT_TRUE(arena.isVisible()) << "Start began no game";
  // The second Start comes within a millisecond of the menu coming back
  // after the first game.
  bool again = false;
  QTimer watcher;
  watcher.setInterval(1);
  QObject::connect(&watcher, &QTimer::timeout, [&] {
    if (again || arena.isVisible() || !menu.isVisible() || QApplication::activeModalWidget())
      return;
    again = true;
    startAtOnce();
  });
  watcher.start();
  EXPECT_TRUE(
      QTest::qWaitFor([&] { return again && !arena.isVisible() && menu.isVisible(); }, 60000));
  watcher.stop();
  program.arena.onFrameShown = nullptr;

  ASSERT_EQ(games.size(), 2u);
  for (size_t g = 0; g < games.size(); ++g) {
    ASSERT_FALSE(games[g].frames.empty()) << "game " << g + 1 << " ran no frame";
    for (size_t f = 0; f < games[g].frames.size(); ++f)
      ASSERT_EQ(games[g].frames[f], games[g].setUp)
          << "game " << g + 1 << ", frame " << f + 1 << ": the speed changed after the setup";
  }
}

INSTANTIATE_TEST_SUITE_P(
    MenuJustShown, StartAtOnce,
    ::testing::Values(Kept{"NothingKept", "", false},
                      Kept{"ChoicesKept", "[GEN]\nDIF=2\nGAMETYPE=1\nSPEED=1\nSIZE=0\nCONTROL=1\n",
                           false},
                      Kept{"LateNoticeToTheHiddenMenu",
                           "[GEN]\nDIF=2\nGAMETYPE=1\nSPEED=1\nSIZE=0\nCONTROL=1\n", true}),
    [](const auto& info) { return std::string(info.param.label); });

}  // namespace
