// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// One number for a whole back buffer (FNV-1a over its bytes): two games that
// end on the same picture end on the same number.

#include <cstddef>
#include <cstdint>

#include "platform/Surface.h"

namespace testing_support {

inline uint64_t BufferHash(const platform::Surface& buffer) {
  uint64_t hash = 1469598103934665603ULL;
  const auto* bytes = reinterpret_cast<const unsigned char*>(buffer.Bits());
  const size_t size = static_cast<size_t>(buffer.Width()) * buffer.Height() * 4;
  for (size_t i = 0; i < size; ++i) hash = (hash ^ bytes[i]) * 1099511628211ULL;
  return hash;
}

}  // namespace testing_support
