#include "platform/qt/QtServices.h"

#include <QApplication>
#include <QEventLoop>
#include <QMessageBox>
#include <chrono>
#include <thread>

namespace platform {

// The wait is one sleep until the frame is due, whatever comes meanwhile: a
// key, a close or a message from the window system waits in the queue until
// then and is handled before the frame, as it would be handled between frames
// anyway. Waking for each of them cost the machine more than they are worth
// (a shrinking window brings half a dozen such messages with every pixel).
void QtEventPump::DoEvents(int maxWaitMs) {
  if (maxWaitMs > 0) {
    const auto now = std::chrono::steady_clock::now();
    std::this_thread::sleep_until(std::chrono::floor<std::chrono::milliseconds>(now) +
                                  std::chrono::milliseconds(maxWaitMs));
  }
  QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void QtDialogs::MessageBox(const std::string& text, const std::string& title, MessageIcon icon) {
  QMessageBox box(icon == MessageIcon::Information ? QMessageBox::Information : QMessageBox::NoIcon,
                  QString::fromStdString(title.empty() ? kProgramTitle : title),
                  QString::fromStdString(text), QMessageBox::Ok, QApplication::activeWindow());
  box.exec();
}

}  // namespace platform
