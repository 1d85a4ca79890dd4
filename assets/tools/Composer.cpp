// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "Composer.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "Arranger.h"
#include "Fail.h"
#include "Form.h"
#include "Melody.h"
#include "MidiWriter.h"
#include "Rng.h"

namespace sounds {

namespace {

// Moves every off-beat eighth later, squeezing the time around it.
int64_t Swung(int64_t tick, double swing) {
  // Whole beats stay put, and the two halves of a beat are stretched and squeezed to meet at the
  // moved off-beat. With swing 0.2 a tick half way through the beat lands at 0.6 of it, one at
  // 0.25 lands at 0.3 and one at 0.75 at 0.8. Swing has to stay below 1, or the second half has no
  // room left.
  if (swing <= 0) return tick;
  const int64_t beat = FloorDiv(static_cast<int>(tick), static_cast<int>(kPpq)) * kPpq;
  const double pos = static_cast<double>(tick - beat);
  const double half = kPpq / 2.0;
  const double offbeat = half * (1.0 + swing);
  const double mapped =
      pos <= half ? pos * offbeat / half : offbeat + (pos - half) * (kPpq - offbeat) / half;
  return beat + static_cast<int64_t>(std::lround(mapped));
}

}  // namespace

Composed Compose(const TuneDesc& tune) {
  // The picks and phrases below share this one generator, so an added, dropped or moved draw
  // changes the melodies written after it.
  Rng rng(tune.seed);
  // From 130 bpm up, where an eighth lasts about 0.23 seconds or less, the Ornament calls get a
  // whole beat instead of half a beat.
  const bool fast = tune.bpm >= 130;
  const int64_t barTicks = tune.beatsPerBar * kPpq;
  const RhythmBook book = RhythmsFor(tune.beatsPerBar, tune.bpm);
  const auto progA = ParseProgression(tune.progA);
  const auto progB = ParseProgression(tune.progB);
  const auto progC = ParseProgression(tune.progC);
  const auto outro = ParseProgression(tune.outro);
  if (progA.size() != 8 || progB.size() != 8 || outro.size() != 4)
    Fail(std::string(tune.file) + ": progressions must be 8, 8 and 4 bars");

  // Span ticks count from the start of a section, not of the tune, so one set serves A, A2 and A3
  // alike. The intro takes the first four bars of the A chords.
  const auto spansA = SpansOf(progA, 8, tune.beatsPerBar);
  const auto spansB = SpansOf(progB, 8, tune.beatsPerBar);
  const auto spansC = SpansOf(progC, 8, tune.beatsPerBar);
  const auto spansIntro = SpansOf(progA, 4, tune.beatsPerBar);
  const auto spansOutro = SpansOf(outro, 4, tune.beatsPerBar);

  // Stops after eight draws, so a pool holding nothing but `avoid` cannot loop for ever; the
  // fallback may then equal `avoid`.
  auto pickOther = [&](const std::vector<std::string>& pool, const std::string& avoid) {
    for (int tries = 0; tries < 8; ++tries) {
      const std::string& r = rng.Pick(pool);
      if (r != avoid) return r;
    }
    return pool.front();
  };

  // The A tune: a motif, its answer, the motif again, a half close; then the
  // motif, the answer, a climbing bar and the close on the tonic.
  PhrasePlan planA;
  planA.beatsPerBar = tune.beatsPerBar;
  const std::string a0 = rng.Pick(book.motif);
  const std::string a1 = pickOther(book.motif, a0);
  const std::string a6 = rng.Pick(book.busy);
  // Bars 2, 4 and 5 carry the same rhythms as bars 0, 0 and 1, the bars `source` names for them,
  // so the two lists change together. The braces fix the order of the draws, left to right.
  planA.rhythm = {a0, a1, a0, rng.Pick(book.half), a0, a1, a6, rng.Pick(book.full)};
  planA.source = {-1, -1, 0, -1, 0, 1, -1, -1};
  planA.cadence = "---h---f";
  planA.startIdx = rng.Chance(0.5) ? 2 : 4;
  planA.peakIdx = 6 + rng.Below(2);
  planA.hi = 9;
  planA.peakAt = 0.72;
  planA.endIdx = 0;
  const std::vector<MelNote> melA = WritePhrase(planA, spansA, rng);

  // A2: the first six bars again, decorated, and a new way to the close.
  std::vector<MelNote> melA2 = WritePhrase(planA, spansA, rng, &melA, 6);
  melA2 = Ornament(melA2, fast ? kPpq : kPpq / 2, 0.28, barTicks, 8, rng);

  // A3: the tune once more, reaching higher on the way to another ending.
  std::vector<MelNote> melA3;
  {
    PhrasePlan higher = planA;
    // A peak of 6 becomes 8 and a peak of 7 becomes 9, which is already planA.hi; the min holds
    // that ceiling if the peaks are ever moved.
    higher.peakIdx = std::min(planA.hi, planA.peakIdx + 2);
    melA3 = WritePhrase(higher, spansA, rng, &melA, 6);
    melA3 = Ornament(melA3, fast ? kPpq : kPpq / 2, 0.15, barTicks, 8, rng);
  }

  // B: a new motif that is answered by its own sequence, higher, ending open.
  PhrasePlan planB;
  planB.beatsPerBar = tune.beatsPerBar;
  const std::string b0 = pickOther(book.motif, a0);
  const std::string b2 = pickOther(book.motif, b0);
  planB.rhythm = {
      b0, b0, b2, rng.Pick(book.half), b0, b0, rng.Pick(book.busy), rng.Pick(book.half)};
  planB.source = {-1, 0, -1, -1, 0, 1, -1, -1};
  planB.cadence = "---h---h";
  planB.startIdx = 4 + rng.Below(2);
  planB.peakIdx = 8;
  planB.hi = 9;
  planB.peakAt = 0.35;
  planB.endIdx = 4;
  const std::vector<MelNote> melB = WritePhrase(planB, spansB, rng);
  std::vector<MelNote> melB2 = WritePhrase(planB, spansB, rng, &melB, 4);
  melB2 = Ornament(melB2, fast ? kPpq : kPpq / 2, 0.22, barTicks, 8, rng);

  // C: an interlude; the arpeggio instrument sings slow notes of its own.
  PhrasePlan planC;
  // Written even for a form without a C section, so the draws that shape the outro do not depend
  // on the number of bars.
  planC.beatsPerBar = tune.beatsPerBar;
  const std::string c0 = rng.Pick(book.slow);
  const std::string c1 = pickOther(book.slow, c0);
  planC.rhythm = {
      c0, c1, c0, rng.Pick(book.slow), c0, c1, rng.Pick(book.slow), rng.Pick(book.half)};
  planC.source = {-1, -1, 0, -1, 0, 1, -1, -1};
  planC.cadence = "-------h";
  planC.startIdx = 4;
  planC.peakIdx = 9;
  planC.peakAt = 0.6;
  planC.endIdx = 4;
  planC.lo = 0;
  planC.hi = 11;
  const std::vector<MelNote> melC = WritePhrase(planC, spansC, rng);

  // Outro: the motif once more over the closing chords, and the last note.
  PhrasePlan planO;
  planO.bars = 4;
  planO.beatsPerBar = tune.beatsPerBar;
  // Four characters make a beat, so the last bar has 12 or 16 of them, with a single onset on its
  // first beat.
  planO.rhythm = {a0, a1, rng.Pick(book.busy),
                  tune.beatsPerBar == 3 ? "x..........." : "x..............."};
  planO.source = {100, -1, -1, -1};
  planO.cadence = "---f";
  // Needs at least one note in melA, since front() of an empty vector is undefined.
  planO.startIdx = melA.front().idx;
  planO.peakIdx = 6;
  planO.peakAt = 0.3;
  planO.endIdx = 0;
  const std::vector<MelNote> melO = WritePhrase(planO, spansOutro, rng, nullptr, 0, &melA);

  // Lay the sections end to end.
  std::vector<Section> sections;
  int64_t at = 0;
  for (Part part : FormOf(tune.bars)) {
    Section s{part, at, BarsOf(part), tune.key, {}, {}, {}};
    switch (part) {
      case Part::kIntro:
        s.chords = spansIntro;
        break;
      case Part::kA:
        s.chords = spansA, s.melody = melA;
        break;
      case Part::kA2:
        s.chords = spansA, s.melody = melA2;
        break;
      case Part::kA3:
        s.chords = spansA, s.melody = melA3;
        // The tonic wraps here and is put right after the switch: tonic 10 with a lift of 2 gives
        // 0, which is below 10 and so becomes 12, a rise of two semitones.
        s.key.tonic = Mod(tune.key.tonic + tune.lift, 12);
        break;
      case Part::kB:
        s.chords = spansB, s.melody = melB;
        break;
      case Part::kB2:
        s.chords = spansB, s.melody = melB2;
        break;
      case Part::kC:
        s.chords = spansC, s.counter = melC;
        break;
      case Part::kOutro:
        s.chords = spansOutro, s.melody = melO;
        s.key.tonic = Mod(tune.key.tonic + tune.lift, 12);
        break;
    }
    // A lifted key keeps the melody near its old register.
    if (s.key.tonic != tune.key.tonic && s.key.tonic < tune.key.tonic) s.key.tonic += 12;
    sections.push_back(std::move(s));
    at += BarsOf(part) * barTicks;
  }
  const int totalBars = static_cast<int>(at / barTicks);
  // Catches a form in FormOf whose sections, measured by BarsOf, do not fill the bars asked for.
  if (totalBars != tune.bars) Fail(std::string(tune.file) + ": form does not add up");

  const Parts parts = Arrange(tune, sections);

  // The conductor track: metre, key and tempo, slowing over the last two bars.
  MidiTrack conductor;
  conductor.Name(tune.title);
  conductor.Meta(0, 0x58, {static_cast<uint8_t>(tune.beatsPerBar), 2, 24, 8});
  // No key signature has this value, so the first section always writes one. Later sections write
  // theirs only on a change; comparing the signature alone is enough because the sections share
  // one mode.
  int lastKey = -100;
  for (const Section& s : sections) {
    const Key k{Mod(s.key.tonic, 12), s.key.mode};
    const int sig = SignatureOf(k);
    if (sig != lastKey)
      conductor.Meta(s.start, 0x59,
                     {static_cast<uint8_t>(static_cast<int8_t>(sig)),
                      k.mode == Mode::kMinor ? uint8_t{1} : uint8_t{0}});
    lastKey = sig;
  }
  auto tempo = [&](int64_t tick, double bpm) {
    // Microseconds per quarter note, sent as three bytes, high byte first: 120 bpm gives 500000,
    // or 07 A1 20 in hex.
    const uint32_t us = static_cast<uint32_t>(std::lround(60000000.0 / bpm));
    conductor.Meta(
        tick, 0x51,
        {static_cast<uint8_t>(us >> 16), static_cast<uint8_t>(us >> 8), static_cast<uint8_t>(us)});
  };
  tempo(0, tune.bpm);
  const int64_t ritStart = at - 2 * barTicks;
  const int ritBeats = 2 * tune.beatsPerBar;
  // One tempo change a beat, the first right at ritStart. In four-beat bars at 100 bpm the steps
  // run from 96.5 down to 72.
  for (int b = 1; b <= ritBeats; ++b)
    tempo(ritStart + (b - 1) * kPpq, tune.bpm * (1.0 - 0.28 * b / ritBeats));

  // Everything else, with the swing put in.
  std::vector<MidiTrack> tracks(6);
  tracks[0] = std::move(conductor);
  struct Setup {
    const char* name;
    int channel, program, volume, pan, reverb;
    const std::vector<MidiNote>* notes;
  };
  const Setup setups[] = {
      {"Melody", kLeadCh, tune.lead, 125, 64, 48, &parts.lead},
      {"Bass", kBassCh, tune.bass, 127, 64, 20, &parts.bass},
      {"Chords", kCompCh, tune.comp, 98, 40, 60, &parts.comp},
      {"Arpeggio", kArpCh, tune.arp, 90, 88, 55, &parts.arp},
      {"Drums", kDrumCh, 0, 120, 64, 36, &parts.drums},
  };
  int64_t lastTick = 0;
  for (size_t i = 0; i < std::size(setups); ++i) {
    const Setup& setup = setups[i];
    MidiTrack& track = tracks[i + 1];
    track.Name(setup.name);
    // Channel 9, counted from zero, is the General MIDI drum channel, so the program 0 in the drum
    // row is never sent.
    if (setup.channel != kDrumCh) track.Program(0, setup.channel, setup.program);
    // Dividing by 40 rather than 20 suits the usual MIDI response, where amplitude follows the
    // square of the volume. A trim of -6 dB turns the melody's 125 into 88.
    track.Control(0, setup.channel, 7,
                  static_cast<int>(std::lround(setup.volume * std::pow(10.0, tune.trimDb / 40.0))));
    track.Control(0, setup.channel, 10, setup.pan);
    track.Control(0, setup.channel, 91, setup.reverb);
    for (MidiNote n : *setup.notes) {
      // The end is worked out while n.tick is still unswung; moving the start first would shift it
      // wrongly. With swing 0.2 an off-beat eighth starts at 0.6, still ends on the beat and
      // shrinks to 0.4 of a beat.
      const int64_t end = Swung(n.tick + n.len, tune.swing);
      n.tick = Swung(n.tick, tune.swing);
      n.len = end - n.tick;
      track.Add(n);
    }
    lastTick = std::max(lastTick, track.LastTick());
  }
  // Let the last chord ring before the end.
  const int64_t endTick = std::max(lastTick, at) + kPpq;

  Composed result;
  result.bytes = EncodeMidi(tracks, endTick);
  result.bars = totalBars;
  // Length from the tempo map.
  double seconds = 0;
  double bpm = tune.bpm;
  int64_t from = 0;
  // Walks the same tempo steps as the conductor track, so a change to the slowing there must be
  // made here too. Each pass adds the time since the last change at the tempo then in force; the
  // first covers everything before ritStart.
  for (int b = 1; b <= ritBeats; ++b) {
    const int64_t tick = ritStart + (b - 1) * kPpq;
    seconds += static_cast<double>(tick - from) / kPpq * 60.0 / bpm;
    from = tick;
    bpm = tune.bpm * (1.0 - 0.28 * b / ritBeats);
  }
  // The rest, including the extra beat of ringing, runs at the slowest tempo.
  seconds += static_cast<double>(endTick - from) / kPpq * 60.0 / bpm;
  result.seconds = seconds;
  return result;
}

}  // namespace sounds
