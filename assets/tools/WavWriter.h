// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The effects' files: 16-bit PCM, mono.

#include <cstdint>
#include <vector>

namespace sounds {

// samples: -1 to 1; anything beyond is clipped.
std::vector<uint8_t> EncodeWav(const std::vector<double>& samples, int rate);

}  // namespace sounds
