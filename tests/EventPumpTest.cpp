// The event pump on Qt: a pass that waits sleeps until the tick counter shows
// as many more milliseconds as it was given, then handles whatever came
// meanwhile.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <thread>

#include "platform/TickCounter.h"
#include "platform/qt/QtServices.h"

namespace {

class QtPumpWait : public testing::Test {
 protected:
  void SetUp() override { QCoreApplication::processEvents(); }
  // How many ticks a pass given wait milliseconds took.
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

// A key or a close that comes while the frame loop waits neither ends the
// wait early nor is lost: it is handled when the wait ends, before the frame.
TEST_F(QtPumpWait, WhatComesDuringAWaitIsHandledWhenItEnds) {
  QObject receiver;
  bool pendingHandled = false;
  bool laterHandled = false;
  std::atomic<uint32_t> postedAt = 0;
  QTimer::singleShot(0, &receiver, [&] { pendingHandled = true; });
  std::thread other([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(3));
    postedAt = platform::SystemTickCounter().GetTickCount();
    QMetaObject::invokeMethod(
        &receiver, [&] { laterHandled = true; }, Qt::QueuedConnection);
  });
  const uint32_t before = ticks.GetTickCount();
  pump.DoEvents(40);
  const uint32_t after = ticks.GetTickCount();
  other.join();
  EXPECT_GE(platform::TicksSince(after, before), 40u);
  EXPECT_TRUE(pendingHandled);
  ASSERT_LT(platform::TicksSince(postedAt, before), 39u) << "the other thread came too late";
  EXPECT_TRUE(laterHandled);
}

}  // namespace
