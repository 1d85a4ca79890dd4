// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The event pump on Qt: a pass that waits sleeps until the tick counter shows
// as many more milliseconds as it was given, then handles whatever came
// meanwhile; an answer expected from the window system is taken in a little
// earlier.

#include <gtest/gtest.h>

#include <QAbstractEventDispatcher>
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

// Counts the passes the pump makes over the event queue.
class Passes : public QObject {
 public:
  Passes() {
    connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::awake, this,
            [this] { ++count; });
  }
  int count = 0;
};

// After the window system has been asked for something, a wait takes its
// answer in a few milliseconds before it ends, in a pass of its own, and
// still ends when the tick counter shows the whole wait. It does so once;
// a wait too short to leave room makes one pass, as any other.
TEST_F(QtPumpWait, AnExpectedAnswerIsTakenInBeforeTheWaitEnds) {
  struct Case {
    bool expected;
    int wait;
    int passes;
  };
  for (const Case& c : {Case{false, 21, 1}, Case{true, 21, 2}, Case{true, 3, 1}}) {
    if (c.expected) pump.ExpectAnswer();
    Passes passes;
    EXPECT_GE(TicksWaited(c.wait), static_cast<uint32_t>(c.wait));
    EXPECT_EQ(passes.count, c.passes) << "expected " << c.expected << ", wait " << c.wait;
    Passes next;
    TicksWaited(c.wait);
    EXPECT_EQ(next.count, 1) << "the next wait, expected " << c.expected << ", wait " << c.wait;
  }
}

// What came early in such a wait is handled in its first pass, not after it.
TEST_F(QtPumpWait, AnAnswerThatCameIsHandledInTheEarlyPass) {
  QObject receiver;
  Passes passes;
  int passWhenHandled = 0;
  std::atomic<uint32_t> postedAt = 0;
  std::thread other([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(3));
    postedAt = platform::SystemTickCounter().GetTickCount();
    QMetaObject::invokeMethod(
        &receiver, [&] { passWhenHandled = passes.count; }, Qt::QueuedConnection);
  });
  const uint32_t before = ticks.GetTickCount();
  pump.ExpectAnswer();
  pump.DoEvents(40);
  other.join();
  ASSERT_LT(platform::TicksSince(postedAt, before), 30u) << "the other thread came too late";
  EXPECT_EQ(passWhenHandled, 1);
  EXPECT_EQ(passes.count, 2);
}

}  // namespace
