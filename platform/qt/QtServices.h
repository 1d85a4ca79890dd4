// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The Qt side of the small services: the event pump and message boxes.

#include <functional>

#include "platform/Services.h"

namespace platform {

class QtEventPump final : public EventPump {
 public:
  // A wait lasts until maxWaitMs more milliseconds have passed on the
  // machine's steady clock, the one the tick counter reads: it ends at the
  // very moment the counter shows them.
  void DoEvents(int maxWaitMs = 0) override;
  // The window system has been asked for something it answers within a
  // millisecond or two, and Qt waits on the server for each answer it takes
  // in (a window moved or resized brings one or two such round trips). The
  // next wait takes the answer in a few milliseconds before it ends, so that
  // the frame after it does not wait on those round trips.
  void ExpectAnswer() { answerExpected_ = true; }
  // Runs at the end of every pass, after the window system's events: the
  // other devices (the gamepads) are read there, at the same point before a
  // frame as the keys, and without a wake-up of their own.
  std::function<void()> onPass;

 private:
  bool answerExpected_ = false;
};

class QtDialogs final : public Dialogs {
 public:
  void MessageBox(const std::string& text, const std::string& title = {},
                  MessageIcon icon = MessageIcon::None) override;
  // Above 0: each box closes by itself after that many milliseconds, as if
  // its OK were pressed; it is modal all the while, as any box is. 0: a box
  // waits for its OK.
  void CloseBoxesAfter(int ms) { closeAfterMs_ = ms; }

 private:
  int closeAfterMs_ = 0;
};

}  // namespace platform
