// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The menu window on Qt's offscreen platform: the start-up load from
// scores.ini, the multiplier, Start, the return from a game, the access keys,
// and the help window.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QRadioButton>
#include <QSignalSpy>
#include <QStyle>
#include <QTest>
#include <algorithm>
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "menu/MenuForm.h"
#include "menu/Storage.h"
#include "menu/qt/HelpWindow.h"
#include "menu/qt/IntroWindow.h"
#include "menu/qt/MenuBar.h"
#include "platform/doubles/StandInMachine.h"
#include "tests/TempFolder.h"

namespace {

using namespace std::string_literals;
using game::OptionGroup;
using testing_support::ReadBytes;
using testing_support::TempFolder;
using testing_support::WriteBytes;

// Choose, Selected and the caption test go by position in this array, and Fields and the expected
// selections list their values in the same order. A change of order here has to be made in all of
// them.
constexpr std::array<OptionGroup, 5> kGroups = {OptionGroup::GameType, OptionGroup::Speed,
                                                OptionGroup::Size, OptionGroup::Difficulty,
                                                OptionGroup::Control};
// Selected buttons in the order of kGroups.
using Selection = std::array<int, 5>;

// Doubles each character code, as the scores file holds its digits: '0' is 48 and becomes 96, '9'
// is 57 and becomes 114. The step through unsigned char keeps the sum free of negative codes, and
// the cast back keeps one byte.
std::string Scrambled(const std::string& plain) {
  std::string stored;
  for (const char c : plain) stored += static_cast<char>(static_cast<unsigned char>(c) * 2);
  return stored;
}

// A stored high score with known pad digits.
std::string ScoreKeys(int type, const std::string& score, const std::string& lengthText) {
  // Both values stand between six pad digits on each side. Type 2 with "950" and "03" gives key 2
  // with the scrambled 123456950654321 and key 2L with the scrambled 11111103222222. The length is
  // taken as passed, so a case can give one that doesn't match the score.
  const std::string n = std::to_string(type);
  return n + "=" + Scrambled("123456" + score + "654321") + "\n" + n +
         "L=" + Scrambled("111111" + lengthText + "222222") + "\n";
}

// Every byte value once, which includes NUL and the line breaks, so in a file this spreads over
// more than one line. The counter is an int because a byte could never reach 256 and end the loop.
std::string BinaryJunk() {
  std::string junk;
  for (int byte = 0; byte < 256; ++byte) junk += static_cast<char>(byte);
  return junk;
}

// Hidden windows don't count: a help window that was closed is not found, even if its object still
// exists.
std::vector<QWidget*> VisibleWindowsTitled(const QString& title) {
  std::vector<QWidget*> found;
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (widget->isVisible() && widget->windowTitle() == title) found.push_back(widget);
  return found;
}

class Menu : public ::testing::Test {
 protected:
  // The form gets the window in its constructor and the window gets the form through Attach, so
  // both must exist before they are joined. Ending the program is only counted, which lets a test
  // go on after Exit.
  Menu() : form(settings, machine.os, window) {
    window.Attach(form, &arena);
    window.onEndProgram = [this] { ++endings; };
  }

  std::string File() const { return folder.File("scores.ini"); }

  // Shows the menu as the program does: Load, then Activate.
  void Open() {
    // Showing only queues part of the work; the fields follow the buttons once the activation has
    // been handled, so tests read them after Settle.
    window.Host().Show();
    Settle();
  }
  // Handling one event can post another, so a single pass might leave work behind.
  static void Settle() {
    for (int pass = 0; pass < 3; ++pass) QCoreApplication::processEvents();
  }
  // The index is the button's id in its group and is also the value of the settings field. A
  // missing button ends this helper only, not the test that called it.
  void Click(OptionGroup group, int index) {
    QAbstractButton* button = window.Group(group).button(index);
    ASSERT_NE(button, nullptr);
    button->click();
  }
  // Clicks one button in each group, also where it is selected already.
  void Choose(const Selection& choice) {
    for (std::size_t g = 0; g < kGroups.size(); ++g) Click(kGroups[g], choice[g]);
  }
  // What the buttons show, as opposed to Fields, which is what the settings hold. The two can
  // differ, for instance while a game has changed the speed.
  Selection Selected() const {
    Selection selected{};
    for (std::size_t g = 0; g < kGroups.size(); ++g) selected[g] = window.SelectedIndex(kGroups[g]);
    return selected;
  }
  Selection Fields() const {
    return {settings.gameType, settings.speed, settings.arenaSize, settings.difficulty,
            settings.controlStyle};
  }
  std::string MultiplierText() const { return window.MultiplierLabel().text().toStdString(); }
  std::string HighScoreText() const { return window.HighScoreLabel().text().toStdString(); }
  // Access keys and focus need an active window, and the window system may grant that only after a
  // while, hence the wait.
  void MakeActive() {
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  }
  // What pressing the button with this access letter does, and nothing else
  // of what the others do.
  void ExpectOnlyPressed(Qt::Key accessKey) {
    // One of the four is true. Each check below uses its flag both ways, so a key that sets off a
    // second action fails as well.
    const bool start = accessKey == Qt::Key_S;
    const bool help = accessKey == Qt::Key_H;
    const bool about = accessKey == Qt::Key_A;
    const bool exit = accessKey == Qt::Key_X;
    EXPECT_EQ(arena.host.visible, start);
    // Start is the one action here that writes the file, so the caller must not have made one
    // before.
    EXPECT_EQ(std::filesystem::exists(File()), start);
    EXPECT_EQ(window.Help() != nullptr, help);
    EXPECT_EQ(VisibleWindowsTitled(QStringLiteral("Vortlebee Help")).size(), help ? 1u : 0u);
    // Stops here on a wrong count, because the lines below read the first message.
    ASSERT_EQ(machine.dialogs.messages.size(), about ? 1u : 0u);
    if (about) {
      EXPECT_EQ(machine.dialogs.messages[0].text, game::AboutText());
      EXPECT_EQ(machine.dialogs.messages[0].title, "About");
      EXPECT_EQ(machine.dialogs.messages[0].icon, platform::MessageIcon::Information);
    }
    EXPECT_EQ(endings, exit ? 1 : 0);
  }

  // First of the members, since the machine takes its path, and therefore also the last to go.
  TempFolder folder;
  platform::doubles::StandInMachine machine{0, 3, folder.Path().string()};
  game::Settings settings;
  platform::doubles::FakeFormWindow arena{machine.posted};
  ui::IntroWindow window;
  game::frmIntro form;
  int endings = 0;
};

// ---------------------------------------------------------------------------
// The start-up load

struct StartUpCase {
  const char* name;
  std::string file;  // empty: no file at all
  // Expected of the buttons and of the fields alike, in the order of kGroups.
  Selection selected;
  // Indexed by game type; {} means all six are 0.
  std::array<int32_t, 6> highScores;
  // Kept as text, to compare with the label as well as with the number in the settings.
  const char* multiplier;
};

class MenuStartUp : public Menu, public ::testing::WithParamInterface<StartUpCase> {};

// Checks the buttons, the fields, the scores and both labels against one file, then that loading
// left the file byte for byte as it was, or absent if there was none.
TEST_P(MenuStartUp, ShowsTheStoredChoicesAndScores) {
  const StartUpCase& c = GetParam();
  if (!c.file.empty()) WriteBytes(File(), c.file);
  Open();
  EXPECT_EQ(Selected(), c.selected);
  EXPECT_EQ(Fields(), c.selected) << "the fields follow the buttons once the menu is active";
  EXPECT_EQ(settings.highScores, c.highScores);
  EXPECT_EQ(MultiplierText(), c.multiplier);
  EXPECT_EQ(std::to_string(settings.multiplier), c.multiplier);
  // The high score label belongs to the selected game type, which is the first entry of the
  // selection.
  const auto type = static_cast<std::size_t>(c.selected[0]);
  EXPECT_EQ(HighScoreText(), std::to_string(c.highScores[type]));
  if (c.file.empty())
    EXPECT_FALSE(std::filesystem::exists(File())) << "nothing is written until Start";
  else
    EXPECT_EQ(ReadBytes(File()), c.file) << "loading changed the file";
  EXPECT_TRUE(machine.dialogs.messages.empty());
}

// A choice out of range or not a number falls back to its default alone: DIF=7 gives 1 while
// SPEED=3 beside it still counts. Scores that are negative, too big for 32 bits, edited or without
// a length read as 0. With length 99 everything after the first six pads is taken, so 950 reads as
// 950654321. In the last case the first DIF wins, the SIZE line with a NUL is no key, SPEED under
// [X] is ignored, and [gen] continues [GEN].
INSTANTIATE_TEST_SUITE_P(
    Files, MenuStartUp,
    ::testing::Values(
        StartUpCase{"NoFile", "", {0, 1, 1, 1, 1}, {}, "1"},
        StartUpCase{"NoKeys", "[GEN]\n", {0, 1, 1, 1, 1}, {}, "1"},
        StartUpCase{"LargeAndLoose", "[GEN]\nSIZE=2\nCONTROL=0\n", {0, 1, 2, 1, 0}, {}, "0"},
        StartUpCase{"EveryChoice",
                    "[GEN]\nDIF=2\nGAMETYPE=5\nSPEED=3\nSIZE=0\nCONTROL=3\n",
                    {5, 3, 0, 2, 3},
                    {},
                    "5"},
        StartUpCase{"GameTypeNine", "[GEN]\nGAMETYPE=9\n", {0, 1, 1, 1, 1}, {}, "1"},
        StartUpCase{"DifficultySeven", "[GEN]\nDIF=7\nSPEED=3\n", {0, 3, 1, 1, 1}, {}, "3"},
        StartUpCase{"DifficultyNotANumber", "[GEN]\nDIF=abc\nSPEED=0\n", {0, 0, 1, 1, 1}, {}, "0"},
        StartUpCase{"NegativeSpeed", "[GEN]\nSPEED=-1\n", {0, 1, 1, 1, 1}, {}, "1"},
        StartUpCase{"HighScores",
                    "[GEN]\n" + ScoreKeys(2, "950", "03") + ScoreKeys(0, "40000", "05"),
                    {0, 1, 1, 1, 1},
                    {40000, 0, 950, 0, 0, 0},
                    "1"},
        StartUpCase{"StoredGameTypeShowsItsScore",
                    "[GEN]\nGAMETYPE=2\n" + ScoreKeys(2, "950", "03"),
                    {2, 1, 1, 1, 1},
                    {0, 0, 950, 0, 0, 0},
                    "1"},
        StartUpCase{"ScoreWithoutLength",
                    "[GEN]\n3=" + Scrambled("123456950654321") + "\n",
                    {0, 1, 1, 1, 1},
                    {},
                    "1"},
        StartUpCase{"HandEditedScore",
                    "[GEN]\n1=" + Scrambled("123456") + "x9z" + Scrambled("654321") +
                        "\n1L=" + Scrambled("11111103222222") + "\n",
                    {0, 1, 1, 1, 1},
                    {},
                    "1"},
        StartUpCase{"ScoreBeyond32Bits",
                    "[GEN]\n" + ScoreKeys(5, "9999999999", "10"),
                    {0, 1, 1, 1, 1},
                    {},
                    "1"},
        StartUpCase{"NegativeHighScore",
                    "[GEN]\n" + ScoreKeys(1, "-5", "02") + ScoreKeys(3, "-0", "02"),
                    {0, 1, 1, 1, 1},
                    {},
                    "1"},
        StartUpCase{"LengthSays99",
                    "[GEN]\n" + ScoreKeys(4, "950", "99"),
                    {0, 1, 1, 1, 1},
                    {0, 0, 0, 0, 950654321, 0},
                    "1"},
        StartUpCase{"HostileFile",
                    "\0\0\n"s + BinaryJunk() + "\n" + std::string(100000, 'x') +
                        "\n[GEN]\nDIF=2\nDIF=0\nSIZE=1\0\n[X]\nSPEED=0\n[gen]\nSPEED=3\n"
                        "GAMETYPE=4\nSIZE=2\n"s +
                        ScoreKeys(4, "950", "03"),
                    {4, 3, 2, 2, 1},
                    {0, 0, 0, 0, 950, 0},
                    "3"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// The multiplier

struct Corner {
  Selection choice;  // game type, speed, size, difficulty, control style
  int multiplier;
};

// The table fits two rules. For game type 3 it is speed + size + difficulty - 2, so 3, 2, 2 gives
// 5 and 0, 0, 0 gives -2. For the other types shown it is speed - size + difficulty, so 0, 2, 0
// gives -2 and 3, 0, 2 gives 5. The result isn't cut off at 0 or 1.
TEST_F(Menu, MultiplierAtTheCornersOfBothRules) {
  Open();
  const std::vector<Corner> corners = {
      {{0, 0, 2, 0, 1}, -2}, {{0, 3, 0, 2, 1}, 5}, {{0, 1, 1, 1, 1}, 1},  {{1, 1, 1, 0, 1}, 0},
      {{5, 0, 1, 2, 1}, 1},  {{3, 3, 2, 2, 1}, 5}, {{3, 0, 0, 0, 1}, -2}, {{3, 1, 1, 1, 1}, 1},
      {{3, 0, 2, 0, 1}, 0},  {{4, 3, 2, 2, 1}, 3},
  };
  for (const Corner& corner : corners) {
    Choose(corner.choice);
    const std::string expected = std::to_string(corner.multiplier);
    EXPECT_EQ(MultiplierText(), expected) << "game type " << corner.choice[0];
    EXPECT_EQ(settings.multiplier, corner.multiplier);
    // The control style has no part in the multiplier. The loop leaves it at 0, and the next
    // Choose sets it back.
    for (int control = 3; control >= 0; --control) {
      Click(OptionGroup::Control, control);
      EXPECT_EQ(MultiplierText(), expected) << "control style " << control;
      EXPECT_EQ(settings.controlStyle, control);
    }
  }
}

TEST_F(Menu, ClickingAGameTypeShowsItsHighScore) {
  WriteBytes(File(), "[GEN]\n" + ScoreKeys(2, "950", "03") + ScoreKeys(5, "40000", "05"));
  Open();
  EXPECT_EQ(HighScoreText(), "0");
  // Type 2 comes twice, to show that its score survives a look at other types; types 1 and 0 have
  // no stored score and must show 0, not the last one shown.
  const std::vector<std::pair<int, std::string>> clicks = {
      {2, "950"}, {5, "40000"}, {1, "0"}, {2, "950"}, {0, "0"}};
  for (const auto& [type, shown] : clicks) {
    Click(OptionGroup::GameType, type);
    EXPECT_EQ(HighScoreText(), shown) << "game type " << type;
    EXPECT_EQ(settings.gameType, type);
  }
}

// ---------------------------------------------------------------------------
// Start

TEST_F(Menu, StartRefusedBelowOneAcceptedAtOne) {
  Open();
  // From the defaults, speed 1 - size 1 + difficulty 0 makes 0, just below what Start accepts.
  Click(OptionGroup::Difficulty, 0);
  ASSERT_EQ(MultiplierText(), "0");
  window.StartButton().click();
  ASSERT_EQ(machine.dialogs.messages.size(), 1u);
  EXPECT_EQ(machine.dialogs.messages[0].text,
            "Settings too easy, please make the multiplier atleast equal to 1.");
  EXPECT_EQ(machine.dialogs.messages[0].title, "");
  EXPECT_EQ(machine.dialogs.messages[0].icon, platform::MessageIcon::None);
  // A refused Start must leave no trace: no file, no arena, and the menu still up.
  EXPECT_FALSE(std::filesystem::exists(File()));
  EXPECT_FALSE(arena.host.visible);
  EXPECT_TRUE(window.isVisible());

  Click(OptionGroup::Difficulty, 1);
  ASSERT_EQ(MultiplierText(), "1");
  // Set by hand, so that the check below can see Start clear it.
  settings.gameLoaded = true;
  window.StartButton().click();
  // Still the one message of the refusal.
  EXPECT_EQ(machine.dialogs.messages.size(), 1u);
  // A new file gets the section header and then the five keys in the order they are written.
  EXPECT_EQ(ReadBytes(File()), "[GEN]\nDIF=1\nGAMETYPE=0\nSPEED=1\nSIZE=1\nCONTROL=1\n");
  EXPECT_FALSE(settings.gameLoaded);
  EXPECT_TRUE(arena.host.visible);
  EXPECT_FALSE(window.isVisible());
}

// DIF is there already and is changed in its place. The four missing keys go in behind it, at the
// end of [GEN] and before the blank line, while the comment, the score and the other section stay
// untouched.
TEST_F(Menu, StartWritesTheChoicesAndKeepsTheRestOfTheFile) {
  const std::string before = "; kept\n[GEN]\n" + ScoreKeys(5, "950", "03") + "DIF=0\n\n[X]\nA=1\n";
  WriteBytes(File(), before);
  Open();
  Choose({5, 2, 0, 2, 3});
  window.StartButton().click();
  EXPECT_EQ(ReadBytes(File()), "; kept\n[GEN]\n" + ScoreKeys(5, "950", "03") +
                                   "DIF=2\nGAMETYPE=5\nSPEED=2\nSIZE=0\nCONTROL=3\n\n[X]\nA=1\n");
}

TEST_F(Menu, StartOnAHostileFileChangesOnlyItsFiveKeys) {
  // The unreadable line under [GEN] counts as no key; the new keys go in
  // right under the header, and every byte around them stays.
  const std::string head = "\0\0\n"s + BinaryJunk() + "\n" + std::string(100000, 'x') + "\n[GEN]\n";
  // The NUL makes this line no key, so the menu opens with difficulty 1 instead of 2, and Start
  // adds a DIF of its own rather than changing this one.
  const std::string tail = "DIF=2\0\n"s;
  WriteBytes(File(), head + tail);
  Open();
  window.StartButton().click();
  EXPECT_EQ(ReadBytes(File()), head + "DIF=1\nGAMETYPE=0\nSPEED=1\nSIZE=1\nCONTROL=1\n" + tail);
}

TEST_F(Menu, WriteThatFailsStillStartsTheGame) {
  std::filesystem::create_directory(File());  // a folder where the file should be
  Open();
  window.StartButton().click();
  EXPECT_TRUE(arena.host.visible);
  EXPECT_FALSE(window.isVisible());
  // A failed save of the choices is no reason to hold the player up: no message box comes in the
  // way either.
  EXPECT_TRUE(machine.dialogs.messages.empty());
}

TEST_F(Menu, AfterAGameTheMenuTakesBackItsChoices) {
  Open();
  Choose({5, 2, 1, 1, 3});
  const std::string multiplier = MultiplierText();
  window.StartButton().click();
  // The arena's setup marks the game loaded and plays one speed up.
  settings.gameLoaded = true;
  // The field now says 3 while the button still says 2, the state in which a game hands the
  // settings back.
  settings.speed += 1;
  ASSERT_EQ(settings.speed, 3);
  // Game over: the arena shows the menu again.
  window.Host().Show();
  Settle();
  // The speed is 2 again because the fields are read anew from the buttons. If the raised value
  // were kept, each game would start one speed faster than the one before.
  EXPECT_EQ(Fields(), (Selection{5, 2, 1, 1, 3}));
  EXPECT_EQ(MultiplierText(), multiplier);
  EXPECT_TRUE(window.isVisible());
}

// ---------------------------------------------------------------------------
// Buttons and access keys

struct KeyCase {
  const char* name;
  Qt::Key key;
  // A pointer to the accessor, since the cases are built before any window exists; the test
  // applies it to its own window.
  QPushButton& (ui::IntroWindow::*button)();
};

class MenuKeys : public Menu, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(MenuKeys, AltWithTheUnderlinedLetterPressesTheButton) {
  Open();
  MakeActive();
  QPushButton& button = (window.*GetParam().button)();
  // Watching starts before the key is sent, so a click that comes at once is counted too.
  QSignalSpy clicked(&button, &QAbstractButton::clicked);
  QTest::keyClick(&window, GetParam().key, Qt::AltModifier);
  // An access key presses the button at once and lets it go a moment later,
  // as a click does; the click comes with the release.
  EXPECT_TRUE(button.isDown() || clicked.count() == 1) << "the key did not reach the button";
  // Waits only if the click hasn't come yet; waiting after it would look for a second one and time
  // out.
  ASSERT_TRUE(clicked.count() == 1 || clicked.wait(5000));
  Settle();
  ExpectOnlyPressed(GetParam().key);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, MenuKeys,
    ::testing::Values(KeyCase{"Start", Qt::Key_S, &ui::IntroWindow::StartButton},
                      KeyCase{"Help", Qt::Key_H, &ui::IntroWindow::HelpButton},
                      KeyCase{"About", Qt::Key_A, &ui::IntroWindow::AboutButton},
                      KeyCase{"Exit", Qt::Key_X, &ui::IntroWindow::ExitButton}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// The menu bar

struct MenuItemCase {
  const char* name;
  // An accessor again, for the same reason as in KeyCase.
  QAction& (ui::MenuBar::*item)();
  // Names the button whose effect the item must have; ExpectOnlyPressed does the comparing.
  Qt::Key sameAsAccessKey;
  // The desktop's standard key for the item; UnknownKey for none. Held as the
  // name only: the keys are known once the application runs.
  QKeySequence::StandardKey shortcut;
};

class MenuBarItems : public Menu, public ::testing::WithParamInterface<MenuItemCase> {};

TEST_P(MenuBarItems, EachItemDoesWhatItsButtonDoesAndShowsItsShortcut) {
  Open();
  QAction& item = (window.Menus().*GetParam().item)();
  const QKeySequence::StandardKey standard = GetParam().shortcut;
  // Without a standard key the item must have an empty shortcut. The others are compared with the
  // sequence the platform gives for that key, which may differ from desktop to desktop.
  EXPECT_EQ(item.shortcut(),
            standard == QKeySequence::UnknownKey ? QKeySequence() : QKeySequence(standard));
  item.trigger();
  Settle();
  ExpectOnlyPressed(GetParam().sameAsAccessKey);
}

INSTANTIATE_TEST_SUITE_P(
    Items, MenuBarItems,
    ::testing::Values(
        MenuItemCase{"Start", &ui::MenuBar::StartItem, Qt::Key_S, QKeySequence::New},
        MenuItemCase{"Quit", &ui::MenuBar::QuitItem, Qt::Key_X, QKeySequence::Quit},
        MenuItemCase{"Help", &ui::MenuBar::HelpItem, Qt::Key_H, QKeySequence::HelpContents},
        MenuItemCase{"About", &ui::MenuBar::AboutItem, Qt::Key_A, QKeySequence::UnknownKey}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Menu, MenuBarSitsAboveTheClientAreaInItsMenus) {
  Open();
  const ui::MenuBar& bar = window.Menus();
  EXPECT_TRUE(bar.isVisible());
  // bottom() of a QRect is its last row, so the client area starts one below it.
  EXPECT_EQ(bar.geometry().bottom() + 1, window.ClientArea().y());
  // The bar's height comes on top of the client area's 398 pixels and takes nothing from them.
  EXPECT_EQ(window.height(), window.ClientArea().y() + 398);
  QStringList menus;
  for (const QAction* menu : bar.actions()) menus << menu->text();
  // The access letters G, T and P keep clear of S, H, A and X, which belong to the buttons; a
  // letter used twice would no longer press its button directly.
  EXPECT_EQ(menus, (QStringList{"&Game", "Se&ttings", "Hel&p"}));
}

// The sound switch of the menu is the arena's M: it keeps SOUND in scores.ini
// beside the other keys, and shows what the arena last left.
TEST_F(Menu, SoundItemSwitchesAndKeepsTheSound) {
  // A key in [GEN] and a section behind it, to show that SOUND goes in at the end of [GEN] and
  // that the rest stays.
  const std::string other = "[GEN]\nDIF=2\n[OTHER]\nX=1\n";
  WriteBytes(File(), other);
  Open();
  QAction& sound = window.Menus().SoundItem();
  EXPECT_TRUE(sound.isCheckable());
  EXPECT_EQ(sound.shortcut(), QKeySequence(Qt::Key_M));
  ASSERT_TRUE(settings.soundOn);
  // Each trigger changes the setting, the check mark and the file together; the second one
  // replaces the value in place and adds no second SOUND line.
  sound.trigger();
  EXPECT_FALSE(settings.soundOn);
  EXPECT_FALSE(sound.isChecked());
  EXPECT_EQ(ReadBytes(File()), "[GEN]\nDIF=2\nSOUND=0\n[OTHER]\nX=1\n");
  sound.trigger();
  EXPECT_TRUE(settings.soundOn);
  EXPECT_EQ(ReadBytes(File()), "[GEN]\nDIF=2\nSOUND=1\n[OTHER]\nX=1\n");

  settings.soundOn = false;  // the arena's M in a game
  // Changing the field tells the item nothing, so the mark is brought up to date when the menu is
  // about to open. The signal is sent by hand here because no menu is really opened.
  emit window.Menus().SettingsMenu().aboutToShow();
  EXPECT_FALSE(sound.isChecked());
}

// The menu is an ordinary form for the keyboard: arrows move between the
// option buttons of a group and Space presses the button that has the focus.
TEST_F(Menu, KeyboardWorksOnTheMenusControls) {
  Open();
  MakeActive();
  // Button 1 is Medium, the default; one step to the right selects 2, and the multiplier becomes 2
  // - 1 + 1 = 2. The arrow must act like a click, so the field and the label are checked as well
  // as the button.
  QAbstractButton* medium = window.Group(OptionGroup::Speed).button(1);
  medium->setFocus();
  QTest::keyClick(medium, Qt::Key_Right);
  EXPECT_EQ(window.SelectedIndex(OptionGroup::Speed), 2);
  EXPECT_EQ(settings.speed, 2);
  EXPECT_EQ(MultiplierText(), "2");

  window.StartButton().setFocus();
  QSignalSpy clicked(&window.StartButton(), &QAbstractButton::clicked);
  QTest::keyClick(&window.StartButton(), Qt::Key_Space);
  ASSERT_TRUE(clicked.count() == 1 || clicked.wait(5000));
  Settle();
  EXPECT_TRUE(arena.host.visible);
}

// The game has no site to send a player to: the box names no address.
TEST_F(Menu, AboutTextHasItsFiveLinesAndNoAddress) {
  Open();
  window.AboutButton().click();
  ASSERT_EQ(machine.dialogs.messages.size(), 1u);
  const QString text = QString::fromStdString(machine.dialogs.messages[0].text);
  // The lines are split at CR LF, so a bare line feed between them would give too few.
  const QStringList lines = text.split("\r\n");
  ASSERT_EQ(lines.size(), 5);
  EXPECT_EQ(lines[0], "Vortlebee Version 1.41");
  EXPECT_EQ(lines[1], "Programmed By Quenby");
  EXPECT_EQ(lines[2], "Tested By Orlwin");
  EXPECT_EQ(lines[3], "Inspired by a worm game we played on our graphing calculators");
  EXPECT_EQ(lines[4], "Developed By Brackenhall");
  EXPECT_FALSE(text.contains("http")) << text.toStdString();
  EXPECT_FALSE(text.contains("Visit")) << text.toStdString();
}

TEST_F(Menu, ExitAndTheCloseBoxEndTheProgramWritingNothing) {
  Open();
  // An unsaved change, so that there would be something to write if leaving saved it.
  Click(OptionGroup::Speed, 3);
  window.ExitButton().click();
  EXPECT_EQ(endings, 1);
  window.close();
  // The close box takes the same way out as Exit. The program goes on here since the handler only
  // counts, which allows both in one test.
  EXPECT_EQ(endings, 2);
  Settle();
  EXPECT_FALSE(std::filesystem::exists(File()));
}

// ---------------------------------------------------------------------------
// The help window

TEST_F(Menu, HelpTwiceGivesOneHelpWindow) {
  Open();
  window.HelpButton().click();
  Settle();
  ui::HelpWindow* help = window.Help();
  ASSERT_NE(help, nullptr);
  window.HelpButton().click();
  Settle();
  // The second click must bring back the same object, not a new window on top of it.
  EXPECT_EQ(window.Help(), help);
  EXPECT_EQ(VisibleWindowsTitled(QStringLiteral("Vortlebee Help")).size(), 1u);

  help->close();
  Settle();
  EXPECT_TRUE(VisibleWindowsTitled(QStringLiteral("Vortlebee Help")).empty());
  EXPECT_EQ(endings, 0) << "closing help is not closing the program";
  // Closing must not be final: the button has to work again, and again with one visible window.
  window.HelpButton().click();
  Settle();
  EXPECT_EQ(VisibleWindowsTitled(QStringLiteral("Vortlebee Help")).size(), 1u);
}

TEST_F(Menu, WithHelpOpenOptionsAndStartWorkAndHelpStays) {
  Open();
  window.HelpButton().click();
  Settle();
  // Help must not block the menu. Difficulty 2 gives 1 - 1 + 2 = 2, which proves that the click
  // was taken in.
  Click(OptionGroup::Difficulty, 2);
  EXPECT_EQ(MultiplierText(), "2");
  window.StartButton().click();
  Settle();
  EXPECT_TRUE(arena.host.visible);
  EXPECT_FALSE(window.isVisible());
  // Start hides the menu, and the help window must not go with it.
  EXPECT_EQ(VisibleWindowsTitled(QStringLiteral("Vortlebee Help")).size(), 1u);
  EXPECT_EQ(ReadBytes(File()), "[GEN]\nDIF=2\nGAMETYPE=0\nSPEED=1\nSIZE=1\nCONTROL=1\n");
}

// ---------------------------------------------------------------------------
// How the windows look

TEST_F(Menu, WindowsHaveTheirSizesCaptionsAndBorders) {
  Open();
  EXPECT_EQ(window.ClientArea().size(), QSize(441, 398));
  EXPECT_EQ(window.size(), QSize(441, window.ClientArea().y() + 398));
  // An equal smallest and largest size is what keeps the player from resizing the window.
  EXPECT_EQ(window.minimumSize(), window.maximumSize());
  EXPECT_EQ(window.windowTitle(), "Vortlebee");
  EXPECT_EQ(window.windowType(), Qt::Tool);
  // The two flags are tested together; either of them being set fails the check.
  EXPECT_FALSE(window.windowFlags() &
               (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
  EXPECT_EQ(window.palette().color(QPalette::Window), QColor(Qt::white));

  window.HelpButton().click();
  Settle();
  const ui::HelpWindow& help = *window.Help();
  EXPECT_EQ(help.size(), QSize(800, 457));
  EXPECT_EQ(help.minimumSize(), help.maximumSize());
  EXPECT_EQ(help.windowTitle(), "Vortlebee Help");
  EXPECT_EQ(help.windowType(), Qt::Window);
  EXPECT_FALSE(help.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
  EXPECT_EQ(help.palette().color(QPalette::Window), QColor(Qt::white));
}

// The button a caption names gives its field the value the game reads for
// that name.
TEST_F(Menu, EachCaptionSelectsTheValueItNames) {
  // One list per group in the order of kGroups, and the place in the list is the value expected
  // for the caption.
  const std::array<std::vector<QString>, 5> captions = {{
      {"Standard", "Endless", "Shrinking", "The Diet of Worms", "Daggar Drop", "Survival"},
      {"Slow", "Medium", "Fast", "Very Fast"},
      {"Small", "Medium", "Large"},
      {"Easy", "Medium", "Hard"},
      {"Loose", "Medium", "Tight", "Super Glued"},
  }};
  Open();
  for (std::size_t g = 0; g < kGroups.size(); ++g) {
    const QList<QAbstractButton*> buttons = window.Group(kGroups[g]).buttons();
    // Compared first, so that a button without an entry here is noticed too.
    ASSERT_EQ(static_cast<std::size_t>(buttons.size()), captions[g].size()) << g;
    for (std::size_t value = 0; value < captions[g].size(); ++value) {
      const QString& caption = captions[g][value];
      // Looked up by its text and not by its id, as Click does it. A caption sitting on the wrong
      // button would otherwise go unseen.
      const auto named = std::find_if(buttons.begin(), buttons.end(),
                                      [&](QAbstractButton* b) { return b->text() == caption; });
      ASSERT_NE(named, buttons.end()) << caption.toStdString();
      (*named)->click();
      EXPECT_EQ(window.SelectedIndex(kGroups[g]), static_cast<int>(value)) << caption.toStdString();
      EXPECT_EQ(Fields()[g], static_cast<int>(value)) << caption.toStdString();
    }
  }
}

TEST_F(Menu, HelpTextsInTheirPlacesAndColours) {
  Open();
  window.HelpButton().click();
  const ui::HelpWindow& help = *window.Help();
  // Top to bottom, with the colour of each.
  const QColor plain = QApplication::palette().color(QPalette::WindowText);
  // The numbers are label indices from top to bottom: the introduction, the red heading 7 with 8
  // to 11, then the red heading 12 with 1 to 6. The indices don't follow the places on the screen.
  const std::vector<std::pair<int, QColor>> order = {
      {0, Qt::blue}, {7, Qt::red}, {8, plain}, {9, plain}, {10, plain}, {11, plain}, {12, Qt::red},
      {1, plain},    {2, plain},   {3, plain}, {4, plain}, {5, plain},  {6, plain}};
  // Below any valid position, so a first label at the very top passes. After that each label must
  // start strictly lower than the one before.
  int lastTop = -1;
  for (const auto& [index, colour] : order) {
    const QLabel& label = help.Label(index);
    EXPECT_GT(label.y(), lastTop) << "lblHelp(" << index << ")";
    lastTop = label.y();
    EXPECT_EQ(label.palette().color(QPalette::WindowText), colour) << "lblHelp(" << index << ")";
    EXPECT_TRUE(label.wordWrap());
    EXPECT_FALSE(label.autoFillBackground());
    EXPECT_TRUE(label.font().bold());
    EXPECT_EQ(label.font().pixelSize(), 16);
  }
  EXPECT_EQ(help.Label(7).text(), "Game Settings:");
  EXPECT_EQ(help.Label(12).text(), "Game Options:");
  EXPECT_TRUE(help.Label(0).text().contains("Snake game.  The primary objective"));
  EXPECT_TRUE(help.Label(6).text().startsWith("Survival: "));
}

TEST_F(Menu, EveryCaptionFitsItsControl) {
  Open();
  window.HelpButton().click();
  Settle();
  for (const QRadioButton* option : window.findChildren<QRadioButton*>()) {
    // The circle, the gap, then the caption.
    const QStyle& style = *option->style();
    // The style is asked for the size of the circle and the gap, since both depend on the
    // desktop's theme.
    const int needed = style.pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, option) +
                       style.pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, option) +
                       option->fontMetrics().horizontalAdvance(option->text());
    EXPECT_LE(needed, option->width()) << option->text().toStdString();
    EXPECT_LE(option->fontMetrics().height(), option->height()) << option->text().toStdString();
  }
  for (const QLabel* label : window.findChildren<QLabel*>()) {
    // The menu's labels are measured as a single line, without wrapping.
    const int needed = label->fontMetrics().horizontalAdvance(label->text());
    EXPECT_LE(needed, label->width()) << label->text().toStdString();
    EXPECT_LE(label->fontMetrics().height(), label->height()) << label->text().toStdString();
  }
  for (const QPushButton* button : window.findChildren<QPushButton*>()) {
    QString caption = button->text();
    // The & only marks the access letter and takes no room on the button. The 12 pixels are kept
    // free beside the text for the button's edges.
    caption.remove('&');
    EXPECT_LE(button->fontMetrics().horizontalAdvance(caption) + 12, button->width())
        << caption.toStdString();
  }
  // No control of the menu reaches outside the window.
  for (const QWidget* child :
       window.ClientArea().findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    // right() is the last column inside, so it may be at most the width less one. Only direct
    // children are looked at, because a position counts from the widget's own parent.
    EXPECT_LE(child->geometry().right(), window.width() - 1) << child->metaObject()->className();
  }
  // Each help text fits its label's box, wrapped within the window.
  for (const QLabel* label : window.Help()->findChildren<QLabel*>()) {
    const QMargins margins = label->contentsMargins();
    const int usable = label->width() - margins.left() - margins.right();
    // 800 is the fixed width of the help window.
    EXPECT_LE(label->x() + margins.left() + usable, 800) << label->text().toStdString();
    // The height the text needs when wrapped at the label's width; if it were more than the label
    // has, the last lines would be cut off.
    EXPECT_LE(label->heightForWidth(label->width()), label->height())
        << label->text().toStdString();
  }
}

}  // namespace
