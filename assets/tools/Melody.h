// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The melodies: one-bar rhythms to build phrases from, phrases written over a
// section's chords by a plan, and the ornaments of a phrase's return.

#include <cstdint>
#include <string>
#include <vector>

#include "Form.h"
#include "Rng.h"

namespace sounds {

// Rhythms are one bar on a sixteenth grid: 'x' strikes a note, '.' holds it,
// '-' rests.
struct RhythmBook {
  std::vector<std::string> motif, busy, half, full, slow;
};

RhythmBook RhythmsFor(int beatsPerBar, int bpm);

// How a phrase is built: per bar, a rhythm, whether it restates an earlier
// bar (shifted to fit the new chord) and whether it closes a cadence.
struct PhrasePlan {
  int bars = 8;
  int beatsPerBar = 4;
  std::vector<int> source;  // -1: new material; 0..: restate that bar;
                            // 100+n: restate bar n of the motif phrase
  std::vector<std::string> rhythm;
  std::string cadence;  // per bar: '-' none, 'h' half close, 'f' full close on the tonic
  int startIdx = 2;
  int peakIdx = 8;
  double peakAt = 0.65;
  int endIdx = 0;
  int lo = -3;
  int hi = 10;
};

// A phrase written by the plan over the chords. keep: bars [0, keepBars) are
// taken unchanged from it. motif: the phrase that sources of 100+ refer to.
std::vector<MelNote> WritePhrase(const PhrasePlan& plan, const std::vector<ChordSpan>& chords,
                                 Rng& rng, const std::vector<MelNote>* keep = nullptr,
                                 int keepBars = 0, const std::vector<MelNote>* motif = nullptr);

// Decorates a phrase: some longer notes split into two, the second a passing
// or neighbour tone on the way to what follows.
std::vector<MelNote> Ornament(const std::vector<MelNote>& notes, int64_t minSplit, double chance,
                              int64_t barTicks, int bars, Rng& rng);

}  // namespace sounds
