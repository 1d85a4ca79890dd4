// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "WavWriter.h"

#include <algorithm>
#include <cmath>

#include "Bytes.h"

namespace sounds {

// Builds the whole file in memory; both size fields come from the sample count, so the header is
// finished before any sample is written.
std::vector<uint8_t> EncodeWav(const std::vector<double>& samples, int rate) {
  const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
  std::vector<uint8_t> out;
  PutTag(out, "RIFF");
  // Counts the header bytes after this field, 4 + 24 + 8: 100 samples give 236.
  PutLe(out, 36 + dataBytes, 4);
  PutTag(out, "WAVE");
  PutTag(out, "fmt ");
  PutLe(out, 16, 4);
  PutLe(out, 1, 2);  // PCM
  PutLe(out, 1, 2);  // mono
  PutLe(out, static_cast<uint32_t>(rate), 4);
  PutLe(out, static_cast<uint32_t>(rate * 2), 4);
  PutLe(out, 2, 2);
  PutLe(out, 16, 2);
  PutTag(out, "data");
  PutLe(out, dataBytes, 4);
  for (double s : samples) {
    // Full scale is 32767 both ways, so 1.0 still fits int16_t.
    const long v = std::lround(std::clamp(s, -1.0, 1.0) * 32767.0);
    // Passing through uint16_t prevents sign extension: -1 becomes 0xFFFF, not 0xFFFFFFFF.
    PutLe(out, static_cast<uint32_t>(static_cast<uint16_t>(static_cast<int16_t>(v))), 2);
  }
  return out;
}

}  // namespace sounds
