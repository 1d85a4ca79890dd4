// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The Hall of Fame window's Rename… and Export… buttons, with the player's
// answers to the name prompt and the file dialog given in their place: a new
// name shows in the table and is kept in hall.ini, a Cancel changes nothing,
// and an exported replay lands where it was asked to and still plays back
// as the game that was kept.

#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "hall/HallStore.h"
#include "menu/qt/HallWindow.h"
#include "sim/ReplayCheck.h"
#include "sim/Simulation.h"
#include "tests/ShortGame.h"
#include "tests/TempFolder.h"

namespace {

using testing_support::ReadBytes;
using testing_support::TempFolder;

class HallWindowButtons : public ::testing::Test {
 protected:
  void SetUp() override {
    kept = testing_support::ShortSurvivalGame(played.Path().string());
    ASSERT_EQ(store.Keep(kept), "");
    // A message box would wait for a player: each is noted and closed.
    answerer.setInterval(5);
    QObject::connect(&answerer, &QTimer::timeout, [this] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (box == nullptr || !box->isVisible()) return;
      said.push_back(box->text().toStdString());
      box->accept();
    });
    answerer.start();
    window.Show();
    window.Tabs().setCurrentIndex(game::kSurvival);
    window.Table(game::kSurvival).selectRow(0);
  }

  game::HallEntry Kept() {
    std::string problem;
    const game::Hall hall = store.Load(problem);
    EXPECT_EQ(problem, "");
    EXPECT_EQ(hall[game::kSurvival].size(), 1u);
    return hall[game::kSurvival].empty() ? game::HallEntry{} : hall[game::kSurvival][0];
  }

  TempFolder played, settings, elsewhere;
  const game::HallStore store{settings.Path().string()};
  game::GameRecord kept;
  ui::HallWindow window{[this] { return settings.Path().string(); }};
  QTimer answerer;
  std::vector<std::string> said;
};

TEST_F(HallWindowButtons, RenameShowsTheNewNameAndKeepsItInTheHall) {
  std::string asked;
  window.askName = [&asked](const std::string& present) -> std::optional<std::string> {
    asked = present;
    return "Zoë Ränamed";
  };
  window.RenameButton().click();
  EXPECT_EQ(asked, "Ann Example") << "the prompt shows the present name";
  EXPECT_EQ(window.Table(game::kSurvival).item(0, 1)->text(), QString::fromUtf8("Zoë Ränamed"));
  EXPECT_EQ(Kept().name, "Zoë Ränamed");
  EXPECT_NE(ReadBytes(store.HallFile()).find("name=Zoë Ränamed\n"), std::string::npos);
  EXPECT_EQ(window.Table(game::kSurvival).currentRow(), 0) << "the entry stays selected";

  // Cancel leaves the hall as it is.
  const std::string before = ReadBytes(store.HallFile());
  window.askName = [](const std::string&) { return std::nullopt; };
  window.RenameButton().click();
  EXPECT_EQ(ReadBytes(store.HallFile()), before);
  EXPECT_EQ(window.Table(game::kSurvival).item(0, 1)->text(), QString::fromUtf8("Zoë Ränamed"));
  EXPECT_TRUE(said.empty()) << said.front();
}

TEST_F(HallWindowButtons, ExportWritesTheReplayWhereChosenAndItStillPlaysBack) {
  const std::string chosen = elsewhere.File("best game.txt");
  window.askExportFile = [&chosen] { return chosen; };
  window.ExportButton().click();
  const std::string exported = ReadBytes(chosen);
  EXPECT_EQ(exported, ReadBytes(store.ReplayPath(Kept().replay)));

  sim::Options given;
  given.every = 0;
  given.folder = played.Path().string();
  auto game = sim::LoadReplay(given, exported);
  ASSERT_TRUE(game.value) << game.error;
  std::ostringstream out;
  sim::Simulation s(game.value->options, game.value->script, out);
  sim::ReplayCheck check(s, game.value->kept);
  EXPECT_EQ(s.Run(), "gameover");
  EXPECT_EQ(check.Difference().value_or(""), "");
  EXPECT_EQ(check.Played().shownScore, kept.shownScore);
  EXPECT_EQ(check.Played().wormLength, kept.wormLength);
  EXPECT_TRUE(said.empty()) << said.front();
}

}  // namespace
