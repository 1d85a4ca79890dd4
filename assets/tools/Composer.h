// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// One tune from its description: the melodies, the form, the arrangement and
// the conductor track, as the bytes of a MIDI file.

#include <cstdint>
#include <vector>

#include "Tunes.h"

namespace sounds {

struct Composed {
  std::vector<uint8_t> bytes;
  int bars = 0;
  double seconds = 0;
};

Composed Compose(const TuneDesc& tune);

}  // namespace sounds
