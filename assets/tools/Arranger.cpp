// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "Arranger.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "Rng.h"

namespace sounds {

namespace {

// Loudness of a whole section, as a factor that Vel applies to each base velocity: kC is the
// quietest at 0.80, kA3 the loudest at 1.04.
double EnergyOf(Part part) {
  switch (part) {
    case Part::kIntro:
      return 0.9;
    case Part::kA:
    case Part::kB:
      return 0.92;
    case Part::kA2:
    case Part::kB2:
      return 0.98;
    case Part::kA3:
      return 1.04;
    case Part::kC:
      return 0.80;
    case Part::kOutro:
      return 1.0;
  }
  return 1.0;
}

// Velocities are written for a soft mix and lifted as a whole, keeping the
// accents in proportion.
int Vel(double base, double energy, Rng& rng, int spread = 5) {
  // A base of 102 in kA3 gives 102 * 1.04 * 1.15, about 122, before the random spread. Each call
  // draws from the shared generator, so adding or removing one changes all later rolls of the same
  // tune.
  const double lifted = base * energy * 1.15;
  return std::clamp(static_cast<int>(std::lround(lifted + rng.Signed() * spread)), 20, 127);
}

int BassKey(int pc) {
  // Pitch class 6 stays at 42, while 7 gives 43 and drops to 31.
  int key = 36 + Mod(pc - 0, 12);  // C2..B2
  if (key > 42) key -= 12;         // keep it G1..F#2
  return key;
}

// Close voicings around middle C, each chosen to move as little as possible
// from the one before.
std::vector<int> Voice(const std::vector<int>& pcs, const std::vector<int>& prev) {
  // Tones must be pitch classes from 0 to 11, or the upward search for a matching key below would
  // not end. Tones after the fourth are dropped.
  std::vector<int> tones = pcs;
  if (tones.size() > 4) tones.resize(4);
  std::vector<int> best;
  double bestCost = 1e9;
  for (size_t inversion = 0; inversion < tones.size(); ++inversion) {
    // Tries each inversion from each fitting lowest key and stacks the other tones upward, each on
    // the nearest key above the last. With the limit of 76 on the top key, voicings stay within 52
    // to 76.
    for (int low = 52; low <= 64; ++low) {
      if (Mod(low, 12) != tones[inversion]) continue;
      std::vector<int> v = {low};
      for (size_t k = 1; k < tones.size(); ++k) {
        const int pc = tones[(inversion + k) % tones.size()];
        int key = v.back() + 1;
        while (Mod(key, 12) != pc) ++key;
        v.push_back(key);
      }
      if (v.back() > 76) continue;
      double cost = 0;
      // With nothing to move from, the voicing whose mean is nearest 63 wins: for pitch classes 0,
      // 4, 7 that is 60 64 67, with a mean of 63.67.
      if (prev.empty()) {
        double mean = 0;
        for (int k : v) mean += k;
        cost = std::abs(mean / static_cast<double>(v.size()) - 63.0);
      } else {
        // Distances are summed both ways, so an old tone left without a near neighbour costs as
        // much as a new one that leaps. From 60 64 67 to 60 65 69 the cost is 3 + 3 = 6.
        for (int k : v) {
          int nearest = 99;
          for (int p : prev) nearest = std::min(nearest, std::abs(k - p));
          cost += nearest;
        }
        for (int p : prev) {
          int nearest = 99;
          for (int k : v) nearest = std::min(nearest, std::abs(k - p));
          cost += nearest;
        }
      }
      // On a tie the voicing found first stays.
      if (cost < bestCost) bestCost = cost, best = v;
    }
  }
  return best;
}

// Writes the notes of one section at a time into parts_. The tune and the parts are held by
// reference and must outlive it. The generator and the last comp voicing carry over from section
// to section, so sections have to be played in order.
class Arranger {
 public:
  Arranger(const TuneDesc& tune, Parts& parts)
      : tune_(tune), parts_(parts), rng_(tune.seed ^ 0xa11a), barTicks_(tune.beatsPerBar * kPpq) {}

  // following: the section after this one, if any.
  void Play(const Section& s, const Section* following) {
    // The helpers read these fields instead of taking parameters, so they are set before any part
    // is written.
    section_ = &s;
    following_ = following;
    const bool finalSection = following == nullptr;
    energy_ = EnergyOf(s.part);
    finalSection_ = finalSection;
    // The five parts share one generator; changing their order changes the accents and the random
    // choices of a given seed.
    Lead(s);
    Bass(s);
    Comp(s);
    Arp(s);
    Drums(s);
  }

 private:
  // Fast tunes get shorter lead notes and fills in eighths instead of sixteenths.
  bool Fast() const { return tune_.bpm >= 130; }
  int64_t FinalBarStart(const Section& s) const { return (s.bars - 1) * barTicks_; }
  // Ticks count from the section's start. True only in the last section, where the parts drop
  // their patterns for a closing bar.
  bool InFinalBar(const Section& s, int64_t tick) const {
    return finalSection_ && tick >= FinalBarStart(s);
  }

  void Lead(const Section& s) {
    const double legato = Fast() ? 0.86 : 0.93;
    for (size_t i = 0; i < s.melody.size(); ++i) {
      const MelNote& n = s.melody[i];
      const ChordSpan& span = SpanAt(s.chords, n.tick);
      // The lead's tonic moves with the section's key, then seven scale steps make an octave: idx
      // 9 is 12 semitones plus entry 2 of the chord's scale, idx -1 is an octave down plus entry
      // 6.
      const int key = tune_.leadTonic + (s.key.tonic - tune_.key.tonic) + 12 * FloorDiv(n.idx, 7) +
                      ChordScale(s.key, span.chord)[static_cast<size_t>(Mod(n.idx, 7))];
      const int64_t pos = n.tick % barTicks_;
      double base = 92;
      // Before energy is applied, a note on the bar line gets 102, one on another beat 96 and one
      // off the beat 88.
      if (pos == 0)
        base += 10;
      else if (pos % kPpq == 0)
        base += 4;
      else
        base -= 4;
      // Later rules override earlier ones: short notes are scaled by legato, notes of a beat or
      // more lose a fixed 30 ticks, and a note in the final bar rings for almost a whole bar.
      int64_t len = static_cast<int64_t>(static_cast<double>(n.len) * legato);
      if (n.len >= kPpq) len = n.len - 30;
      if (InFinalBar(s, n.tick)) len = barTicks_ - 20;
      parts_.lead.push_back({s.start + n.tick, len, kLeadCh, key, Vel(base, energy_, rng_)});
    }
  }

  // The fifth under the root where the bass reaches it, else above.
  static int LowFifth(int fifth) { return fifth - 12 >= 28 ? fifth - 12 : fifth; }

  int Root(const Section& s, const Chord& c) const {
    return BassKey(Mod(s.key.tonic + c.root, 12));
  }

  // Takes a tick within the section and adds the section's start, so section_ must be set first.
  void BassNote(int64_t tick, int64_t len, int key, double base) {
    parts_.bass.push_back({section_->start + tick, len, kBassCh, key, Vel(base, energy_, rng_, 4)});
  }

  void Bass(const Section& s) {
    for (size_t i = 0; i < s.chords.size(); ++i) {
      const ChordSpan& span = s.chords[i];
      const int root = Root(s, span.chord);
      // A chord with only two offsets gets a perfect fifth of 7 semitones. The third is read
      // without such a fallback, so a chord needs at least two offsets.
      const int fifth = root + (span.chord.semis.size() > 2 ? span.chord.semis[2] : 7);
      const int third = root + span.chord.semis[1];
      // The last chord of a section looks ahead to the first chord of the following one, whose
      // root is then worked out in that section's own key. At the end of the tune there is no next
      // chord.
      const ChordSpan* next = i + 1 < s.chords.size() ? &s.chords[i + 1]
                              : following_            ? &following_->chords.front()
                                                      : nullptr;
      const int nextRoot =
          next ? Root(i + 1 < s.chords.size() ? s : *following_, next->chord) : root;
      if (InFinalBar(s, span.tick)) {
        BassNote(span.tick, span.len - 20, root, 96);
        continue;
      }
      // The whole of kC and the first two bars of the intro hold one note per chord, whatever the
      // bass style.
      if (s.part == Part::kC || (s.part == Part::kIntro && span.tick < 2 * barTicks_)) {
        BassNote(span.tick, span.len - 30, root, 88);
        continue;
      }
      const int64_t end = span.tick + span.len;
      switch (tune_.bassStyle) {
        case BassStyle::kRoots:
          // Chords of two beats or more are split in half, the second half on the fifth or the
          // octave; shorter ones get a single root.
          if (span.len >= 2 * kPpq) {
            BassNote(span.tick, span.len / 2 - 20, root, 94);
            BassNote(span.tick + span.len / 2, span.len / 2 - 20,
                     rng_.Chance(0.6) ? fifth : root + 12, 84);
          } else {
            BassNote(span.tick, span.len - 20, root, 94);
          }
          break;
        case BassStyle::kEighths:
          for (int64_t t = span.tick; t < end; t += kPpq / 2) {
            int key = root;
            // Only the last eighth before a change of root leaves the root, to lead into the next
            // chord.
            if (t + kPpq / 2 >= end && next && nextRoot != root)
              key = rng_.Chance(0.5) ? fifth : root + 12;
            BassNote(t, kPpq / 2 - 40, key, t % kPpq == 0 ? 96 : 82);
          }
          break;
        case BassStyle::kOctaves:
          // Eighths are counted from the section's start, so beats get the low root and the
          // eighths between them the octave above.
          for (int64_t t = span.tick; t < end; t += kPpq / 2)
            BassNote(t, kPpq / 2 - 50, (t / (kPpq / 2)) % 2 == 0 ? root : root + 12,
                     (t / (kPpq / 2)) % 2 == 0 ? 98 : 84);
          break;
        case BassStyle::kWalking: {
          // Root first, chord tones between, and a half-step into the next root.
          const int beats = static_cast<int>(span.len / kPpq);
          int last = -1;
          for (int b = 0; b < beats; ++b) {
            int key = root;
            // The b > 0 test keeps a chord of one beat on its own root instead of turning it into
            // an approach note.
            if (b == beats - 1 && next && b > 0) {
              key = nextRoot + (rng_.Chance(0.5) ? -1 : 1);
            } else if (b > 0) {
              // Draws again until the key differs from the last one played. The four candidates
              // must not all be equal to it, or the loop would not end.
              const int options[] = {third, fifth, root + 12, root + 9};
              do key = options[rng_.Below(4)];
              while (key == last);
            }
            // Keeps the line low: above a root of 42 the octave is 54, which comes back down to
            // 42.
            if (key > 52) key -= 12;
            BassNote(span.tick + b * kPpq, kPpq - 40, key, b % 2 == 0 ? 92 : 84);
            last = key;
          }
          break;
        }
        case BassStyle::kBoomChick:
          for (int64_t t = span.tick; t < end; t += kPpq) {
            // Only the first and third beats of a bar sound; the others are left free for the
            // chords.
            const bool boom = ((t % barTicks_) / kPpq) % 2 == 0;
            if (!boom) continue;
            // The fifth goes under the root if it stays at 28 or higher: 43 becomes 31, but 38
            // would become 26 and so stays.
            BassNote(t, kPpq - 120, ((t % barTicks_) / kPpq) == 0 ? root : LowFifth(fifth), 96);
          }
          break;
        case BassStyle::kSyncopated: {
          static constexpr std::string_view kGroove = "x..x..x...x.x...";
          for (size_t k = 0; k < kGroove.size(); ++k) {
            // The groove is laid from the bar line, not from the chord's start, so a chord that
            // enters in mid-bar takes up the rhythm where it stands.
            const int64_t t = (span.tick / barTicks_) * barTicks_ + static_cast<int64_t>(k) * kStep;
            if (kGroove[k] != 'x' || t < span.tick || t >= end) continue;
            const int key = k == 6 ? fifth : k == 12 ? root + 12 : root;
            // Steps 0 and 6 last four steps less 30 ticks, the others two steps less 30.
            BassNote(t, (k == 6 || k == 0 ? 2 : 1) * kStep * 2 - 30, key, k == 0 ? 98 : 86);
          }
          break;
        }
        case BassStyle::kWaltz:
          // Only bar lines sound, with the root in even bars and the fifth in odd ones, counted
          // from the section's start.
          for (int64_t t = span.tick; t < end; t += kPpq)
            if (t % barTicks_ == 0)
              BassNote(t, kPpq - 60, ((t / barTicks_) % 2 == 0) ? root : LowFifth(fifth), 94);
          break;
      }
    }
  }

  // Each key draws its own velocity, so the notes of a chord are not equally loud.
  void CompChord(int64_t tick, int64_t len, const std::vector<int>& voicing, double base) {
    for (int key : voicing)
      parts_.comp.push_back(
          {section_->start + tick, len, kCompCh, key, Vel(base, energy_, rng_, 4)});
  }

  void Comp(const Section& s) {
    for (const ChordSpan& span : s.chords) {
      // Updated before any branch, so that held chords also serve as the starting point for the
      // voicing after them.
      voicing_ = Voice(ChordPitchClasses(s.key, span.chord), voicing_);
      const int64_t end = span.tick + span.len;
      // These cases hold the chord for its full span less 10 ticks and need no pattern.
      if (InFinalBar(s, span.tick) || s.part == Part::kC || s.part == Part::kIntro ||
          tune_.compStyle == CompStyle::kPad) {
        CompChord(span.tick, span.len - 10, voicing_, s.part == Part::kIntro ? 76 : 66);
        continue;
      }
      std::string_view pattern;
      // Defaults for a pattern's note length and velocity; the styles below replace what they
      // need.
      int64_t len = 180;
      double base = 70;
      switch (tune_.compStyle) {
        case CompStyle::kOffbeat:
          pattern = tune_.beatsPerBar == 3 ? "..x...x...x." : "..x...x...x...x.";
          len = 150;
          break;
        case CompStyle::kPush:
          pattern = "x.....x.....x...";
          len = 2 * kPpq / 2;
          base = 68;
          break;
        case CompStyle::kPulse:
          pattern = "x.x.x.x.x.x.x.x.";
          len = 200;
          base = 62;
          break;
        case CompStyle::kWaltz:
          pattern = "....x...x...";
          len = kPpq - 80;
          break;
        case CompStyle::kCharleston:
          pattern = "x.....x.........";
          len = 200;
          break;
        case CompStyle::kPad:
          break;
      }
      // Patterns start at the bar line, one character per step. Steps outside the chord's span are
      // skipped, so two chords in a bar share one pattern.
      const int64_t barStart = (span.tick / barTicks_) * barTicks_;
      for (size_t k = 0; k < pattern.size(); ++k) {
        const int64_t t = barStart + static_cast<int64_t>(k) * kStep;
        if (pattern[k] != 'x' || t < span.tick || t >= end) continue;
        // A note near the end of its chord is cut to stop 10 ticks before the change, so it does
        // not sound into the next harmony.
        CompChord(t, std::min(len, end - t - 10), voicing_, base + (t % kPpq == 0 ? 4 : 0));
      }
    }
  }

  // Plays the counter-melody in kC, rests in kA and kB, and breaks the chords into single notes in
  // the other sections.
  void Arp(const Section& s) {
    // Below a high melody, above a low one, so the two do not tangle.
    const int shift = tune_.leadTonic >= 69 ? 0 : 12;
    if (s.part == Part::kC) {
      for (const MelNote& n : s.counter) {
        const ChordSpan& span = SpanAt(s.chords, n.tick);
        // Worked out like the lead's key, but an octave lower. The energy is 1.0 instead of the
        // section's 0.80, which lifts the line above the held chords.
        const int key = tune_.leadTonic - 12 + (s.key.tonic - tune_.key.tonic) +
                        12 * FloorDiv(n.idx, 7) +
                        ChordScale(s.key, span.chord)[static_cast<size_t>(Mod(n.idx, 7))];
        parts_.arp.push_back({s.start + n.tick, n.len - 30, kArpCh, key, Vel(88, 1.0, rng_)});
      }
      return;
    }
    const bool plays = s.part == Part::kIntro || s.part == Part::kA2 || s.part == Part::kA3 ||
                       s.part == Part::kB2 || s.part == Part::kOutro;
    if (!plays || tune_.arpStyle == ArpStyle::kNone) return;
    // Separate from the comp's voicing_ and empty at the start of each section, so the first chord
    // is centred afresh.
    std::vector<int> voicing;
    for (const ChordSpan& span : s.chords) {
      voicing = Voice(ChordPitchClasses(s.key, span.chord), voicing);
      std::vector<int> tones = voicing;
      // Adds the lowest note an octave up: 60 64 67 gains 72 as entry 3. With four chord tones the
      // added note is entry 4, which only the closing roll reaches. The voicing must not be empty
      // here.
      tones.push_back(voicing[0] + 12);
      if (InFinalBar(s, span.tick)) {
        // Each note starts 40 ticks after the one before and is 40 shorter, so the rolled chord
        // ends together.
        for (size_t k = 0; k < tones.size(); ++k)
          parts_.arp.push_back({s.start + span.tick + static_cast<int64_t>(k) * 40,
                                span.len - 40 - static_cast<int64_t>(k) * 40, kArpCh,
                                tones[k] + shift, Vel(70, energy_, rng_)});
        continue;
      }
      std::vector<size_t> order;
      int64_t unit = kPpq / 2;
      switch (tune_.arpStyle) {
        case ArpStyle::kUpDown8:
          order = {0, 1, 2, 3, 2, 1};
          break;
        case ArpStyle::kUp16:
          order = {0, 1, 2, 3};
          unit = kStep;
          break;
        case ArpStyle::kAlberti:
          order = {0, 2, 1, 2};
          break;
        case ArpStyle::kNone:
          return;
      }
      // Restarts with each chord, so a new harmony begins on its lowest tone.
      size_t k = 0;
      for (int64_t t = span.tick; t < span.tick + span.len; t += unit, ++k) {
        // The index is held to the last tone for chords with too few notes: two chord tones plus
        // the octave give entries 0 to 2, and entry 3 becomes 2.
        const int key = tones[std::min(order[k % order.size()], tones.size() - 1)] + shift;
        parts_.arp.push_back(
            {s.start + t, unit - 20, kArpCh, key, Vel(t % kPpq == 0 ? 70 : 60, energy_, rng_, 4)});
      }
    }
  }

  // ------------------------------------------------------------- drums

  struct Kit {
    // One character per step: X is an accent, x a normal stroke, o a soft one and a dot a rest. An
    // empty lane is silent.
    std::string_view kick, snare, hat, open, ride;
    int snareKey = 38;
    int hatKey = 42;
  };

  // Bars of three beats are settled first, whatever the groove. The kB and kB2 sections get a
  // variant of the pattern where the groove has one.
  Kit KitFor(Part part) const {
    const bool three = tune_.beatsPerBar == 3;
    const bool alt = part == Part::kB || part == Part::kB2;
    if (three) {
      if (alt) return {"X.......x...", "....x...x...", "", "", "x.x.x.x.x.x.", 37, 42};
      return {"X...........", "....x...x...", "x.x.x.x.x.x.", "", "", 37, 42};
    }
    switch (tune_.groove) {
      case Groove::kBallad:
        if (alt)
          return {"X.......x.x.....", "....x.......x...", "", "", "x.x.x.x.x.x.x.x.", 38, 42};
        return {"X.......x.x.....", "....x.......x...", "x.x.x.x.x.x.x.x.", "", "", 37, 42};
      case Groove::kPop:
        if (alt)
          return {"X.....x.x.x.....",
                  "....X.......X...",
                  "x.x.x.x.x.x.x...",
                  "..............x.",
                  "",
                  38,
                  42};
        return {"X.....x.x.......", "....X.......X...", "x.x.x.x.x.x.x.x.", "", "", 38, 42};
      case Groove::kRock:
        if (alt)
          return {"X.....x.X.x.....", "....X.......X...", "", "", "X.x.X.x.X.x.X.x.", 38, 42};
        return {"X.....x.X.......", "....X.......X...", "X.x.X.x.X.x.X.x.", "", "", 38, 42};
      case Groove::kDisco:
        if (alt)
          return {"X...x...X...x...", "....X.......X...", "x.x.x.x.x.x.x.x.", "", "", 38, 42};
        return {"X...x...X...x...",
                "....X.......X...",
                "x...x...x...x...",
                "..x...x...x...x.",
                "",
                38,
                42};
      case Groove::kSwing:
        return {"o.......o.......",
                "..........o.....",
                "....x.......x...",
                "",
                "x...x.x.x...x.x.",
                38,
                44};
      case Groove::kPolka:
        if (alt)
          return {"X.......x.......", "....x.......x...", "", "", "..x...x...x...x.", 38, 42};
        return {"X.......x.......", "....x.......x...", "..x...x...x...x.", "", "", 38, 42};
      case Groove::kHalfTime:
        if (alt)
          return {"X.........x.....", "........X.......", "", "", "x.x.x.x.x.x.x.x.", 38, 42};
        return {"X.........x.....", "........x.......", "x.x.x.x.x.x.x.x.", "", "", 37, 42};
      case Groove::kDrive:
        if (alt)
          return {"X.x...x.X.x...x.", "....X.......X...", "", "", "X.x.X.x.X.x.X.x.", 38, 42};
        return {"X.....x.X.....x.", "....X.......X...", "X.x.X.x.X.x.X.x.", "", "", 38, 42};
      // With four beats in the bar this groove falls through to the plain kit below.
      case Groove::kWaltz:
        break;
    }
    return {"X.......x.......", "....x.......x...", "x.x.x.x.x.x.x.x.", "", "", 38, 42};
  }

  void Hit(int64_t tick, int key, int vel) {
    parts_.drums.push_back({section_->start + tick, 60, kDrumCh, key, vel});
  }

  // Plays one bar of a lane up to the tick upTo, which lets a fill take over: with upTo at half of
  // a sixteen-step bar, steps 0 to 7 sound.
  void Lane(int64_t barStart, std::string_view lane, int key, double scale, int64_t upTo) {
    for (size_t k = 0; k < lane.size(); ++k) {
      const int64_t pos = static_cast<int64_t>(k) * kStep;
      if (pos >= upTo) break;
      const char c = lane[k];
      if (c == '.' || c == ' ') continue;
      // Base velocities are 104 for an accent, 46 for a soft stroke and 82 for a normal one, then
      // scaled by the lane's own weight.
      const double base = c == 'X' ? 104 : c == 'o' ? 46 : 82;
      Hit(barStart + pos, key, Vel(base * scale, energy_, rng_, 6));
    }
  }

  void Drums(const Section& s) {
    const Kit kit = KitFor(s.part);
    const int steps = tune_.beatsPerBar * 4;
    for (int b = 0; b < s.bars; ++b) {
      const int64_t barStart = b * barTicks_;
      // The tune closes on three strokes at the bar line and nothing after them.
      if (finalSection_ && b == s.bars - 1) {
        Hit(barStart, 36, Vel(110, 1.0, rng_, 2));
        Hit(barStart, 49, Vel(108, 1.0, rng_, 2));
        Hit(barStart, 57, Vel(90, 1.0, rng_, 2));
        continue;
      }
      // The last bar of every section but the final one gives its second half to a fill, unless
      // the intro branch below skips it.
      const bool fill = b == s.bars - 1;
      const int64_t grooveEnd = fill ? barTicks_ / 2 : barTicks_;
      if (b == 0 && s.part != Part::kIntro) Hit(barStart, 49, Vel(100, energy_, rng_));
      // The intro builds up: the hat, or the ride if the kit has no hat, plays alone for a bar,
      // then the kick joins. These two bars get no fill, even if the section ends there.
      if (s.part == Part::kIntro && b < 2) {
        const std::string_view lane = !kit.hat.empty() ? kit.hat : kit.ride;
        Lane(barStart, lane, !kit.hat.empty() ? kit.hatKey : 51, 0.75, barTicks_);
        if (b == 1) Lane(barStart, kit.kick, 36, 0.7, barTicks_);
        continue;
      }
      if (s.part == Part::kC) {
        // Only the first step of the kick lane is kept, which thins the section to one kick a bar
        // under a stroke on each beat.
        Lane(barStart, kit.kick.substr(0, 1), 36, 0.9, grooveEnd);
        Lane(barStart, tune_.beatsPerBar == 3 ? "x...x...x..." : "x...x...x...x...", 42, 0.7,
             grooveEnd);
        if (fill) Fill(barStart, steps);
        continue;
      }
      Lane(barStart, kit.kick, 36, 1.0, grooveEnd);
      Lane(barStart, kit.snare, kit.snareKey, 1.0, grooveEnd);
      Lane(barStart, kit.hat, kit.hatKey, 0.9, grooveEnd);
      Lane(barStart, kit.open, 46, 0.8, grooveEnd);
      Lane(barStart, kit.ride, 51, 0.9, grooveEnd);
      // The returning sections get one more lane over the full kit, to set them apart from their
      // first pass.
      if ((s.part == Part::kA2 || s.part == Part::kA3 || s.part == Part::kB2) &&
          tune_.groove != Groove::kSwing)
        Lane(barStart, tune_.beatsPerBar == 3 ? "..x...x...x." : "....x.......x...", 54, 0.7,
             grooveEnd);
      if (fill) Fill(barStart, steps);
    }
  }

  // Fills the second half of a bar with one of three random shapes: a rising roll, a run of
  // falling keys or a set figure. The kit's lanes have to stop at the half for it.
  void Fill(int64_t barStart, int steps) {
    struct Stroke {
      int step, key;
      double vel;
    };
    const bool sixteenths = !Fast();
    std::vector<Stroke> strokes;
    const int half = steps / 2;
    const int kind = rng_.Below(3);
    if (kind == 0) {
      // The roll swells from 60: in sixteen steps it reaches 95 at step 15, or 90 at step 14 when
      // it moves in eighths.
      for (int k = half; k < steps; k += sixteenths ? 1 : 2)
        strokes.push_back({k, 38, 60.0 + 40.0 * (k - half) / half});
    } else if (kind == 1) {
      static constexpr int kToms[] = {50, 48, 47, 45, 43, 41};
      int t = 0;
      // Moves in eighths, and in slower tunes in sixteenths over the last beat. Sixteen steps then
      // give strokes at 8, 10, 12, 13, 14 and 15, one for each of the six keys; fast tunes use the
      // first four.
      for (int k = half; k < steps; k += sixteenths && k >= steps - 4 ? 1 : 2, ++t)
        strokes.push_back({k, kToms[std::min(t, 5)], 92});
    } else {
      strokes = {{half, 38, 96}, {half + 2, 50, 90}, {steps - 4, 47, 92}, {steps - 2, 43, 100}};
      if (sixteenths) strokes.push_back({steps - 1, 43, 90});
    }
    for (const Stroke& s : strokes)
      Hit(barStart + s.step * kStep, s.key, Vel(s.vel, energy_, rng_, 4));
    // Marks the start of the fill with a kick, since the kick lane has already stopped there.
    Hit(barStart + half * kStep, 36, Vel(90, energy_, rng_));
  }

  const TuneDesc& tune_;
  Parts& parts_;
  Rng rng_;
  int64_t barTicks_;
  // Both pointers refer to the caller's sections and are set anew by each Play.
  const Section* section_ = nullptr;
  const Section* following_ = nullptr;
  double energy_ = 1.0;
  bool finalSection_ = false;
  // The comp's last chord, from which Voice measures the next one; empty until the first.
  std::vector<int> voicing_;
};

}  // namespace

// The last section gets a null successor, which is what makes it end with the closing bar. Without
// sections the parts come back as they were created.
Parts Arrange(const TuneDesc& tune, const std::vector<Section>& sections) {
  Parts parts;
  Arranger arranger(tune, parts);
  for (size_t i = 0; i < sections.size(); ++i)
    arranger.Play(sections[i], i + 1 < sections.size() ? &sections[i + 1] : nullptr);
  return parts;
}

}  // namespace sounds
