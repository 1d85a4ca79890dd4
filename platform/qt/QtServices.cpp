#include "platform/qt/QtServices.h"

#include <QApplication>
#include <QEventLoop>
#include <QMessageBox>
#include <QTimer>

namespace platform {

void QtEventPump::DoEvents(int maxWaitMs) {
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  if (maxWaitMs <= 0) return;
  // Sleep until the next event or until the frame is due, whichever is first,
  // so that waiting for a frame costs no processor time.
  QTimer wake;
  wake.setTimerType(Qt::PreciseTimer);
  wake.setSingleShot(true);
  wake.start(maxWaitMs);
  QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

void QtDialogs::MessageBox(const std::string& text, const std::string& title, MessageIcon icon) {
  QMessageBox box(icon == MessageIcon::Information ? QMessageBox::Information : QMessageBox::NoIcon,
                  QString::fromStdString(title.empty() ? kProgramTitle : title),
                  QString::fromStdString(text), QMessageBox::Ok, QApplication::activeWindow());
  box.exec();
}

}  // namespace platform
