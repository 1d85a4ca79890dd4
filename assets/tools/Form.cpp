// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "Form.h"

#include <string>

#include "Fail.h"

namespace sounds {

// The sections must add up to `bars`: 40 is 4 + 8 + 8 + 8 + 8 + 4. Fail does not return, so the
// default case needs no value.
std::vector<Part> FormOf(int bars) {
  using enum Part;
  switch (bars) {
    case 32:  // the intro and the outro are four bars, the rest eight
      return {kIntro, kA, kB, kA3, kOutro};
    case 40:
      return {kIntro, kA, kA2, kB, kA3, kOutro};
    case 48:
      return {kIntro, kA, kA2, kB, kB2, kA3, kOutro};
    case 56:
      return {kIntro, kA, kA2, kB, kB2, kC, kA3, kOutro};
    default:
      Fail("no form of " + std::to_string(bars) + " bars");
  }
}

int BarsOf(Part part) {
  return part == Part::kIntro || part == Part::kOutro ? 4 : 8;
}

std::vector<ChordSpan> SpansOf(const std::vector<std::vector<Chord>>& bars, int count,
                               int beatsPerBar) {
  const int64_t barTicks = beatsPerBar * kPpq;
  std::vector<ChordSpan> spans;
  for (int b = 0; b < count; ++b) {
    // A progression shorter than `count` starts over, so it must hold at least one bar.
    const auto& bar = bars[static_cast<size_t>(b) % bars.size()];
    const int64_t start = b * barTicks;
    if (bar.size() == 1) {
      spans.push_back({start, barTicks, bar[0]});
    } else {
      // The first of two chords lasts two beats, leaving one beat for the second in a three-beat
      // bar and two in a four-beat bar.
      const int64_t first = (beatsPerBar == 3 ? 2 : 2) * kPpq;
      spans.push_back({start, first, bar[0]});
      spans.push_back({start + first, barTicks - first, bar[1]});
    }
  }
  return spans;
}

// A tick on a boundary belongs to the later span, and one outside them all gets the last. `spans`
// must not be empty and must outlive the reference.
const ChordSpan& SpanAt(const std::vector<ChordSpan>& spans, int64_t tick) {
  for (const ChordSpan& s : spans)
    if (tick >= s.tick && tick < s.tick + s.len) return s;
  return spans.back();
}

}  // namespace sounds
