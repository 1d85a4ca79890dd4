// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/qt/QtServices.h"

#include <QApplication>
#include <QEventLoop>
#include <QMessageBox>
#include <QTimer>
#include <chrono>
#include <thread>

#include "platform/qt/XKeyRepeats.h"

namespace platform {

namespace {

// What came is handled, and a key let go at the end of it is heard before the
// frame.
void HandleWhatCame() {
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  SettleKeyRepeats();
}

}  // namespace

// How long before a wait ends an expected answer is taken in: it has long
// come by then, and the round trips on it take well under a millisecond.
constexpr int kAnswerLeadMs = 3;

// The wait is one sleep until the frame is due, whatever comes meanwhile: a
// key, a close or a message from the window system waits in the queue until
// then and is handled before the frame, as it would be handled between frames
// anyway. Waking for each of them cost the machine more than they are worth
// (a shrinking window brings half a dozen such messages with every pixel).
// An answer Qt must go back to the server on is taken in early instead: one
// more wake-up, and the frame is not held up.
void QtEventPump::DoEvents(int maxWaitMs) {
  if (maxWaitMs > 0) {
    const auto now = std::chrono::steady_clock::now();
    const auto due =
        std::chrono::floor<std::chrono::milliseconds>(now) + std::chrono::milliseconds(maxWaitMs);
    if (answerExpected_ && maxWaitMs > kAnswerLeadMs) {
      answerExpected_ = false;
      std::this_thread::sleep_until(due - std::chrono::milliseconds(kAnswerLeadMs));
      HandleWhatCame();
    }
    std::this_thread::sleep_until(due);
  }
  HandleWhatCame();
  if (onPass) onPass();
}

void QtDialogs::MessageBox(const std::string& text, const std::string& title, MessageIcon icon) {
  const QMessageBox::Icon shown = icon == MessageIcon::Information ? QMessageBox::Information
                                  : icon == MessageIcon::Warning   ? QMessageBox::Warning
                                                                   : QMessageBox::NoIcon;
  QMessageBox box(shown, QString::fromStdString(title.empty() ? kProgramTitle : title),
                  QString::fromStdString(text), QMessageBox::Ok, QApplication::activeWindow());
  // The menu is a tool window, which Qt does not count as the program's own:
  // a box shown while no window is active would end the program as it closed.
  box.setAttribute(Qt::WA_QuitOnClose, false);
  if (closeAfterMs_ > 0) QTimer::singleShot(closeAfterMs_, &box, [&box] { box.accept(); });
  box.exec();
}

}  // namespace platform
