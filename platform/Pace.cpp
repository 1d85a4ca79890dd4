// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/Pace.h"

namespace platform {

uint32_t PacedClock::GetTickCount() {
  const uint32_t now = machine_.GetTickCount();
  if (factor_ == 1) return now - machineFrom_ + gameFrom_;
  return gameFrom_ + TicksSince(now, machineFrom_) * factor_;
}

void PacedClock::SetFactor(uint32_t factor) {
  // Read under the old factor and starting points, before they are replaced, so game time carries
  // on without a jump.
  gameFrom_ = GetTickCount();
  machineFrom_ = machine_.GetTickCount();
  factor_ = factor > 0 ? factor : 1;
}

void PacedPump::DoEvents(int maxWaitMs) {
  const auto factor = static_cast<int>(clock_.Factor());
  // At factor 4 a wait of 3 becomes (3 + 3) / 4 = 1; plain division would give 0, no wait.
  machine_.DoEvents(maxWaitMs > 0 ? (maxWaitMs + factor - 1) / factor : maxWaitMs);
}

}  // namespace platform
