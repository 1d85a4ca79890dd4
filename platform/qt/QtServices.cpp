#include "platform/qt/QtServices.h"

#include <sys/timerfd.h>
#include <unistd.h>

#include <QApplication>
#include <QEventLoop>
#include <QMessageBox>
#include <cerrno>
#include <system_error>

namespace platform {

QtEventPump::QtEventPump()
    : wakeTimer_(timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC)) {
  if (wakeTimer_ < 0) throw std::system_error(errno, std::generic_category(), "timerfd_create");
  wakeNotifier_ = std::make_unique<QSocketNotifier>(wakeTimer_, QSocketNotifier::Read);
  QObject::connect(wakeNotifier_.get(), &QSocketNotifier::activated, [this] { TakeWake(); });
}

QtEventPump::~QtEventPump() {
  wakeNotifier_.reset();
  close(wakeTimer_);
}

void QtEventPump::DoEvents(int maxWaitMs) {
  if (maxWaitMs <= 0) {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    return;
  }
  // One pass: what is pending is handled at once; when nothing is, the pass
  // sleeps until the next event or until the frame is due, whichever is first.
  const auto now = std::chrono::steady_clock::now().time_since_epoch();
  WakeAt(std::chrono::floor<std::chrono::milliseconds>(now) + std::chrono::milliseconds(maxWaitMs));
  QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

// A wait that an event cut short is mostly taken up again for the same
// moment; the timer is then left as it is.
void QtEventPump::WakeAt(std::chrono::steady_clock::duration due) {
  if (wakeSet_ && wakeAt_ == due) return;
  const auto seconds = std::chrono::floor<std::chrono::seconds>(due);
  itimerspec when{};
  when.it_value.tv_sec = static_cast<time_t>(seconds.count());
  when.it_value.tv_nsec = static_cast<long>(
      std::chrono::duration_cast<std::chrono::nanoseconds>(due - seconds).count());
  timerfd_settime(wakeTimer_, TFD_TIMER_ABSTIME, &when, nullptr);
  wakeAt_ = due;
  wakeSet_ = true;
}

void QtEventPump::TakeWake() {
  uint64_t expirations = 0;
  if (read(wakeTimer_, &expirations, sizeof expirations) == sizeof expirations) wakeSet_ = false;
}

void QtDialogs::MessageBox(const std::string& text, const std::string& title, MessageIcon icon) {
  QMessageBox box(icon == MessageIcon::Information ? QMessageBox::Information : QMessageBox::NoIcon,
                  QString::fromStdString(title.empty() ? kProgramTitle : title),
                  QString::fromStdString(text), QMessageBox::Ok, QApplication::activeWindow());
  box.exec();
}

}  // namespace platform
