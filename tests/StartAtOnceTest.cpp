// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Start pressed the moment the menu window is shown, before its Activate
// event has had its turn: the menu is activated first, as a window always is
// before anything is clicked in it. So the multiplier is worked out before
// Start looks at it, and the game plays at the speed its setup gave it (a
// late activation would put the menu's speed back mid-game).

#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <optional>
#include <string>

#include "app/GameApp.h"
#include "tests/TempFolder.h"

namespace {

struct Kept {
  const char* label;
  const char* scoresIni;  // the choices of the last Start, if any
};

class StartAtOnce : public ::testing::TestWithParam<Kept> {};

TEST_P(StartAtOnce, TheGameKeepsTheSpeedItsSetupGaveIt) {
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
  std::optional<int32_t> atFirstFrame;
  program.arena.onFrameShown = [&] {
    if (!atFirstFrame) atFirstFrame = program.settings.speed;
  };

  program.Open();
  program.menuWindow.StartButton().click();
  const int32_t setUp = program.settings.speed;
  QWidget& arena = program.arenaWindow.Widget();
  ASSERT_TRUE(arena.isVisible()) << "Start began no game";
  ASSERT_TRUE(QTest::qWaitFor([&] { return atFirstFrame.has_value(); }, 10000));
  EXPECT_EQ(*atFirstFrame, setUp) << "the speed changed between the setup and the first frame";
  EXPECT_TRUE(
      QTest::qWaitFor([&] { return !arena.isVisible() && program.menuWindow.isVisible(); }, 60000));
  program.arena.onFrameShown = nullptr;
}

INSTANTIATE_TEST_SUITE_P(
    MenuJustShown, StartAtOnce,
    ::testing::Values(Kept{"NothingKept", ""},
                      Kept{"ChoicesKept",
                           "[GEN]\nDIF=2\nGAMETYPE=0\nSPEED=2\nSIZE=1\nCONTROL=1\n"}),
    [](const auto& info) { return std::string(info.param.label); });

}  // namespace
