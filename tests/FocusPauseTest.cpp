// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The game pauses by itself when the player switches to another program:
// exactly as P pauses it, and only P resumes it. Focus moving to one of the
// program's own message boxes, a game already paused, and the time between
// games are left alone.

#include <gtest/gtest.h>

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <vector>

#include "arena/ArenaForm.h"
#include "platform/ArenaPictures.h"
#include "platform/doubles/Doubles.h"
#include "platform/qt/QtArenaWindow.h"
#include "platform/qt/QtServices.h"
#include "sim/ArenaHarness.h"

namespace {

using platform::kKeyP;
using platform::kKeyRight;
using testing_support::ArenaHarness;
using testing_support::GameChoice;

// What the window system reports when the program stops, or starts again,
// being the active application. It arrives through the event pump.
void PostProgramState(Qt::ApplicationState state) {
  QTimer::singleShot(0, qGuiApp, [state] { emit qGuiApp->applicationStateChanged(state); });
}

void ProgramBecomes(Qt::ApplicationState state) {
  PostProgramState(state);
  QApplication::processEvents();
}

// The real arena window on the real clock and Qt's pump. Tight steering at
// Medium: the worm goes straight up, two pixels a frame.
class RealArenaFocus : public ::testing::Test {
 protected:
  explicit RealArenaFocus(platform::Dialogs* dialogs = nullptr)
      : os{ticks,
           random,
           pump,
           dialogs != nullptr ? *dialogs : recordedDialogs,
           audio,
           "/nonexistent-vortlebee-folder",
           "/nonexistent-vortlebee-folder"},
        arena(settings, os, window, platform::LoadArenaPictures()) {
    settings.gameType = game::kStandard;
    settings.speed = 1;
    settings.controlStyle = 2;
    settings.arenaSize = 1;
    settings.difficulty = 1;
    settings.multiplier = 3;
    window.SetEvents(arena);
    arena.SetMenuWindow(&menu);
    arena.onFrameShown = [this] {
      if (onFrame) onFrame();
      if (arena.FramesRun() > 400) arena.State().running = false;  // never hang the test
    };
  }
  void TearDown() override {
    ProgramBecomes(Qt::ApplicationActive);
    window.Unload();
  }

  // Starts a game; the apple stays out of the worm's way.
  void Start() {
    settings.gameLoaded = false;
    window.Show();
    arena.State().appleX = 20;
    arena.State().appleY = 20;
  }
  // Lets the pump run for a while: a game that is not paused makes frames.
  static void Wait() { QTest::qWait(150); }
  bool LabelShown() { return window.ScoreLabel().isVisibleTo(&window.Widget()); }
  double HeadY() { return arena.State().Point(arena.State().headIndex).y; }

  platform::SystemTickCounter ticks;
  platform::Random random{ticks, 7};
  platform::QtEventPump pump;
  platform::doubles::RecordingDialogs recordedDialogs;
  platform::doubles::RecordingAudio audio;
  platform::Platform os;
  platform::doubles::PostedCalls posted;
  platform::doubles::FakeFormWindow menu{posted};
  game::Settings settings;
  platform::QtArenaWindow window;
  game::frmWorm arena;
  std::function<void()> onFrame;
};

TEST_F(RealArenaFocus, SwitchingAwayPausesWithTheRawScoreAndPResumesFrameByFrame) {
  onFrame = [&] {
    if (arena.FramesRun() == 3) arena.State().score = 18;  // 54 with the multiplier
    if (arena.FramesRun() == 5) PostProgramState(Qt::ApplicationInactive);
  };
  Start();
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return arena.FramesRun() >= 5 && !arena.State().running; }, 20000));
  EXPECT_EQ(arena.FramesRun(), 5u) << "the loop went on after the program lost the focus";
  EXPECT_TRUE(LabelShown());
  EXPECT_EQ(window.ScoreLabel().text().toStdString(), "Current Score: 18");

  // Coming back does not resume.
  ProgramBecomes(Qt::ApplicationActive);
  Wait();
  EXPECT_EQ(arena.FramesRun(), 5u);
  EXPECT_FALSE(arena.State().running);
  EXPECT_TRUE(LabelShown());

  // P: the label goes, and every frame moves the worm exactly one frame on
  // from where it stood.
  std::vector<double> heads = {HeadY()};
  onFrame = [&] {
    heads.push_back(HeadY());
    if (arena.FramesRun() == 10) arena.State().running = false;
  };
  QTest::keyClick(&window.Widget(), Qt::Key_P);  // the loop runs inside the key handler
  EXPECT_EQ(arena.FramesRun(), 10u);
  EXPECT_FALSE(LabelShown());
  ASSERT_EQ(heads.size(), 6u);
  for (size_t i = 1; i < heads.size(); ++i) EXPECT_NEAR(heads[i - 1] - heads[i], 2.0, 1e-9) << i;
}

// The release of a key held while the player switches away goes to the other
// program: the game takes it as released, and after P the worm goes straight.
TEST_F(RealArenaFocus, ATurnKeyHeldWhenSwitchingAwayCountsAsReleased) {
  onFrame = [&] {
    if (arena.FramesRun() == 3) QTest::keyPress(&window.Widget(), Qt::Key_Right);
    if (arena.FramesRun() == 8) PostProgramState(Qt::ApplicationInactive);
  };
  Start();
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return arena.FramesRun() >= 8 && !arena.State().running; }, 20000));
  EXPECT_FALSE(arena.State().rightDown);
  ProgramBecomes(Qt::ApplicationActive);
  std::vector<int32_t> headings;
  onFrame = [&] {
    headings.push_back(arena.State().heading);
    if (arena.FramesRun() == 20) arena.State().running = false;
  };
  QTest::keyClick(&window.Widget(), Qt::Key_P);
  ASSERT_EQ(headings.size(), 12u);
  EXPECT_EQ(headings.front(), headings.back()) << "the worm went on turning";
}

TEST_F(RealArenaFocus, NothingHappensWhilePausedOrBetweenGames) {
  // Before the first game.
  ProgramBecomes(Qt::ApplicationInactive);
  ProgramBecomes(Qt::ApplicationActive);
  EXPECT_FALSE(LabelShown());
  EXPECT_FALSE(settings.gameLoaded);

  // Paused with P, then away and back: still paused, label unchanged.
  onFrame = [&] {
    if (arena.FramesRun() == 4) QTest::keyClick(&window.Widget(), Qt::Key_P);
  };
  Start();
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return arena.FramesRun() >= 4 && !arena.State().running; }, 20000));
  ASSERT_TRUE(LabelShown());
  const QString caption = window.ScoreLabel().text();
  ProgramBecomes(Qt::ApplicationInactive);
  Wait();
  ProgramBecomes(Qt::ApplicationActive);
  Wait();
  EXPECT_EQ(arena.FramesRun(), 4u) << "losing the focus resumed a paused game";
  EXPECT_TRUE(LabelShown());
  EXPECT_EQ(window.ScoreLabel().text(), caption);

  // Resumed and closed: the arena is gone and the menu is back.
  onFrame = [&] {
    if (arena.FramesRun() == 6) window.Unload();
  };
  QTest::keyClick(&window.Widget(), Qt::Key_P);
  ASSERT_EQ(arena.FramesRun(), 6u);
  ASSERT_TRUE(menu.host.visible);
  ASSERT_FALSE(LabelShown());
  ProgramBecomes(Qt::ApplicationInactive);
  Wait();
  EXPECT_FALSE(LabelShown());
  EXPECT_FALSE(arena.State().running);
  EXPECT_EQ(arena.FramesRun(), 6u);
}

// The real modal message box of F1.
class RealArenaWithMessageBoxes : public RealArenaFocus {
 protected:
  RealArenaWithMessageBoxes() : RealArenaFocus(&realDialogs) {}
  platform::QtDialogs realDialogs;
};

TEST_F(RealArenaWithMessageBoxes, FocusMovingToTheProgramsOwnBoxDoesNotPause) {
  bool boxSeen = false;
  Qt::ApplicationState stateWithBox = Qt::ApplicationInactive;
  onFrame = [&] {
    if (arena.FramesRun() == 15) arena.State().running = false;  // far from any wall
    if (arena.FramesRun() != 5) return;
    // While the box is open: the program is still the active one. The window
    // system tells the arena it lost the activation to the box; then OK.
    QTimer::singleShot(100, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (box == nullptr) return;
      boxSeen = true;
      stateWithBox = QGuiApplication::applicationState();
      QEvent deactivate(QEvent::WindowDeactivate);
      QApplication::sendEvent(&window.Widget(), &deactivate);
      QEvent activate(QEvent::WindowActivate);
      QApplication::sendEvent(box, &activate);
      box->accept();
    });
    QTimer::singleShot(0, [&] { QTest::keyClick(&window.Widget(), Qt::Key_F1); });
  };
  Start();
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return !arena.State().running && arena.FramesRun() > 0; }, 20000));
  EXPECT_EQ(arena.FramesRun(), 15u) << "the game paused for its own message box";
  EXPECT_TRUE(boxSeen);
  EXPECT_EQ(stateWithBox, Qt::ApplicationActive);
  EXPECT_FALSE(LabelShown()) << "the game paused for its own message box";
}

// ---------------------------------------------------------------------------
// The same through the form host's events on the stand-ins, where a whole
// game can be compared frame by frame with one that was never paused.

struct FrameRecord {
  int32_t headIndex;
  double x;
  double y;
  int32_t heading;
  bool operator==(const FrameRecord&) const = default;
};

// Starts the game and records every frame's head; Right is held from the
// fourth frame on. After the first frame the apple is put at (20, 20).
void StartRecording(ArenaHarness& h, const GameChoice& choice, std::vector<FrameRecord>& into) {
  h.Start(choice);
  h.onFrame = [&h, &into] {
    const game::ArenaState& st = h.State();
    const game::Segment& head = h.State().Point(st.headIndex);
    into.push_back({st.headIndex, head.x, head.y, st.heading});
    if (h.frames == 4) h.arena.Form_KeyDown(kKeyRight, 0);
  };
  h.RunFrames(1);
  h.State().appleX = 20;
  h.State().appleY = 20;
}

TEST(FocusPause, PAfterComingBackLosesNoFrameAndDoublesNone) {
  const GameChoice choice{.gameType = game::kEndless, .speed = 1, .controlStyle = 0};
  std::vector<FrameRecord> unpaused;
  {
    ArenaHarness h(5);
    StartRecording(h, choice, unpaused);
    h.RunFrames(29);
    ASSERT_EQ(h.frames, 30);
  }

  std::vector<FrameRecord> paused;
  ArenaHarness h(5);
  StartRecording(h, choice, paused);
  auto record = h.onFrame;
  h.onFrame = [&] {
    record();
    if (h.frames == 10) h.window.host.AppDeactivate();
  };
  h.RunFrames(29);
  ASSERT_EQ(h.frames, 10);
  EXPECT_FALSE(h.State().running);
  EXPECT_TRUE(h.window.labelVisible);
  EXPECT_EQ(h.window.labelCaption, "Current Score: 0");

  h.clock.Advance(60000);  // a minute in the other program
  h.window.host.AppDeactivate();
  EXPECT_EQ(h.frames, 10);
  EXPECT_FALSE(h.State().running);

  h.onFrame = record;
  h.stopAt = 30;
  h.arena.Form_KeyDown(kKeyP, 0);
  EXPECT_FALSE(h.window.labelVisible);
  EXPECT_EQ(h.frames, 30);
  EXPECT_EQ(paused, unpaused);
}

}  // namespace
