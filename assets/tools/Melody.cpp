// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "Melody.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string_view>

namespace sounds {

namespace {

// Writes melodies bar by bar as scale steps above a tonic, not as MIDI keys. A rhythm string is
// cut into slots, and each slot gets a pitch from the chord under it, a contour that climbs to a
// peak and falls away, the notes written so far and the random source. A restated bar reuses the
// shape of an earlier one and draws no random numbers. Cadences rewrite a bar's last notes before
// the next bar begins, because new pitches depend on the ones before them. Ornaments are a
// separate pass over a finished phrase.
struct Slot {
  int64_t tick;
  int64_t len;
};

// A slot runs from its 'x' over the dots that follow, and an 'x' or '-' ends it: "x.......----"
// gives one slot of 8 steps and then silence. Dots after a '-' belong to no slot.
std::vector<Slot> SlotsOf(std::string_view pattern, int64_t barStart) {
  std::vector<Slot> slots;
  for (size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] != 'x') continue;
    size_t j = i + 1;
    while (j < pattern.size() && pattern[j] == '.') ++j;
    slots.push_back(
        {barStart + static_cast<int64_t>(i) * kStep, static_cast<int64_t>(j - i) * kStep});
  }
  return slots;
}

// Holds references to the plan, the chords and the random source, so all three must outlive it.
// Notes are kept in time order, which lets back() stand for the previous note.
class PhraseWriter {
 public:
  PhraseWriter(const PhrasePlan& plan, const std::vector<ChordSpan>& chords, Rng& rng)
      : plan_(plan), chords_(chords), rng_(rng), barTicks_(plan.beatsPerBar * kPpq) {}

  // keep: bars [0, keepBars) are taken unchanged from it. motif: the phrase
  // that sources of 100+ refer to.
  std::vector<MelNote> Write(const std::vector<MelNote>* keep = nullptr, int keepBars = 0,
                             const std::vector<MelNote>* motif = nullptr) {
    std::vector<MelNote> notes;
    if (keep != nullptr)
      for (const MelNote& n : *keep)
        if (n.tick < keepBars * barTicks_) notes.push_back(n);
    // Starts after the kept bars, whose notes still guide the first new pitch.
    for (int b = keepBars; b < plan_.bars; ++b) {
      const int64_t barStart = b * barTicks_;
      const int src = plan_.source[static_cast<size_t>(b)];
      if (src >= 0) {
        // Source 102 means bar 2 of the motif phrase, so motif must be given whenever the plan has
        // sources of 100 or more. Below 100 the bar comes from this phrase and must already be
        // written.
        const std::vector<MelNote>& from = src >= 100 ? *motif : notes;
        Restate(from, src % 100, barStart, notes);
      } else {
        for (const Slot& s : SlotsOf(plan_.rhythm[static_cast<size_t>(b)], barStart))
          notes.push_back({s.tick, s.len, Choose(s, notes)});
      }
      // Rests alone may have filled the phrase so far, and the closes need a last note to work on.
      if (notes.empty()) continue;
      const char cad = plan_.cadence[static_cast<size_t>(b)];
      if (cad == 'f') CloseOnTonic(notes, barStart);
      if (cad == 'h') CloseOnChord(notes, barStart);
    }
    return notes;
  }

 private:
  const Chord& ChordAt(int64_t tick) const { return SpanAt(chords_, tick).chord; }

  // True when the slot must take a stable chord tone; it has nothing to do with silence. Beats 1
  // and 3 of a four-beat bar count as strong, but only beat 1 of a three-beat bar. A quarter note
  // on beat 2 still qualifies by its length.
  bool NeedsRest(const Slot& s) const {
    const int64_t pos = s.tick % barTicks_;
    const bool strongBeat =
        pos % kPpq == 0 && (plan_.beatsPerBar == 3 ? pos == 0 : (pos / kPpq) % 2 == 0);
    const bool chordChange = SpanAt(chords_, s.tick).tick == s.tick;
    return strongBeat || chordChange || s.len >= kPpq;
  }

  // The contour is two straight lines that meet at the peak. With the default plan, halfway
  // through is u = 0.5, giving 2 + 6 * 0.5 / 0.65 = 6.6, rounded to 7.
  int Target(int64_t tick) const {
    const double u = static_cast<double>(tick) / static_cast<double>(plan_.bars * barTicks_);
    if (u < plan_.peakAt)
      return static_cast<int>(
          std::lround(plan_.startIdx + (plan_.peakIdx - plan_.startIdx) * u / plan_.peakAt));
    return static_cast<int>(
        std::lround(plan_.peakIdx +
                    (plan_.endIdx - plan_.peakIdx) * (u - plan_.peakAt) / (1.0 - plan_.peakAt)));
  }

  // The stable tone of chord nearest to idx; ties go the way dir points.
  int NearestStable(int idx, const Chord& chord, int dir) const {
    // Tones up to one step outside lo..hi are accepted. If none within 4 steps fits, idx comes
    // back as it was, so the result isn't certain to be stable.
    for (int d = 0; d <= 4; ++d) {
      const int first = idx + (dir >= 0 ? d : -d), second = idx - (dir >= 0 ? d : -d);
      if (IsStable(first, chord) && first >= plan_.lo - 1 && first <= plan_.hi + 1) return first;
      if (IsStable(second, chord) && second >= plan_.lo - 1 && second <= plan_.hi + 1)
        return second;
    }
    return idx;
  }

  int Choose(const Slot& s, const std::vector<MelNote>& notes) {
    const Chord& chord = ChordAt(s.tick);
    const bool rest = NeedsRest(s);
    if (notes.empty()) return NearestStable(plan_.startIdx, chord, 1);
    const int prev = notes.back().idx;
    const int target = Target(s.tick);
    // Heads for the contour when more than one step away from it, and tosses a coin when closer.
    int dir = prev < target - 1 ? 1 : prev > target + 1 ? -1 : (rng_.Chance(0.5) ? 1 : -1);
    if (rng_.Chance(0.18)) dir = -dir;
    // The range limits come after the random reversal so that they have the last word on
    // direction.
    if (prev >= plan_.hi) dir = -1;
    if (prev <= plan_.lo) dir = 1;

    const int lastMove = notes.size() >= 2 ? prev - notes[notes.size() - 2].idx : 0;
    const bool prevStable = IsStable(prev, ChordAt(notes.back().tick));
    int next;
    if (std::abs(lastMove) >= 3) {
      // A leap is answered by a step back the other way.
      next = prev - (lastMove > 0 ? 1 : -1);
      // A negated lastMove keeps the search going against the leap when two tones are equally
      // near.
      if (rest && !IsStable(next, chord)) next = NearestStable(next, chord, -lastMove);
    } else if (!prevStable) {
      // A passing or neighbour tone moves on by step.
      const int way = lastMove != 0 ? (lastMove > 0 ? 1 : -1) : dir;
      // Carries on in the direction of the last move, then tries the step back, and only then
      // looks for the nearest stable tone.
      next = prev + way;
      if (rest && !IsStable(next, chord)) next = prev - way;
      if (rest && !IsStable(next, chord)) next = NearestStable(prev, chord, way);
    } else if (rest) {
      // Chord tones near by, nearer ones and those on the way preferred.
      std::vector<int> options;
      std::vector<double> weights;
      for (int c = prev - 5; c <= prev + 5; ++c) {
        if (!IsStable(c, chord) || c < plan_.lo || c > plan_.hi) continue;
        const int dist = std::abs(c - prev);
        // With prev 4 over "I" and dir up, the default range offers 0, 2, 4, 7 and 9 with weights
        // 0.2, 1.0, 0.1, 1.21 and 0.44. The third up is the likeliest, and a repeat is rare.
        double w = dist == 0 ? 0.1 : dist <= 2 ? 1.0 : dist <= 3 ? 0.55 : 0.2;
        if ((c - prev) * dir > 0) w *= 2.2;
        options.push_back(c);
        weights.push_back(w);
      }
      if (options.empty()) return NearestStable(prev, chord, dir);
      double total = 0;
      for (double w : weights) total += w;
      double r = rng_.Uniform() * total;
      // Preset to the last option in case rounding leaves r just above the final weight.
      next = options.back();
      for (size_t i = 0; i < options.size(); ++i) {
        if (r < weights[i]) {
          next = options[i];
          break;
        }
        r -= weights[i];
      }
    } else {
      const double r = rng_.Uniform();
      // Weak, short notes step onward 62% of the time, try a skip 20%, repeat 8% and turn back
      // 10%.
      if (r < 0.62) {
        next = prev + dir;
      } else if (r < 0.82) {
        next = prev + 2 * dir;
        // A skip has to land on a chord tone; otherwise it shrinks to a step.
        if (!IsStable(next, chord)) next = prev + dir;
      } else if (r < 0.9) {
        next = prev;
      } else {
        next = prev - dir;
      }
    }
    // Not three strikes of one pitch in a row.
    if (notes.size() >= 2 && next == prev && notes[notes.size() - 2].idx == prev)
      next = rest ? NearestStable(prev + dir, chord, dir) : prev + dir;
    // Comes last because the choices above can step past the range.
    if (next > plan_.hi) next = rest ? NearestStable(plan_.hi - 1, chord, -1) : plan_.hi - 1;
    if (next < plan_.lo) next = rest ? NearestStable(plan_.lo + 1, chord, 1) : plan_.lo + 1;
    return next;
  }

  // Restates bar `bar` of `from` here, moved as a whole to where its shape
  // fits this bar's chords best; only notes that still clash are nudged.
  void Restate(const std::vector<MelNote>& from, int bar, int64_t barStart,
               std::vector<MelNote>& notes) {
    // Collected in full before anything is appended, since from and notes may be the same vector.
    // Ticks are moved to the new bar here, so the chord lookups below read the chords of the
    // destination.
    std::vector<MelNote> copy;
    for (const MelNote& n : from)
      if (n.tick >= bar * barTicks_ && n.tick < (bar + 1) * barTicks_)
        copy.push_back({n.tick - bar * barTicks_ + barStart, n.len, n.idx});
    if (copy.empty()) return;
    int best = 0;
    double bestCost = 1e9;
    for (int shift = -4; shift <= 4; ++shift) {
      // Costs weigh against each other: one clash left in place costs 2.0, while a shift of 4 that
      // cures it costs 1.4, so the shift wins if the other terms are equal.
      double cost = 0.35 * std::abs(shift);
      for (const MelNote& n : copy) {
        const int idx = n.idx + shift;
        if (NeedsRest({n.tick, n.len}) && !IsStable(idx, ChordAt(n.tick))) cost += 2.0;
        if (idx > plan_.hi + 1 || idx < plan_.lo - 1) cost += 3.0;
      }
      cost += 0.15 * std::abs(copy[0].idx + shift - Target(copy[0].tick));
      if (!notes.empty())
        cost += 0.25 * std::max(0, std::abs(copy[0].idx + shift - notes.back().idx) - 2);
      // The strict comparison lets the lower shift win a tie, as the scan starts at -4.
      if (cost < bestCost) bestCost = cost, best = shift;
    }
    for (size_t i = 0; i < copy.size(); ++i) {
      MelNote& n = copy[i];
      const int original = n.idx;
      n.idx += best;
      const Chord& c = ChordAt(n.tick);
      if (NeedsRest({n.tick, n.len}) && !IsStable(n.idx, c)) {
        // Nudge the way the motif was moving, so the shape survives.
        const int way = i > 0 ? original - from[0].idx : 1;
        n.idx = NearestStable(n.idx, c, way >= 0 ? 1 : -1);
      }
      notes.push_back(n);
    }
  }

  // Ends the bar on the tonic nearest to where the line has been, reached by
  // step from the leading tone or the second degree.
  void CloseOnTonic(std::vector<MelNote>& notes, int64_t barStart) {
    const size_t n = notes.size();
    MelNote& last = notes.back();
    // When the bar added no notes, the last one belongs to an earlier bar and is left alone.
    if (last.tick < barStart) return;
    // Looks at the third note from the end, because the two after it may be rewritten below.
    const int context = n >= 3 ? notes[n - 3].idx : n >= 2 ? notes[n - 2].idx : last.idx;
    // Rounds to the nearest multiple of 7: context 3 gives 0, and context 4 gives 7.
    int tonic = 7 * FloorDiv(context + 3, 7);
    if (tonic > plan_.hi) tonic -= 7;
    if (tonic < plan_.lo) tonic += 7;
    last.idx = tonic;
    if (n >= 2) {
      MelNote& lead = notes[n - 2];
      // With context 5 and tonic 7, a lead on 4 is three steps off and becomes 6, approaching from
      // below as the line did.
      if (std::abs(lead.idx - tonic) > 2 || lead.idx == tonic)
        lead.idx = context >= tonic ? tonic + 1 : tonic - 1;
    }
  }

  // Searches from the note before the last, so the half close stays near the line; ties lean
  // towards the contour.
  void CloseOnChord(std::vector<MelNote>& notes, int64_t barStart) {
    MelNote& last = notes.back();
    if (last.tick < barStart) return;
    const int before = notes.size() >= 2 ? notes[notes.size() - 2].idx : last.idx;
    last.idx = NearestStable(before, ChordAt(last.tick), Target(last.tick) - before);
  }

  const PhrasePlan& plan_;
  const std::vector<ChordSpan>& chords_;
  Rng& rng_;
  int64_t barTicks_;
};

}  // namespace

// Patterns need four characters per beat, 12 or 16 in all, since SlotsOf doesn't check their
// length.
RhythmBook RhythmsFor(int beatsPerBar, int bpm) {
  RhythmBook book;
  if (beatsPerBar == 3) {
    book.motif = {"x...x...x...", "x.....x.x...", "x.x.x...x...", "x.......x.x.", "-.x.x.x.x..."};
    book.busy = {"x.x.x.x.x...", "x...x.x.x.x.", "x.x.x.x.x.x."};
    book.half = {"x.......x...", "x...x.......", "x..........."};
    book.full = {"x...........", "x.......----"};
    book.slow = {"x.......x...", "x...........", "x.....x....."};
    if (bpm < 110) book.motif.push_back("x..xx...x...");
    return book;
  }
  book.motif = {"x...x.x.x...x...", "x.x.x...x.x.x...", "x...x...x.x.x...",
                "x.......x.x.x.x.", "-.x.x.x.x...x...", "x.x...x.x...x..."};
  book.busy = {"x.x.x.x.x...x...", "x.x.x.x.x.x.x...", "x...x.x.x.x.x.x."};
  book.half = {"x...x...x.......", "x.x.x...x.......", "x.......x.......", "x...x.......----"};
  book.full = {"x...x...x.......", "x...............", "x.......x......."};
  book.slow = {"x.......x.......", "x...........x...", "x.......x...x...", "x..............."};
  // Only these added patterns strike on neighbouring sixteenths, which last 150 ms at 100 bpm and
  // less above it.
  if (bpm < 100) {
    book.motif.push_back("x..xx...x.x.x...");
    book.motif.push_back("x...x.xxx...x...");
    book.busy.push_back("x.xxx.x.x.xxx...");
  }
  return book;
}

std::vector<MelNote> WritePhrase(const PhrasePlan& plan, const std::vector<ChordSpan>& chords,
                                 Rng& rng, const std::vector<MelNote>* keep, int keepBars,
                                 const std::vector<MelNote>* motif) {
  return PhraseWriter(plan, chords, rng).Write(keep, keepBars, motif);
}

std::vector<MelNote> Ornament(const std::vector<MelNote>& notes, int64_t minSplit, double chance,
                              int64_t barTicks, int bars, Rng& rng) {
  std::vector<MelNote> out;
  for (size_t i = 0; i < notes.size(); ++i) {
    const MelNote& n = notes[i];
    const bool lastBar = n.tick >= (bars - 1) * barTicks;
    // Spares bars 3, 7 and so on, counted from 0, where four-bar groups end.
    const bool cadenceBar = (n.tick / barTicks) % 4 == 3;
    // Only notes up to a beat long, so the added note never lands on a beat.
    if (i + 1 < notes.size() && !lastBar && !cadenceBar && n.len >= minSplit && n.len <= kPpq &&
        rng.Chance(chance)) {
      const int next = notes[i + 1].idx;
      // The second half takes the remainder, so an odd length loses no tick.
      const int64_t half = n.len / 2;
      int added = n.idx + 1;                                                     // upper neighbour
      if (std::abs(next - n.idx) == 1) added = next;                             // anticipation
      // From 4 to 7 the added note is 5; from 4 to 3 it is 3; before a repeated 4 it is 5.
      if (std::abs(next - n.idx) >= 2) added = n.idx + (next > n.idx ? 1 : -1);  // passing
      out.push_back({n.tick, half, n.idx});
      out.push_back({n.tick + half, n.len - half, added});
    } else {
      out.push_back(n);
    }
  }
  return out;
}

}  // namespace sounds
