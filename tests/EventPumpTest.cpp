// The event pump on Qt: a pass that may wait sleeps until the tick counter
// shows as many more milliseconds as it was given, unless an event comes
// first, and a wait that an event cut short leaves nothing behind to end a
// later wait too soon.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTimer>
#include <chrono>
#include <thread>

#include "platform/TickCounter.h"
#include "platform/qt/QtServices.h"

namespace {

class QtPumpWait : public testing::Test {
 protected:
  void SetUp() override {
    // Whatever earlier tests left pending must not cut the waits short.
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
  }
  // How many ticks a pass given wait milliseconds took, with nothing else
  // to handle.
  uint32_t TicksWaited(int wait) {
    const uint32_t before = ticks.GetTickCount();
    pump.DoEvents(wait);
    return platform::TicksSince(ticks.GetTickCount(), before);
  }

  platform::SystemTickCounter ticks;
  platform::QtEventPump pump;
};

TEST_F(QtPumpWait, EndsNoSoonerThanTheTickCounterShowsTheWait) {
  for (int wait : {1, 2, 5, 13, 21}) EXPECT_GE(TicksWaited(wait), static_cast<uint32_t>(wait));
}

TEST_F(QtPumpWait, AWaitCutShortDoesNotEndALongerOneAtItsOwnMoment) {
  QTimer::singleShot(0, [] {});  // an event: the wait ends at once
  pump.DoEvents(5);
  EXPECT_GE(TicksWaited(40), 40u);
}

// The timer of a wait that an event cut short still fires at its moment,
// when nothing may be waiting any more (the game paused): that must not keep
// the event loop from sleeping.
TEST_F(QtPumpWait, AWaitCutShortLeavesTheEventLoopAsleepOnceItsMomentHasPassed) {
  QTimer::singleShot(0, [] {});
  pump.DoEvents(2);
  std::this_thread::sleep_for(std::chrono::milliseconds(6));  // its moment passes unheeded
  pump.DoEvents();
  QTimer::singleShot(20, Qt::PreciseTimer, [] {});
  const uint32_t before = ticks.GetTickCount();
  QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
  EXPECT_GE(platform::TicksSince(ticks.GetTickCount(), before), 20u);
}

}  // namespace
