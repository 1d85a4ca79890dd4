#pragma once
// The Qt side of the small services: the event pump and message boxes.

#include <QSocketNotifier>
#include <chrono>
#include <memory>

#include "platform/Services.h"

namespace platform {

class QtEventPump final : public EventPump {
 public:
  QtEventPump();
  ~QtEventPump() override;
  QtEventPump(const QtEventPump&) = delete;
  QtEventPump& operator=(const QtEventPump&) = delete;

  // A wait ends when maxWaitMs more milliseconds have passed on the machine's
  // monotonic clock, the one the tick counter reads: at the very moment the
  // counter shows them, not up to a millisecond later.
  void DoEvents(int maxWaitMs = 0) override;

 private:
  void WakeAt(std::chrono::steady_clock::duration due);
  void TakeWake();

  // Wakes a waiting pass when the frame is due: a timer of the kernel's,
  // which fires at the moment it is set for. Qt's own timers wake a pass that
  // an event cut short up to a millisecond late.
  int wakeTimer_ = -1;
  std::unique_ptr<QSocketNotifier> wakeNotifier_;
  // The moment the timer is set for, while it is.
  std::chrono::steady_clock::duration wakeAt_{};
  bool wakeSet_ = false;
};

class QtDialogs final : public Dialogs {
 public:
  void MessageBox(const std::string& text, const std::string& title = {},
                  MessageIcon icon = MessageIcon::None) override;
};

}  // namespace platform
