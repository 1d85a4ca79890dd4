#pragma once
// The Qt side of the small services: the event pump and message boxes.

#include "platform/Services.h"

namespace platform {

class QtEventPump final : public EventPump {
 public:
  void DoEvents(int maxWaitMs = 0) override;
};

class QtDialogs final : public Dialogs {
 public:
  void MessageBox(const std::string& text, const std::string& title = {},
                  MessageIcon icon = MessageIcon::None) override;
};

}  // namespace platform
