// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The Keys window on the real widgets: a click on a key's place and a press
// of another key sets it, refusals are worded, "Defaults" brings the default
// keys back, OK keeps the keys in scores.ini beside what else it holds, and
// the arena window then turns the worm with the keys chosen.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <string>
#include <vector>

#include "app/GameApp.h"
#include "arena/ArenaForm.h"
#include "menu/qt/KeysWindow.h"
#include "menu/qt/MenuBar.h"
#include "platform/Controls.h"
#include "platform/qt/KeyNames.h"
#include "platform/qt/QtArenaWindow.h"
#include "sim/ArenaHarness.h"
#include "tests/TempFolder.h"

namespace {

using platform::Action;
using platform::KeyTable;
using testing_support::ReadBytes;
using testing_support::TempFolder;

// There is no [KEYS] section here, so whatever OK adds must come after these bytes. The tests
// compare the start of the saved file with this whole string, line ends included.
const std::string kOtherSections = "[GEN]\r\nDIF=2\r\nGAMETYPE=4\r\n; a note\r\n[ELSE]\r\nk=v\r\n";

// One thing the player does in the window.
struct Step {
  enum Kind { SetKey, Defaults, ClearButton } kind = SetKey;
  Action action = Action::TurnLeft;
  int slot = 0;
  // Stays unknown for steps that press no key; Play leaves those steps before it would read it.
  Qt::Key key = Qt::Key_unknown;
  Qt::KeyboardModifiers modifiers = Qt::NoModifier;
};

// The modifiers are held down during the press, so a case can show that only the key itself
// counts: S with Shift is bound as S, and 0 with Ctrl is refused as 0.
Step Set(Action action, int slot, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  return {Step::SetKey, action, slot, key, modifiers};
}
Step PressDefaults() {
  // The other fields keep their initial values, which Play does not look at for this kind.
  return {Step::Defaults};
}
// A click on the place, then on Clear.
Step Clear(Action action, int slot) {
  return {Step::ClearButton, action, slot};
}

// Each case runs under both tests below: the OK test compares places and word, while the Cancel
// test uses the steps alone and expects nothing to be kept.
struct WindowCase {
  const char* name;
  std::vector<Step> steps;
  // Two places for each action, in the order of kActions, so a place's index is twice the action's
  // position plus the slot. Pause is third, so its second key stands at 2 * 2 + 1 = 5, where the
  // SecondKeys case has Space.
  std::vector<std::string> places;  // the ten places afterwards
  const char* word;                 // what the window says at the end
};

std::vector<std::string> PlacesOf(const KeyTable& table) {
  std::vector<std::string> places;
  for (const Action action : platform::kActions)
    for (int slot = 0; slot < platform::kKeySlots; ++slot)
      places.push_back(table.Key(action, slot));
  return places;
}

const std::vector<std::string> kDefaults = {"Left", "A", "Right", "D", "P", "", "F1", "", "M", ""};

// The window on a scores.ini holding other sections, after the case's steps.
class KeysWindowCases : public ::testing::TestWithParam<WindowCase> {
 protected:
  // The steps run here, before either test body, so both tests start from a window that has been
  // changed but not yet closed by OK or Cancel.
  void SetUp() override {
    window.show();
    Play();
  }

  // The order of these members matters: the file is made inside the folder, and the window is
  // built from the controls and the file. They are destroyed in reverse, so the window goes first
  // and the folder last. Each test gets its own set, so no case sees another's file.
  TempFolder folder;
  const std::string file = folder.FileHolding("scores.ini", kOtherSections);
  // Holds the default keys until OK is clicked, which is what the Cancel test relies on.
  platform::Controls controls;
  ui::KeysWindow window{controls, file};

 private:
  void Play() {
    for (const Step& step : GetParam().steps) {
      // Defaults belongs to no single place, so this step skips the click on a place that the
      // other kinds begin with.
      if (step.kind == Step::Defaults) {
        window.DefaultsButton().click();
        continue;
      }
      QPushButton& place = window.KeyButton(step.action, step.slot);
      QTest::mouseClick(&place, Qt::LeftButton);
      // The prompt shows that the click has made the place wait for a key; without that, the press
      // below would not be taken as a choice.
      EXPECT_EQ(place.text(), "Press a key...");
      if (step.kind == Step::ClearButton) {
        // Clear is offered only while a second key, slot 1, is waiting, since an action must keep
        // its first key.
        EXPECT_EQ(window.ClearButton().isEnabled(), step.slot == 1);
        window.ClearButton().click();
        continue;
      }
      // Sent straight to the place's button, so it arrives there even for keys such as Tab that
      // usually move the focus.
      QTest::keyClick(&place, step.key, step.modifiers);
    }
  }
};

TEST_P(KeysWindowCases, OkKeepsWhatTheWindowShowsBesideTheOtherSections) {
  // Checked before OK: the window works on a table of its own, and the controls follow only when
  // OK is clicked.
  EXPECT_EQ(PlacesOf(window.Table()), GetParam().places);
  EXPECT_EQ(window.Word().text().toStdString(), GetParam().word);
  for (const Action action : platform::kActions)
    for (int slot = 0; slot < platform::kKeySlots; ++slot) {
      const std::string& key = window.Table().Key(action, slot);
      // A place without a key is an empty string in the table but must be readable on its button.
      EXPECT_EQ(window.KeyButton(action, slot).text().toStdString(), key.empty() ? "(none)" : key);
    }
  window.OkButton().click();
  EXPECT_EQ(PlacesOf(controls.Keys()), GetParam().places);
  const std::string written = ReadBytes(file);
  EXPECT_EQ(written.substr(0, kOtherSections.size()), kOtherSections);
  // Reading back also proves that a cleared second key is written as an empty entry. Were LEFT2
  // simply left out, its default A would return and the DeleteClearsASecondKey case would fail.
  EXPECT_EQ(PlacesOf(platform::ReadKeyTable(file, platform::CanonicalKeyName)), GetParam().places);
}

TEST_P(KeysWindowCases, CancelKeepsNothing) {
  window.CancelButton().click();
  EXPECT_EQ(controls.Keys(), KeyTable::Defaults());
  // The whole file is compared, not just its start, so even an added [KEYS] section would fail
  // here.
  EXPECT_EQ(ReadBytes(file), kOtherSections);
}

// AAndDFirst needs no free key because A is already Turn left's own second key: binding it first
// moves Left to the second place. SwapLeftAndRight does need one, because a key held by another
// action is refused: X frees Left for Turn right, which in turn frees Right for Turn left.
INSTANTIATE_TEST_SUITE_P(
    Cases, KeysWindowCases,
    ::testing::Values(
        WindowCase{"Untouched", {}, kDefaults, ""},
        WindowCase{"SecondKeys",
                   {Set(Action::Pause, 1, Qt::Key_Space), Set(Action::ShowApple, 1, Qt::Key_H)},
                   {"Left", "A", "Right", "D", "P", "Space", "F1", "H", "M", ""},
                   "Show the apple: H"},
        // A and D become the first keys, the arrows the second ones.
        WindowCase{"AAndDFirst",
                   {Set(Action::TurnLeft, 0, Qt::Key_A), Set(Action::TurnRight, 0, Qt::Key_D)},
                   {"A", "Left", "D", "Right", "P", "", "F1", "", "M", ""},
                   "Turn right: D"},
        WindowCase{"SwapLeftAndRight",
                   {Set(Action::TurnLeft, 0, Qt::Key_X), Set(Action::TurnRight, 0, Qt::Key_Left),
                    Set(Action::TurnLeft, 0, Qt::Key_Right)},
                   {"Right", "A", "Left", "D", "P", "", "F1", "", "M", ""},
                   "Turn left: Right"},
        WindowCase{"ShiftIsNotPartOfTheKey",
                   {Set(Action::Sound, 0, Qt::Key_S, Qt::ShiftModifier)},
                   {"Left", "A", "Right", "D", "P", "", "F1", "", "S", ""},
                   "Sound on/off: S"},
        WindowCase{"DuplicateRefused",
                   {Set(Action::Pause, 0, Qt::Key_D)},
                   kDefaults,
                   "D is already the key for Turn right; choose another key."},
        WindowCase{"EscRefused",
                   {Set(Action::Pause, 1, Qt::Key_Escape)},
                   kDefaults,
                   "Esc is kept for leaving full screen; choose another key."},
        WindowCase{"F11Refused",
                   {Set(Action::TurnLeft, 1, Qt::Key_F11)},
                   kDefaults,
                   "F11 is kept for full screen; choose another key."},
        WindowCase{"ZoomRefused",
                   {Set(Action::Sound, 1, Qt::Key_0, Qt::ControlModifier)},
                   kDefaults,
                   "0 is kept for the normal size (Ctrl+0); choose another key."},
        // Tab, which otherwise moves between the window's buttons, is a key
        // like any other while the window waits for one.
        WindowCase{"TabIsAKeyToo",
                   {Set(Action::ShowApple, 0, Qt::Key_Tab)},
                   {"Left", "A", "Right", "D", "P", "", "Tab", "", "M", ""},
                   "Show the apple: Tab"},
        // Delete and Backspace, or Clear, make a second key none; a first
        // key keeps its key.
        WindowCase{"DeleteClearsASecondKey",
                   {Set(Action::TurnLeft, 1, Qt::Key_Delete)},
                   {"Left", "", "Right", "D", "P", "", "F1", "", "M", ""},
                   "Turn left: no second key"},
        WindowCase{"BackspaceClearsASecondKeySetInTheWindow",
                   {Set(Action::Pause, 1, Qt::Key_Space), Set(Action::Pause, 1, Qt::Key_Backspace)},
                   kDefaults,
                   "Pause: no second key"},
        WindowCase{"ClearButtonClearsASecondKey",
                   {Clear(Action::TurnRight, 1)},
                   {"Left", "A", "Right", "", "P", "", "F1", "", "M", ""},
                   "Turn right: no second key"},
        WindowCase{
            "AFirstKeyIsNotCleared",
            {Set(Action::TurnLeft, 0, Qt::Key_Delete), Set(Action::Sound, 0, Qt::Key_Backspace)},
            kDefaults,
            "A first key cannot be cleared; choose another key."},
        WindowCase{"DefaultsAfterChanges",
                   {Set(Action::TurnLeft, 0, Qt::Key_J), Set(Action::Sound, 1, Qt::Key_N),
                    PressDefaults()},
                   kDefaults,
                   "The default keys are back."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(KeysWindow, ShowsTheKeysReadFromADamagedFileAndThePadsButtons) {
  TempFolder folder;
  // Two entries are unusable, one naming no key and one naming a reserved key, and two are good,
  // so the window must show defaults and file entries side by side.
  const std::string file = folder.FileHolding(
      "scores.ini", "[KEYS]\r\nLEFT=Nonsense\r\nRIGHT=L\r\nPAUSE=Esc\r\nAPPLE=Q\r\n");
  platform::Controls controls;
  // Set before the window is built, so that it opens with these keys.
  controls.SetKeys(platform::ReadKeyTable(file, platform::CanonicalKeyName));
  ui::KeysWindow window(controls, file);
  window.show();
  EXPECT_EQ(window.KeyButton(Action::TurnLeft, 0).text(), "Left");
  EXPECT_EQ(window.KeyButton(Action::TurnRight, 0).text(), "L");
  // The file has no RIGHT2 entry, so the default D stays although the first key was changed to L.
  EXPECT_EQ(window.KeyButton(Action::TurnRight, 1).text(), "D");
  EXPECT_EQ(window.KeyButton(Action::Pause, 0).text(), "P");  // Esc is the program's
  EXPECT_EQ(window.KeyButton(Action::Pause, 1).text(), "(none)");
  EXPECT_EQ(window.KeyButton(Action::ShowApple, 0).text(), "Q");
  std::vector<std::string> texts;
  for (const QLabel* label : window.findChildren<QLabel*>())
    texts.push_back(label->text().toStdString());
  // The text must match a whole label, not a part of one.
  for (const char* pad : {"D-pad left, left stick", "D-pad right, left stick", "Start", "Back"})
    EXPECT_NE(std::find(texts.begin(), texts.end(), pad), texts.end()) << pad;
}

// The keys chosen in the window steer the worm in the real arena window.
TEST(KeysWindow, TheKeysChosenTurnTheWormInTheArenaWindow) {
  TempFolder folder;
  platform::Controls controls;
  ui::KeysWindow window(controls, folder.File("scores.ini"));
  window.show();
  // Only the second places change, A to J and D to L, so the arrows stay bound as first keys.
  QTest::mouseClick(&window.KeyButton(Action::TurnLeft, 1), Qt::LeftButton);
  QTest::keyClick(&window.KeyButton(Action::TurnLeft, 1), Qt::Key_J);
  QTest::mouseClick(&window.KeyButton(Action::TurnRight, 1), Qt::LeftButton);
  QTest::keyClick(&window.KeyButton(Action::TurnRight, 1), Qt::Key_L);
  // The arena window reads its keys from the controls, which change only with OK, so this comes
  // before the presses below.
  window.OkButton().click();

  testing_support::ArenaHarness h;
  platform::QtArenaWindow arenaWindow;
  arenaWindow.SetEvents(h.arena);
  arenaWindow.SetControls(controls);
  QWidget& widget = arenaWindow.Widget();
  // Press and release are sent apart, so the state can be checked while the key is still down.
  QTest::keyPress(&widget, Qt::Key_J);
  EXPECT_TRUE(h.State().leftDown);
  QTest::keyRelease(&widget, Qt::Key_J);
  EXPECT_FALSE(h.State().leftDown);
  QTest::keyPress(&widget, Qt::Key_L);
  EXPECT_TRUE(h.State().rightDown);
  QTest::keyRelease(&widget, Qt::Key_L);
  // A and D no longer turn; the arrows still do.
  QTest::keyPress(&widget, Qt::Key_A);
  EXPECT_FALSE(h.State().leftDown);
  QTest::keyPress(&widget, Qt::Key_Left);
  EXPECT_TRUE(h.State().leftDown);
}

// Settings -> Configure Keys... in the menu window opens the window over the
// menu; its OK makes the keys play at once and keeps them in the program's
// scores.ini.
TEST(KeysWindow, OpensFromTheSettingsMenu) {
  TempFolder folder;
  app::GameApp program;
  // Set before the item is triggered, so that the program reads and writes scores.ini in the
  // temporary folder.
  program.os.settingsFolder = folder.Path().string();
  QAction* item = nullptr;
  for (QAction* action : program.menuWindow.Menus().SettingsMenu().actions())
    if (action->text() == QStringLiteral("Configure &Keys…")) item = action;
  ASSERT_NE(item, nullptr);
  bool opened = false;
  // Triggering the item does not return until the modal window closes, so the clicks are queued
  // beforehand and run from the window's own event loop.
  QTimer::singleShot(0, [&] {
    auto* window = dynamic_cast<ui::KeysWindow*>(QApplication::activeModalWidget());
    ASSERT_NE(window, nullptr);
    // A failed ASSERT inside the lambda leaves only the lambda, so this flag tells the test body
    // that the window was really found.
    opened = true;
    QTest::mouseClick(&window->KeyButton(Action::Sound, 1), Qt::LeftButton);
    QTest::keyClick(&window->KeyButton(Action::Sound, 1), Qt::Key_N);
    window->OkButton().click();
  });
  item->trigger();
  EXPECT_TRUE(opened);
  EXPECT_EQ(program.controls.Keys().Key(Action::Sound, 1), "N");
  EXPECT_EQ(platform::ReadKeyTable(folder.File("scores.ini"), platform::CanonicalKeyName),
            program.controls.Keys());
}

}  // namespace
