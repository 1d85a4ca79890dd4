#include "platform/qt/QtServices.h"

#include <QApplication>
#include <QEventLoop>
#include <QMessageBox>

namespace platform {

QtEventPump::QtEventPump() {
  wake_.setTimerType(Qt::PreciseTimer);  // never early: the frame is due when it fires
  wake_.setSingleShot(true);
}

void QtEventPump::DoEvents(int maxWaitMs) {
  if (maxWaitMs <= 0) {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    return;
  }
  // One pass: what is pending is handled at once; when nothing is, the pass
  // sleeps until the next event or until the frame is due, whichever is first.
  wake_.start(maxWaitMs);
  QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
  // Mostly it has fired and stopped by itself; a key or a close came first otherwise.
  if (wake_.isActive()) wake_.stop();
}

void QtDialogs::MessageBox(const std::string& text, const std::string& title, MessageIcon icon) {
  QMessageBox box(icon == MessageIcon::Information ? QMessageBox::Information : QMessageBox::NoIcon,
                  QString::fromStdString(title.empty() ? kProgramTitle : title),
                  QString::fromStdString(text), QMessageBox::Ok, QApplication::activeWindow());
  box.exec();
}

}  // namespace platform
