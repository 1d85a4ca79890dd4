// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The accompaniment and the drums: each section of a tune played by the five
// parts in the style its description names.

#include <vector>

#include "Form.h"
#include "MidiWriter.h"
#include "Tunes.h"

namespace sounds {

struct Parts {
  std::vector<MidiNote> lead, bass, comp, arp, drums;
};

constexpr int kLeadCh = 0, kBassCh = 1, kCompCh = 2, kArpCh = 3, kDrumCh = 9;

// The notes of every part, the sections played in order.
Parts Arrange(const TuneDesc& tune, const std::vector<Section>& sections);

}  // namespace sounds
