// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
#include <cstdint>

namespace platform {

// A 32-bit millisecond uptime counter; it wraps after about 49.7 days, so
// intervals are taken as differences modulo 2^32.
class TickCounter {
 public:
  virtual ~TickCounter() = default;
  virtual uint32_t GetTickCount() = 0;
};

// Milliseconds elapsed from `earlier` to `now`, right across a wrap.
inline uint32_t TicksSince(uint32_t now, uint32_t earlier) {
  return now - earlier;
}

// The machine's monotonic clock in milliseconds.
class SystemTickCounter final : public TickCounter {
 public:
  uint32_t GetTickCount() override;
};

}  // namespace platform
