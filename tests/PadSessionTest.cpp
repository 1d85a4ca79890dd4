// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

// A whole session with a gamepad only, in the real program: the south button
// starts the game from the menu, the pad steers, pauses, resumes and shows
// the apple, and the south button answers every message box until the menu
// is back. No key is pressed and nothing is clicked.

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/GameApp.h"
#include "tests/TempFolder.h"
#include "tests/VirtualPad.h"

namespace {

using testing_support::TempFolder;
using testing_support::VirtualPad;

// How long a button is held, and left before it is pressed again: long
// enough for the slowest reading of the pads (the menu's timer) to see both.
constexpr int kHoldMs = 250;

QMessageBox* OpenBox() {
  auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
  return box != nullptr && box->isVisible() ? box : nullptr;
}

// The player's hands: steps run one after another from a timer, which fires
// wherever the program waits (its menu, its frame loop, a message box), as a
// player's presses come whatever the program is doing.
class PadPlayer {
 public:
  // A step is done when it returns true; the next one runs on the same tick.
  using Step = std::function<bool()>;

  PadPlayer() {
    timer_.callOnTimeout([this] {
      while (!steps_.empty() && steps_.front()()) steps_.pop_front();
    });
    timer_.start(10);
  }
  void Then(Step step) { steps_.push_back(std::move(step)); }
  void Do(std::function<void()> action) {
    Then([action] {
      action();
      return true;
    });
  }
  void WaitUntil(std::function<bool()> condition) { Then(std::move(condition)); }
  void Wait(int ms) {
    auto clock = std::make_shared<QElapsedTimer>();
    Then([clock, ms] {
      if (!clock->isValid()) clock->start();
      return clock->elapsed() >= ms;
    });
  }
  void Tap(std::function<VirtualPad&()> pad, SDL_GameControllerButton button, int ms = kHoldMs) {
    Do([pad, button] { pad().Press(button); });
    Wait(ms);
    Do([pad, button] { pad().Release(button); });
    Wait(kHoldMs);
  }
  bool Done() const { return steps_.empty(); }

 private:
  QTimer timer_;
  std::deque<Step> steps_;
};

class PadSession : public ::testing::Test {
 protected:
  PadSession() { program.os.settingsFolder = folder.Path().string(); }
  void Play() {
    program.Open();
    ASSERT_TRUE(QTest::qWaitFor([this] { return player.Done(); }, 90000))
        << "the session did not get to its end";
  }
  bool MenuBack() {
    return program.menuWindow.isVisible() && !program.arenaWindow.Widget().isVisible() &&
           OpenBox() == nullptr;
  }
  bool Playing() { return program.arenaWindow.Widget().isVisible() && State().running; }
  const game::ArenaState& State() { return program.arena.State(); }
  VirtualPad& Pad() { return *pad; }
  std::function<VirtualPad&()> ThePad() {
    return [this]() -> VirtualPad& { return *pad; };
  }

  TempFolder folder;
  app::GameApp program;
  std::unique_ptr<VirtualPad> pad;
  PadPlayer player;
};

TEST_F(PadSession, AWholeGameIsStartedAndPlayedWithAPadOnly) {
  int32_t heading = 0;
  bool turned = false, paused = false, resumed = false, boxAnswered = false;
  bool secondGameStarted = false;
  std::string report;
  std::vector<std::string> endBoxes;

  player.WaitUntil([this] { return program.menuWindow.isVisible(); });
  // Plugged in while the menu waits.
  player.Do([this] { pad = std::make_unique<VirtualPad>(); });
  player.WaitUntil([this] { return program.pads.Count() == 1; });
  player.Tap(ThePad(), SDL_CONTROLLER_BUTTON_A);
  player.WaitUntil([this] { return Playing(); });
  player.Do([&] { heading = State().heading; });
  player.Tap(ThePad(), SDL_CONTROLLER_BUTTON_DPAD_LEFT, 200);
  player.Do([&] { turned = State().heading < heading; });
  player.Tap(ThePad(), SDL_CONTROLLER_BUTTON_START);
  player.Do([&] { paused = !State().running && program.arenaWindow.ScoreLabel().isVisible(); });
  player.Tap(ThePad(), SDL_CONTROLLER_BUTTON_START);
  player.Do([&] { resumed = State().running; });
  player.Do([this] { Pad().Press(SDL_CONTROLLER_BUTTON_BACK); });
  player.WaitUntil([] { return OpenBox() != nullptr; });
  player.Do([&] {
    report = OpenBox()->text().toStdString();
    Pad().Release(SDL_CONTROLLER_BUTTON_BACK);
  });
  player.Wait(kHoldMs);
  player.Tap(ThePad(), SDL_CONTROLLER_BUTTON_A);
  player.Do([&] { boxAnswered = OpenBox() == nullptr && State().running; });
  // The worm runs on into a wall; each box of the game's end is answered
  // with the south button.
  auto clock = std::make_shared<QElapsedTimer>();
  auto pressed = std::make_shared<bool>(false);
  player.Then([this, &endBoxes, clock, pressed] {
    if (*pressed && clock->elapsed() >= kHoldMs) {
      Pad().Release(SDL_CONTROLLER_BUTTON_A);
      *pressed = false;
      clock->start();
    } else if (!*pressed && OpenBox() != nullptr &&
               (!clock->isValid() || clock->elapsed() >= kHoldMs)) {
      endBoxes.push_back(OpenBox()->text().toStdString());
      Pad().Press(SDL_CONTROLLER_BUTTON_A);
      *pressed = true;
      clock->start();
    }
    return !*pressed && MenuBack();
  });
  player.Wait(kHoldMs);
  // And the next game starts from the pad again.
  player.Tap(ThePad(), SDL_CONTROLLER_BUTTON_A);
  player.WaitUntil([this] { return Playing(); });
  player.Do([&] { secondGameStarted = true; });
  player.Tap(ThePad(), SDL_CONTROLLER_BUTTON_START);

  Play();
  EXPECT_TRUE(turned) << "the d-pad did not turn the worm";
  EXPECT_TRUE(paused) << "Start did not pause the game";
  EXPECT_TRUE(resumed) << "Start did not resume the game";
  EXPECT_NE(report.find(" form: "), std::string::npos) << report;
  EXPECT_TRUE(boxAnswered) << "the south button did not answer the apple's box";
  ASSERT_FALSE(endBoxes.empty());
  EXPECT_EQ(endBoxes[0].rfind("You lose!", 0), 0u) << endBoxes[0];
  EXPECT_TRUE(secondGameStarted);
  EXPECT_FALSE(State().running);
  EXPECT_TRUE(program.arenaWindow.ScoreLabel().isVisible());
}

// Pulled out mid-game, the pad pauses the game as a switch to another
// program does; another pad plugged in resumes it with Start.
TEST_F(PadSession, APadPulledOutPausesTheGameAndAnotherResumesIt) {
  bool pausedWhenPulled = false, resumed = false;
  pad = std::make_unique<VirtualPad>();  // plugged in before the program starts
  player.WaitUntil([this] { return program.pads.Count() == 1; });
  player.Tap(ThePad(), SDL_CONTROLLER_BUTTON_A);
  player.WaitUntil([this] { return Playing(); });
  player.Do([this] { Pad().Press(SDL_CONTROLLER_BUTTON_DPAD_RIGHT); });
  player.Wait(100);
  player.Do([this] { pad.reset(); });
  player.WaitUntil([this] { return !State().running; });
  player.Do([&] {
    pausedWhenPulled = program.arenaWindow.ScoreLabel().isVisible() && !State().rightDown &&
                       program.arenaWindow.Widget().isVisible();
    pad = std::make_unique<VirtualPad>();
  });
  player.WaitUntil([this] { return program.pads.Count() == 1; });
  player.Tap(ThePad(), SDL_CONTROLLER_BUTTON_START);
  player.Do([&] { resumed = State().running; });
  player.Tap(ThePad(), SDL_CONTROLLER_BUTTON_START);

  Play();
  EXPECT_TRUE(pausedWhenPulled);
  EXPECT_TRUE(resumed);
  EXPECT_FALSE(State().running);
}

}  // namespace
