// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/TickCounter.h"

#include <chrono>

namespace platform {

// Cuts the steady clock's count of whole milliseconds to its low 32 bits, so 4294967295 is
// followed by 0.
uint32_t SystemTickCounter::GetTickCount() {
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now().time_since_epoch());
  return static_cast<uint32_t>(ms.count());
}

}  // namespace platform
