// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

// A held key's repeats are spared where they would change nothing, and the
// player letting a key go is always heard, before the frame that follows.

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>
#include <string>
#include <vector>

#include "platform/Controls.h"
#include "platform/KeyRepeats.h"
#include "platform/qt/QtFormHost.h"
#include "sim/ArenaHarness.h"
#include "tests/NamedCases.h"

namespace {

using platform::KeyRepeats;
using testing_support::PrintTo;

// An event from the window system: 'P' a press, 'R' a release, 'O' any other
// event, or 'S' the end of a pass of the event loop.
struct Event {
  char what;
  uint32_t code = 114;
  uint32_t time = 100;
  uint32_t window = 1;
};

struct RepeatCase {
  const char* name;
  bool changesNothing;  // what the form says of a press now
  std::vector<Event> events;
  // In order: "P+" a press the toolkit sees, "R-" a release it does not,
  // "G114" the release of key 114 handed on as the player's.
  std::string heard;
  bool stillDown = false;  // what the window system says of the key
};

class Repeats : public ::testing::TestWithParam<RepeatCase> {};

TEST_P(Repeats, AreSparedOnlyInPairsAndAReleaseIsNeverLost) {
  const RepeatCase& c = GetParam();
  KeyRepeats repeats;
  std::string heard;
  repeats.changesNothing = [&](const KeyRepeats::Key&) { return c.changesNothing; };
  repeats.stillDown = [&](const KeyRepeats::Key&) { return c.stillDown; };
  repeats.letGo = [&](const KeyRepeats::Key& key) {
    heard += "G" + std::to_string(key.code) + " ";
  };
  for (const Event& e : c.events) {
    const KeyRepeats::Key key{e.code, e.window, e.time};
    if (e.what == 'P') heard += repeats.Pressed(key) ? "P+ " : "P- ";
    if (e.what == 'R') heard += repeats.Released(key) ? "R+ " : "R- ";
    if (e.what == 'O') repeats.OtherEvent();
    if (e.what == 'S') repeats.Settle();
  }
  EXPECT_EQ(heard, c.heard);
}

INSTANTIATE_TEST_SUITE_P(
    HeldKey, Repeats,
    ::testing::Values(
        RepeatCase{"ARepeatThatChangesNothingIsDropped", true, {{'R'}, {'P'}}, "R- P- "},
        RepeatCase{"ARepeatThatChangesSomethingPasses", false, {{'R'}, {'P'}}, "R+ P+ "},
        RepeatCase{"ManyRepeatsThenTheRelease",
                   true,
                   {{'R'}, {'P'}, {'R', 114, 140}, {'P', 114, 140}, {'R', 114, 170}, {'S'}},
                   "R- P- R- P- R- G114 "},
        RepeatCase{"AReleaseAloneIsHeardAtTheEndOfThePass", true, {{'R'}, {'S'}}, "R- G114 "},
        RepeatCase{
            "AReleaseIsHeardBeforeAnotherKeysPress", true, {{'R'}, {'P', 113}}, "R- G114 P+ "},
        RepeatCase{"APressAMomentLaterIsANewPress", true, {{'R'}, {'P', 114, 101}}, "R- G114 P+ "},
        RepeatCase{
            "APressInAnotherWindowIsNoRepeat", true, {{'R'}, {'P', 114, 100, 2}}, "R- G114 P+ "},
        RepeatCase{"AReleaseIsHeardBeforeTheNextRelease",
                   true,
                   {{'R', 113}, {'R', 114}, {'S'}},
                   "R- G113 R- G114 "},
        RepeatCase{"NothingHeldNothingHeard", true, {{'S'}, {'P'}}, "P+ "},
        // The pass ended between the halves of a repeat: the key is down.
        RepeatCase{
            "ARepeatOverTwoPassesIsDropped", true, {{'R'}, {'S'}, {'S'}, {'P'}}, "R- P- ", true},
        RepeatCase{"AKeyPressedAgainAtOnceIsHeldStill",
                   true,
                   {{'R'}, {'S'}, {'P', 114, 105}},
                   "R- P+ ",
                   true},
        // The window system keeps its order: another event between the
        // halves means there was no repeat, whatever the key is now.
        RepeatCase{
            "AnotherEventAfterTheReleaseIsTheLetGo", true, {{'R'}, {'O'}}, "R- G114 ", true}),
    testing_support::CaseName());

// The arena's own answer, checked against what a key-down really does.
TEST(HeldKeyInTheArena, ChangesNothingExactlyWhenAKeyDownLeavesTheTurnAsItIs) {
  testing_support::ArenaHarness h;
  for (const int key :
       {platform::kKeyLeft, platform::kKeyRight, platform::kKeyUp, platform::kKeySpace}) {
    for (const bool left : {false, true}) {
      for (const bool right : {false, true}) {
        SCOPED_TRACE(testing::Message() << "key " << key << " left " << left << " right " << right);
        game::ArenaState& st = h.arena.State();
        st.leftDown = left;
        st.rightDown = right;
        const bool said = h.arena.Form_KeyDownChangesNothing(key);
        h.arena.Form_KeyDown(key, 0);
        const bool unchanged = st.leftDown == left && st.rightDown == right;
        if (key == platform::kKeyLeft || key == platform::kKeyRight)
          EXPECT_EQ(said, unchanged);
        else
          EXPECT_FALSE(said);  // not the arena's to spare
      }
    }
  }
}

// A form that holds a turn as the arena does, heard through the controls.
struct TurningForm : platform::FormEvents {
  void Form_KeyDown(int keyCode, int) override { heard += "down " + std::to_string(keyCode) + " "; }
  void Form_KeyUp(int keyCode, int) override { heard += "up " + std::to_string(keyCode) + " "; }
  bool Form_KeyDownChangesNothing(int keyCode) const override { return keyCode == turning; }
  int turning = 0;
  std::string heard;
};

class HeldKeyInAWindow : public ::testing::Test {
 protected:
  HeldKeyInAWindow() {
    controls.SetArena(&form);
    host.SetControls(&controls);
    host.Show();
  }
  ~HeldKeyInAWindow() override { host.Hide(); }
  // A key as the window system gives it, with its own code for the key.
  void Send(QEvent::Type type, int qtKey, quint32 nativeKey, bool repeat = false) {
    QKeyEvent event(type, qtKey, Qt::NoModifier, nativeKey, 0, 0, QString(), repeat);
    QApplication::sendEvent(&widget, &event);
  }
  QWidget widget;
  TurningForm form;
  platform::Controls controls;
  platform::QtFormHost host{form, widget};
};

TEST_F(HeldKeyInAWindow, AsksTheFormAboutTheKeyPressedWithThatCode) {
  Send(QEvent::KeyPress, Qt::Key_Right, 114);
  Send(QEvent::KeyPress, Qt::Key_Space, 65);  // no action's key
  form.turning = platform::kKeyRight;
  EXPECT_EQ(platform::QtFormHost::Of(&widget), &host);
  EXPECT_TRUE(host.RepeatChangesNothing(114));
  EXPECT_FALSE(host.RepeatChangesNothing(65));
  EXPECT_FALSE(host.RepeatChangesNothing(113));  // never pressed here
  form.turning = platform::kKeyLeft;
  EXPECT_FALSE(host.RepeatChangesNothing(114));
}

TEST_F(HeldKeyInAWindow, LettingGoDeliversTheReleaseOnceAsTheWindowSystemWould) {
  Send(QEvent::KeyPress, Qt::Key_Right, 114);
  form.turning = platform::kKeyRight;
  host.LetGo(114);
  host.LetGo(114);  // already let go
  EXPECT_EQ(form.heard, "down 39 up 39 ");
  EXPECT_FALSE(host.RepeatChangesNothing(114));
}

// Where Qt repeats a held key itself (Wayland), the window spares the same
// repeats.
TEST_F(HeldKeyInAWindow, SparesQtsOwnRepeatsThatChangeNothing) {
  Send(QEvent::KeyPress, Qt::Key_Right, 114);
  form.turning = platform::kKeyRight;
  Send(QEvent::KeyRelease, Qt::Key_Right, 114, true);
  Send(QEvent::KeyPress, Qt::Key_Right, 114, true);
  form.turning = platform::kKeyLeft;  // a pad turned the worm the other way
  Send(QEvent::KeyRelease, Qt::Key_Right, 114, true);
  Send(QEvent::KeyPress, Qt::Key_Right, 114, true);
  Send(QEvent::KeyRelease, Qt::Key_Right, 114);
  EXPECT_EQ(form.heard, "down 39 down 39 up 39 ");
}

TEST_F(HeldKeyInAWindow, AnUnloadedFormSparesNothing) {
  Send(QEvent::KeyPress, Qt::Key_Right, 114);
  form.turning = platform::kKeyRight;
  host.Unload();
  EXPECT_FALSE(host.RepeatChangesNothing(114));
}

}  // namespace
