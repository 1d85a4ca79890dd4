// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Games played in the real program are kept and watched again in its arena
// window: the keys reach the arena through Qt at chosen frames (a pause, F1
// and M among them), the game is written as replays/last.txt, and watching
// it at 1×, 2× and 8×, or playing it headless, ends on the same last picture.

#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <map>
#include <sstream>
#include <string>

#include "app/GameApp.h"
#include "hall/HallStore.h"
#include "hall/ReplayFile.h"
#include "menu/Storage.h"
#include "platform/IniFile.h"
#include "sim/ReplayCheck.h"
#include "tests/BufferHash.h"
#include "tests/ShortGame.h"
#include "tests/TempFolder.h"

namespace {

using game::OptionGroup;
using testing_support::TempFolder;

struct Played {
  uint64_t hash = 0;
  int32_t length = 0;
  std::string lastBox;
};

class KeptInTheRealProgram : public ::testing::Test {
 protected:
  KeptInTheRealProgram() {
    program.os.settingsFolder = folder.Path().string();
    // Every message box is answered at once, the last one's text noted.
    answerer.setInterval(5);
    QObject::connect(&answerer, &QTimer::timeout, [this] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (box == nullptr || !box->isVisible()) return;
      lastBox = box->text().toStdString();
      box->accept();
    });
    answerer.start();
  }

  void Press(Qt::Key key) { QTest::keyPress(&program.arenaWindow.Widget(), key); }
  void Release(Qt::Key key) { QTest::keyRelease(&program.arenaWindow.Widget(), key); }

  // Waits for the arena window to close and whatever it hands back to show.
  Played WaitForTheEnd(QWidget& comesBack) {
    QWidget& arena = program.arenaWindow.Widget();
    EXPECT_TRUE(QTest::qWaitFor([&] { return arena.isVisible(); }, 5000));
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return !arena.isVisible() && comesBack.isVisible(); }, 60000));
    return {testing_support::BufferHash(program.arenaWindow.BackBuffer()),
            program.arena.State().wormLength, lastBox};
  }

  TempFolder folder;
  app::GameApp program;
  QTimer answerer;
  std::string lastBox;
};

TEST_F(KeptInTheRealProgram, WatchingAtAnyPaceAndHeadlessEndAsTheGamePlayedEnded) {
  program.Open();
  ASSERT_TRUE(QTest::qWaitFor([this] { return program.menuWindow.isVisible(); }, 5000));
  QTest::qWait(50);  // the menu's activation, which takes the choices from its buttons
  program.menuWindow.Group(OptionGroup::GameType).button(game::kDaggarDrop)->click();
  program.menuWindow.Group(OptionGroup::Speed).button(2)->click();

  // The keys at their frames: the worm turns, pauses (P again a moment
  // later, from the event loop), asks where the apple is, switches the sound
  // off and on, and runs straight into a wall.
  std::map<uint64_t, std::function<void()>> keys{{10, [this] { Press(Qt::Key_Left); }},
                                                 {16, [this] { Release(Qt::Key_Left); }},
                                                 {45,
                                                  [this] {
                                                    Press(Qt::Key_P);
                                                    Release(Qt::Key_P);
                                                    QTimer::singleShot(
                                                        60, [this] { Press(Qt::Key_P); });
                                                  }},
                                                 {60, [this] { Press(Qt::Key_Right); }},
                                                 {75, [this] { Press(Qt::Key_F1); }},
                                                 {90,
                                                  [this] {
                                                    Release(Qt::Key_Right);
                                                    Press(Qt::Key_M);
                                                  }},
                                                 {110, [this] { Press(Qt::Key_M); }}};
  program.arena.onFrameShown = [&] {
    const auto key = keys.find(program.arena.GameFrames());
    if (key != keys.end()) key->second();
  };
  program.menuWindow.StartButton().click();
  const Played played = WaitForTheEnd(program.menuWindow);
  program.arena.onFrameShown = nullptr;
  ASSERT_EQ(played.lastBox.rfind("You", 0), 0u) << played.lastBox;

  const game::HallStore store(folder.Path().string());
  std::string problem;
  const auto kept = store.ReadReplayFile(store.ReplayPath(game::kLastReplayName), problem);
  ASSERT_TRUE(kept) << problem;
  EXPECT_EQ(kept->gameType, game::kDaggarDrop);
  EXPECT_EQ(kept->wormLength, played.length);
  int pauses = 0;
  for (const game::RecordedEvent& e : kept->events)
    pauses += e.kind == game::RecordedEvent::Down && e.value == platform::kKeyP;
  EXPECT_EQ(pauses, 2);
  EXPECT_FALSE(store.Load(problem)[game::kDaggarDrop].empty()) << "the first game is a record";

  // Headless, on the driver's virtual clock.
  Played headless;
  {
    sim::Options given;
    given.every = 0;
    given.folder = folder.Path().string();
    auto game = sim::LoadReplay(given, game::ReplayText(*kept));
    ASSERT_TRUE(game.value) << game.error;
    std::ostringstream out;
    sim::Simulation s(game.value->options, game.value->script, out);
    sim::ReplayCheck check(s, game.value->kept);
    EXPECT_EQ(s.Run(), "gameover");
    headless = {
        testing_support::BufferHash(s.arenaWindow.BackBuffer()), s.arena->State().wormLength, {}};
    EXPECT_EQ(check.Difference().value_or(""), "");
    EXPECT_EQ(headless.hash, played.hash);
  }

  // Watched at 1×, 2× and 8×: Right doubles the pace after the first frame.
  const std::string highScoresBefore = testing_support::ReadBytes(folder.File("scores.ini"));
  for (int doublings : {0, 1, 3}) {
    program.arena.onFrameShown = nullptr;
    program.Watch(*kept, &program.menuWindow.Host());
    EXPECT_EQ(program.arenaWindow.Widget().windowTitle().toStdString(),
              game::Watch::Caption(*kept));
    QTimer::singleShot(0, [this, doublings] {
      for (int d = 0; d < doublings; ++d) Press(Qt::Key_Right);
    });
    const Played watched = WaitForTheEnd(program.menuWindow);
    EXPECT_EQ(watched.hash, headless.hash) << doublings << " doublings";
    EXPECT_EQ(watched.length, headless.length);
    EXPECT_EQ(watched.hash, played.hash);
    EXPECT_EQ(program.pace.Factor(), 1u) << "the pace is the normal one again";
    EXPECT_EQ(program.arenaWindow.Widget().windowTitle(), QStringLiteral("Vortlebee"));
  }
  EXPECT_EQ(testing_support::ReadBytes(folder.File("scores.ini")), highScoresBefore)
      << "watching saves nothing";
}

// A replay file watched as the program starts (vortlebee --replay) ends in
// a menu that has what scores.ini keeps: the high score and the sound
// switched off, read as the menu first loads, are not lost when the
// watch puts the program back as it found it.
TEST_F(KeptInTheRealProgram, AReplayFileEndsInTheMenuWithWhatScoresIniKeeps) {
  TempFolder played;
  const std::string file = folder.File("given.txt");
  testing_support::WriteBytes(
      file, game::ReplayText(testing_support::ShortSurvivalGame(played.Path().string())));
  const std::string scores = folder.File("scores.ini");
  game::SaveScore("500", "5", "5L", scores, program.random);
  game::SaveSoundOn(false, scores);
  platform::WritePrivateProfileString("GEN", "GAMETYPE", "5", scores);  // the menu shows Survival's
  program.OpenReplay(file);
  WaitForTheEnd(program.menuWindow);
  QTest::qWait(50);  // the menu's activation
  EXPECT_EQ(program.menuWindow.HighScoreLabel().text(), QStringLiteral("500"));
  EXPECT_EQ(program.settings.highScores[game::kSurvival], 500);
  EXPECT_FALSE(program.settings.soundOn);
}

// A game played after a kept game was watched from the Hall of Fame window
// ends, as every game does, in the menu window.
TEST_F(KeptInTheRealProgram, AGamePlayedAfterAWatchEndsInTheMenu) {
  TempFolder played;
  const game::HallStore store(folder.Path().string());
  ASSERT_EQ(store.Keep(testing_support::ShortSurvivalGame(played.Path().string())), "");
  program.Open();
  ASSERT_TRUE(QTest::qWaitFor([this] { return program.menuWindow.isVisible(); }, 5000));
  program.OpenHallOfFame();
  program.hallWindow.Tabs().setCurrentIndex(game::kSurvival);
  program.hallWindow.Table(game::kSurvival).selectRow(0);
  program.hallWindow.WatchButton().click();
  WaitForTheEnd(program.hallWindow);
  program.hallWindow.hide();
  QTest::qWait(50);
  program.menuWindow.StartButton().click();
  WaitForTheEnd(program.menuWindow);
  EXPECT_TRUE(program.menuWindow.isVisible());
  EXPECT_FALSE(program.hallWindow.isVisible()) << "the game ended in the Hall of Fame window";
}

}  // namespace
