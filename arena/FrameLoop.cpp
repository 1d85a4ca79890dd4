// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The frame loop, the keyboard and steering.

#include <cmath>

#include "arena/ArenaForm.h"
#include "platform/Numbers.h"

namespace game {

int16_t TurnStepsFor(int32_t controlStyle, int32_t speed) {
  static constexpr int16_t kTable[4][4] = {
      {40, 36, 32, 28},  // Loose
      {30, 26, 22, 18},  // Medium
      {20, 18, 16, 14},  // Tight
      {16, 15, 14, 13},  // Super Glued
  };
  const int row = (controlStyle >= 0 && controlStyle <= 2) ? controlStyle : 3;
  const int column = (speed >= 1 && speed <= 3) ? speed - 1 : 3;
  return kTable[row][column];
}

void frmWorm::GameLoop() {
  while (st_.running) {
    const uint32_t now = os_.ticks.GetTickCount();
    const uint32_t elapsed = platform::TicksSince(now, st_.lastTick);
    const auto interval = static_cast<uint32_t>(st_.frameMs);
    if (elapsed > interval) {
      const uint64_t frame = ++framesRun_;
      st_.lastTick = now;
      if (st_.redraw) window_.BackBuffer().Clear();
      MoveWorm();
      if (settings_.gameType == kShrinking) ShrinkForm();
      DrawWorm();
      if (st_.shakeCount > 0) Shake();
      window_.Refresh();
      // A frame that led into a new level has had its successors already.
      if (frame == framesRun_ && onFrameShown) onFrameShown();
      os_.pump.DoEvents();
    } else {
      // Nothing is due yet: the pump may sleep until the frame is due.
      os_.pump.DoEvents(static_cast<int>(interval - elapsed + 1));
    }
  }
}

void frmWorm::MoveWorm() {
  if (st_.rightDown) st_.heading += 1;
  if (st_.leftDown) st_.heading -= 1;
  st_.turnSteps = TurnStepsFor(settings_.controlStyle, settings_.speed);
  const double angle = (num::kPi * st_.heading) / st_.turnSteps;
  st_.stepY = std::sin(angle);
  st_.stepX = std::cos(angle);
}

void frmWorm::Form_KeyDown(int keyCode, int /*shift*/) {
  LogKey(true, keyCode);
  switch (keyCode) {
    case platform::kKeyLeft:
      st_.leftDown = true;
      st_.rightDown = false;
      break;
    case platform::kKeyRight:
      st_.leftDown = false;
      st_.rightDown = true;
      break;
    case platform::kKeyP:
      if (st_.running) {
        Pause();
      } else {
        st_.running = true;
        window_.SetScoreLabel("Current Score: " + std::to_string(st_.score), false);
        GameLoop();
      }
      break;
    case platform::kKeyM:
      SwitchSound();
      break;
    case platform::kKeyF1:
      st_.redraw = true;
      os_.dialogs.MessageBox(num::FormatDouble(st_.appleX) + " " + num::FormatDouble(st_.appleY) +
                             " form: " + num::FormatSingle(static_cast<float>(ScaleWidth())) + " " +
                             num::FormatSingle(static_cast<float>(ScaleHeight())));
      break;
    default:
      break;
  }
}

// A turn key pressed again while its turn is the one held changes nothing
// but the kept game's record, which plays the same without it.
bool frmWorm::Form_KeyDownChangesNothing(int keyCode) const {
  switch (keyCode) {
    case platform::kKeyLeft:
      return st_.leftDown && !st_.rightDown;
    case platform::kKeyRight:
      return st_.rightDown && !st_.leftDown;
    default:
      return false;
  }
}

// The loop ends at its next test, and the handler that entered it returns.
void frmWorm::Pause() {
  st_.running = false;
  window_.SetScoreLabel("Current Score: " + std::to_string(st_.score), true);
}

// A player who switched to another program is not watching the worm: the
// game pauses as P pauses it, and only P resumes it.
// It is kept as a press of P: that is what it does, and a game played back
// pauses there and goes on with the P that followed.
void frmWorm::Form_AppDeactivate() {
  if (!st_.running) return;
  LogKey(true, platform::kKeyP);
  Pause();
}

void frmWorm::Form_KeyUp(int keyCode, int /*shift*/) {
  LogKey(false, keyCode);
  if (keyCode == platform::kKeyLeft) st_.leftDown = false;
  if (keyCode == platform::kKeyRight) st_.rightDown = false;
}

// Only the keys the arena acts on are kept.
void frmWorm::LogKey(bool down, int keyCode) {
  if (log_ == nullptr) return;
  switch (keyCode) {
    case platform::kKeyLeft:
    case platform::kKeyRight:
    case platform::kKeyP:
    case platform::kKeyF1:
    case platform::kKeyM:
      log_->KeyHandled(down, keyCode, GameFrames());
      break;
    default:
      break;
  }
}

}  // namespace game
