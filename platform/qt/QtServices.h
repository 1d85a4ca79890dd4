#pragma once
// The Qt side of the small services: the event pump and message boxes.

#include <QTimer>

#include "platform/Services.h"

namespace platform {

class QtEventPump final : public EventPump {
 public:
  QtEventPump();
  void DoEvents(int maxWaitMs = 0) override;

 private:
  // Wakes a waiting pass when the frame is due; one timer for every wait.
  QTimer wake_;
};

class QtDialogs final : public Dialogs {
 public:
  void MessageBox(const std::string& text, const std::string& title = {},
                  MessageIcon icon = MessageIcon::None) override;
};

}  // namespace platform
