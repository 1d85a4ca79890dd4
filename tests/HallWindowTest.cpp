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
#include <QDir>
#include <QFileDialog>
#include <QHeaderView>
#include <QMessageBox>
#include <QRegularExpression>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "hall/HallStore.h"
#include "hall/ReplayFile.h"
#include "menu/qt/HallWindow.h"
#include "sim/ReplayCheck.h"
#include "sim/Simulation.h"
#include "tests/NamedCases.h"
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
  window.askExportFile = [&chosen](const std::string&) { return chosen; };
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

// The file a Qt file dialog shown from `ask` ends with, after `answer` has
// looked at the dialog and done what the player does.
template <typename Ask>
std::string AnswerFileDialog(Ask ask, std::function<void(QFileDialog&)> answer) {
  bool seen = false;
  QTimer looker;
  looker.setInterval(5);
  QObject::connect(&looker, &QTimer::timeout, [&] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (seen || dialog == nullptr || !dialog->isVisible()) return;
    seen = true;
    answer(*dialog);
  });
  looker.start();
  const std::string file = ask();
  EXPECT_TRUE(seen) << "no file dialog was shown";
  return file;
}

// The patterns of a dialog's filters: "Replays (*.a *.b)" lists *.a and *.b.
QStringList Patterns(const QStringList& filters) {
  QStringList patterns;
  const QRegularExpression inBrackets(QStringLiteral("\\(([^)]*)\\)"));
  for (const QString& filter : filters) {
    const auto match = inBrackets.match(filter);
    if (match.hasMatch()) patterns << match.captured(1).split(QLatin1Char(' '), Qt::SkipEmptyParts);
  }
  return patterns;
}

// Export proposes a name that tells the game, and a name typed without an
// extension gets the one Open lists.
TEST_F(HallWindowButtons, ExportProposesANameAndAddsTheExtensionToOneTypedWithout) {
  const std::string proposed =
      "Survival-" + std::to_string(kept.shownScore) + "-2026-12-16-07-42.vortlebee";
  std::string asked;
  window.askExportFile = [&](const std::string& name) {
    asked = name;
    return elsewhere.File("best game");
  };
  window.ExportButton().click();
  EXPECT_EQ(asked, proposed);
  EXPECT_EQ(ReadBytes(elsewhere.File("best game.vortlebee")),
            ReadBytes(store.ReplayPath(Kept().replay)));
  EXPECT_FALSE(std::filesystem::exists(elsewhere.File("best game")));
  EXPECT_TRUE(said.empty()) << said.front();
}

// Qt's own Export dialog: the proposed name in the player's home, and the
// extension added to a name typed without one before the file is chosen.
TEST_F(HallWindowButtons, TheExportDialogProposesTheNameAndAddsTheExtension) {
  const std::string proposed = game::ExportName(game::kSurvival, Kept());
  QString shown;
  const std::string file =
      AnswerFileDialog([&] { return window.askExportFile(proposed); },
                       [&](QFileDialog& dialog) {
                         shown = dialog.selectedFiles().value(0);
                         dialog.selectFile(QString::fromStdString(elsewhere.File("typed")));
                         static_cast<QDialog&>(dialog).accept();  // as its Save button does
                       });
  EXPECT_EQ(shown, QDir::home().filePath(QString::fromStdString(proposed)));
  EXPECT_EQ(file, elsewhere.File("typed.vortlebee"));
}

// Whatever Export writes, Open lists: the proposed name, a name given the
// extension, a name typed with ".txt"; and the hall's own replays.
TEST_F(HallWindowButtons, OpenListsEveryFileExportWrites) {
  QStringList filters;
  AnswerFileDialog([&] { return window.askOpenFile(); },
                   [&](QFileDialog& dialog) {
                     filters = dialog.nameFilters();
                     dialog.reject();
                   });
  const QStringList listed = Patterns(filters.mid(0, 1));
  const QStringList exported = Patterns(QStringList{ui::HallWindow::ExportFilter()});
  for (const std::string& name :
       {game::ExportName(game::kSurvival, Kept()), game::WithReplayExtension("best"),
        std::string("best.txt"), Kept().replay, std::string(game::kLastReplayName)})
    EXPECT_TRUE(QDir::match(listed, QString::fromStdString(name)))
        << name << " is not listed by " << filters.join(";;").toStdString();
  EXPECT_TRUE(QDir::match(exported, QString::fromStdString(game::WithReplayExtension("best"))));
}

// A name of blanks is refused with a word; the entry keeps its name.
class HallWindowBlankName : public HallWindowButtons,
                            public ::testing::WithParamInterface<const char*> {};

TEST_P(HallWindowBlankName, IsRefusedAndSaid) {
  const std::string before = ReadBytes(store.HallFile());
  window.askName = [](const std::string&) -> std::optional<std::string> { return GetParam(); };
  window.RenameButton().click();
  EXPECT_EQ(ReadBytes(store.HallFile()), before);
  EXPECT_EQ(window.Table(game::kSurvival).item(0, 1)->text(), QStringLiteral("Ann Example"));
  ASSERT_EQ(said.size(), 1u);
  EXPECT_EQ(said.front(), game::kEmptyNameProblem);
}

INSTANTIATE_TEST_SUITE_P(Names, HallWindowBlankName,
                         ::testing::Values("", "   ", "\t", "\u00a0\u3000"));

// Each of the menu's choices in a column of its own, named as the menu names
// it: Medium speed and a Medium arena no longer read alike.
TEST(HallWindow, ShowsEachChoiceInItsOwnColumn) {
  TempFolder settings;
  testing_support::WriteBytes(
      settings.File("hall.ini"),
      "[3.1]\nname=Bo\nscore=1234\nlevel=2\nlength=77\ndate=2026-12-16 07:42\nspeed=3\n"
      "size=0\ndifficulty=2\ncontrol=3\nmultiplier=7\nreplay=type3-1.txt\n");
  ui::HallWindow window{[&settings] { return settings.Path().string(); }};
  window.Show();
  QTableWidget& table = window.Table(game::kDietOfWorms);
  QStringList headers;
  for (int column = 0; column < table.columnCount(); ++column)
    headers << table.horizontalHeaderItem(column)->text();
  EXPECT_EQ(headers, (QStringList{"Place", "Name", "Score", "Level", "Length", "Date", "Speed",
                                  "Size", "Difficulty", "Control", "Multiplier"}));
  ASSERT_EQ(table.rowCount(), 1);
  QStringList cells;
  for (int column = 0; column < table.columnCount(); ++column)
    cells << table.item(0, column)->text();
  EXPECT_EQ(cells, (QStringList{"1", "Bo", "1 234", "2", "77", "2026-12-16 07:42", "Very Fast",
                                "Small", "Hard", "Super Glued", QString::fromUtf8("×7")}));
  window.hide();
}

}  // namespace
