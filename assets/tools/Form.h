// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The form of a tune: its sections (intro, A, B, interlude, outro), the
// chords that fill them and the notes of its melodies, on one time grid.

#include <cstdint>
#include <vector>

#include "Harmony.h"
#include "MidiWriter.h"

namespace sounds {

constexpr int64_t kStep = kPpq / 4;  // one sixteenth

enum class Part { kIntro, kA, kA2, kA3, kB, kB2, kC, kOutro };

// The sections of a tune of 32, 40, 48 or 56 bars, in order.
std::vector<Part> FormOf(int bars);
int BarsOf(Part part);

struct ChordSpan {
  int64_t tick;  // from the start of its section
  int64_t len;
  Chord chord;
};

struct MelNote {
  int64_t tick;  // from the start of its phrase
  int64_t len;
  int idx;  // scale steps above the tonic the part centres on
};

struct Section {
  Part part;
  int64_t start;
  int bars;
  Key key;
  std::vector<ChordSpan> chords;
  std::vector<MelNote> melody;   // the lead
  std::vector<MelNote> counter;  // a tune of the arpeggio instrument's own
};

// `count` bars of a progression (repeated as needed) as chord spans; a bar of
// two chords changes on its third beat.
std::vector<ChordSpan> SpansOf(const std::vector<std::vector<Chord>>& bars, int count,
                               int beatsPerBar);
// The span that sounds at `tick` (the last one past the end).
const ChordSpan& SpanAt(const std::vector<ChordSpan>& spans, int64_t tick);

}  // namespace sounds
