// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/SaveFailureNotice.h"

#include <QEvent>
#include <QTimer>

#include "platform/SaveFailures.h"

namespace app {

SaveFailureNotice::SaveFailureNotice(platform::Dialogs& dialogs, QWidget& arenaWindow)
    : dialogs_(dialogs), arenaWindow_(arenaWindow) {
  arenaWindow_.installEventFilter(this);
  platform::TellSaveFailuresTo([this](const std::string& message) {
    if (!waiting_.empty()) waiting_ += "\n\n";
    waiting_ += message;
    // A save runs inside a handler (Start, a key, the game's end): the box
    // waits until that handler is done.
    QTimer::singleShot(0, this, [this] { ShowWhenNoGame(); });
  });
}

SaveFailureNotice::~SaveFailureNotice() {
  platform::TellSaveFailuresTo(nullptr);
}

bool SaveFailureNotice::eventFilter(QObject* watched, QEvent* event) {
  // The arena window closes at the end of a game, after its messages.
  if (watched == &arenaWindow_ && event->type() == QEvent::Hide && !waiting_.empty())
    QTimer::singleShot(0, this, [this] { ShowWhenNoGame(); });
  return false;
}

void SaveFailureNotice::ShowWhenNoGame() {
  if (waiting_.empty() || arenaWindow_.isVisible()) return;
  const std::string message = std::move(waiting_);
  waiting_.clear();
  dialogs_.MessageBox(message, {}, platform::MessageIcon::Warning);
}

}  // namespace app
