// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The pace of the game's time: the clock the frame loop reads and the waits
// it asks the pump for, run a whole number of times faster than the
// machine's when a kept game is watched faster. At 1 both are the machine's own.

#include <cstdint>

#include "platform/Services.h"
#include "platform/TickCounter.h"

namespace platform {

class PacedClock final : public TickCounter {
 public:
  explicit PacedClock(TickCounter& machine) : machine_(machine) {}
  uint32_t GetTickCount() override;
  // From now on, `factor` game milliseconds pass each machine millisecond.
  void SetFactor(uint32_t factor);
  uint32_t Factor() const { return factor_; }

 private:
  TickCounter& machine_;
  uint32_t factor_ = 1;
  uint32_t machineFrom_ = 0;  // where the present factor began, on each clock
  uint32_t gameFrom_ = 0;
};

class PacedPump final : public EventPump {
 public:
  PacedPump(EventPump& machine, const PacedClock& clock) : machine_(machine), clock_(clock) {}
  // A wait of game milliseconds lasts that many machine milliseconds over
  // the factor, rounded up.
  void DoEvents(int maxWaitMs = 0) override;

 private:
  EventPump& machine_;
  const PacedClock& clock_;
};

}  // namespace platform
