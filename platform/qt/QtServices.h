#pragma once
// The Qt side of the small services: the event pump and message boxes.

#include "platform/Services.h"

namespace platform {

class QtEventPump final : public EventPump {
 public:
  // A wait lasts until maxWaitMs more milliseconds have passed on the
  // machine's steady clock, the one the tick counter reads: it ends at the
  // very moment the counter shows them.
  void DoEvents(int maxWaitMs = 0) override;
};

class QtDialogs final : public Dialogs {
 public:
  void MessageBox(const std::string& text, const std::string& title = {},
                  MessageIcon icon = MessageIcon::None) override;
};

}  // namespace platform
