// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "Tunes.h"

namespace sounds {

namespace {

// GM programs used below, for reading the table.
// clang-format off
enum Gm {
    // Values count from 0, as the program change byte does, while printed General MIDI charts
    // count from 1: the acoustic grand is 0 here and 1 there. The enum is unscoped, so a name
    // converts by itself to the int that MidiTrack::Program takes. Programs come in families of
    // eight, and value / 8 gives the family: 13 / 8 = 1, tuned percussion.
    kPiano = 0, kEPiano1 = 4, kEPiano2 = 5, kCelesta = 8, kGlock = 9, kMusicBox = 10,
    // Vibraphone, marimba and xylophone die away even while a note is held, but organs and
    // accordion sound until the note-off. A long melody note therefore comes out quite differently
    // on the two kinds.
    kVibes = 11, kMarimba = 12, kXylophone = 13, kOrgan = 16, kRockOrgan = 18, kAccordion = 21,
    // The harmonica still belongs to the organ family, 16 to 23; guitars begin at 24.
    kHarmonica = 22, kNylon = 24, kSteel = 25, kCleanGtr = 27, kMutedGtr = 28, kDriveGtr = 29,
    // Basses fill 32 to 39. Every tune in the table takes its bass from this family except "Beetle
    // Polka", which uses the tuba.
    kAcBass = 32, kFingerBass = 33, kPickBass = 34, kFretless = 35, kSlapBass = 36,
    // Violin and cello are bowed and can sustain, while pizzicato and harp are plucked and fade,
    // though all four share the family from 40 to 47.
    kSynBass1 = 38, kSynBass2 = 39, kViolin = 40, kCello = 42, kPizzicato = 45, kHarp = 46,
    // In the table, kStrings, kSynStrings and kChoir appear only in the third slot, as the chord
    // instrument, where their sustained sound suits held chords.
    kStrings = 48, kSlowStrings = 49, kSynStrings = 50, kChoir = 52, kTrumpet = 56, kTuba = 58,
    // kHorn is a single instrument and kBrass a whole section. Reeds begin at 64, so the
    // saxophone, oboe and clarinet form the next family.
    kHorn = 60, kBrass = 61, kSynBrass = 62, kAltoSax = 65, kOboe = 68, kClarinet = 71,
    // Pipes fill 72 to 79 and synth leads start at 80. kSquare serves as the melody in "Copper
    // Caves" and as the arpeggio instrument in three other tunes.
    kPiccolo = 72, kFlute = 73, kPanFlute = 75, kOcarina = 79, kSquare = 80, kSaw = 81,
    // The calliope here is a synth lead, not one of the pipes. Pads start at 88, so kWarmPad and
    // kPolySynth are neighbours in that family.
    kCalliope = 82, kWarmPad = 89, kPolySynth = 90, kBanjo = 105, kKalimba = 108,
    // Steel drums are a pitched program and can carry a melody, as in "Hornet Hop", unlike the
    // General MIDI drum kit, which has a channel of its own. New values must stay within 0 to 127,
    // since a program byte has seven bits.
    kSteelDrums = 114
};
// clang-format on

}  // namespace

// The table is built on the first call, and the reference stays valid until the program ends. A
// and B progressions have eight bars each, interludes and endings four. Each A closes on the tonic
// and each B on V or V7, which leads back to it. Numerals count from the major scale, so minor
// tunes write bIII, bVI and bVII. Tunes in three beats use the waltz groove, bass and chords
// together. A tune with ArpStyle::kNone still names a fourth instrument, because a section's
// counter melody belongs to it. Bars must be a total that FormOf knows: 32, 40, 48 or 56.
const std::vector<TuneDesc>& Tunes() {
  using enum Mode;
  // Each tune: file, title, bpm, beats per bar, key, MIDI key of the melody's tonic;
  // instruments for melody, bass, chords and arpeggio; groove, bass, chord and
  // arpeggio styles, swing; the A and B progressions; the interlude's and the
  // ending's; bars in all, semitones the last A rises, seed, loudness trim.
  // clang-format off
  static const std::vector<TuneDesc> tunes = {
      // ---- slow: 80-95 bpm
      {"slow1.mid", "Meadow", 84, 4, {5, kMajor}, 77,
       kFlute, kAcBass, kWarmPad, kNylon,
       Groove::kBallad, BassStyle::kRoots, CompStyle::kPad, ArpStyle::kUp16, 0.0,
       "I | vi | IV | V | I | vi | IV V | I",
       "IV | V | iii | vi | ii | V | IV | V7",
       "vi | IV | I | V", "IV | V | IV V | I",
       32, 0, 0x5101, -2.3},
      {"slow2.mid", "Lantern Waltz", 90, 3, {2, kMinor}, 74,
       kVibes, kAcBass, kStrings, kHarp,
       Groove::kWaltz, BassStyle::kWaltz, CompStyle::kWaltz, ArpStyle::kNone, 0.0,
       "i | iv | bVII | bIII | bVI | iv | V7 | i",
       "bVI | bVII | i | i | iv | bVII | bIII | V7",
       "bVI | bVII | i | V", "iv | V | bVI V | i",
       40, 0, 0x5102, -6.6},
      {"slow3.mid", "Deep Pond", 80, 4, {4, kDorian}, 64,
       kClarinet, kFretless, kChoir, kMarimba,
       Groove::kHalfTime, BassStyle::kSyncopated, CompStyle::kPad, ArpStyle::kAlberti, 0.0,
       "i | IV | i | IV | bIII | IV | v IV | i",
       "bIII | bVII | IV | i | bIII | bVII | IV | V",
       "bVII | IV | i | i", "IV | bVII | IV V | i",
       32, 0, 0x5103, -1.3},
      {"slow4.mid", "Evening Shuffle", 92, 4, {10, kMajor}, 70,
       kAltoSax, kAcBass, kEPiano1, kVibes,
       Groove::kSwing, BassStyle::kWalking, CompStyle::kCharleston, ArpStyle::kNone, 1.0 / 3.0,
       "I | vi7 | ii7 | V7 | iii7 | vi7 | ii7 V7 | I",
       "IV | IV | I | vi7 | ii7 | V7 | iii7 vi7 | ii7 V7",
       "IV | I | ii7 | V7", "ii7 | V7 | ii7 V7 | I6",
       32, 0, 0x5104, -2.1},
      // ---- medium: 105-126 bpm
      {"med1.mid", "Orchard Run", 112, 4, {7, kMajor}, 79,
       kXylophone, kFingerBass, kStrings, kCleanGtr,
       Groove::kPop, BassStyle::kEighths, CompStyle::kPad, ArpStyle::kUpDown8, 0.0,
       "I | V | vi | IV | I | V | IV V | I",
       "vi | IV | I | V | vi | IV | ii | V",
       "IV | V | iii | vi", "IV | V | IV V | I",
       40, 0, 0x6101, -6.0},
      {"med2.mid", "Copper Caves", 118, 4, {9, kMinor}, 69,
       kSquare, kSynBass1, kPolySynth, kMarimba,
       Groove::kRock, BassStyle::kSyncopated, CompStyle::kPush, ArpStyle::kUpDown8, 0.0,
       "i | bVI | bIII | bVII | i | bVI | iv V | i",
       "iv | v | bVI | bVII | iv | bIII | bVI | V",
       "bVI | bVII | i | i", "iv | V | bVI V | i",
       40, 0, 0x6102, -3.5},
      {"med3.mid", "Honey Trail", 126, 3, {2, kMajor}, 74,
       kAccordion, kAcBass, kNylon, kGlock,
       Groove::kWaltz, BassStyle::kWaltz, CompStyle::kWaltz, ArpStyle::kNone, 0.0,
       "I | IV | V | I | I | IV | V7 | I",
       "vi | iii | IV | I | ii | V | IV | V7",
       "IV | I | ii | V", "IV | V7 | I | I",
       56, 0, 0x6103, -0.3},
      {"med4.mid", "Glass Garden", 122, 4, {4, kMinor}, 76,
       kKalimba, kFretless, kWarmPad, kEPiano2,
       Groove::kDisco, BassStyle::kOctaves, CompStyle::kPad, ArpStyle::kUp16, 0.0,
       "i | bVII | bVI | bVII | i | bVII | bVI V | i",
       "bIII | bVII | iv | i | bIII | bVII | iv | V7",
       "bVI | bIII | bVII | V", "iv | bVII | bVI V | i",
       40, 2, 0x6104, -2.5},
      // ---- fast: 135-155 bpm
      {"fast1.mid", "Burrow Dash", 140, 4, {2, kMajor}, 74,
       kSaw, kPickBass, kSynStrings, kSquare,
       Groove::kRock, BassStyle::kEighths, CompStyle::kPad, ArpStyle::kUpDown8, 0.0,
       "I | IV | vi | V | I | IV | ii V | I",
       "IV | I | V | vi | IV | I | ii | V",
       "vi | IV | I | V", "IV | V | IV V | I",
       48, 0, 0x7101, -5.1},
      {"fast2.mid", "Beetle Polka", 144, 4, {7, kMajor}, 67,
       kTrumpet, kTuba, kBanjo, kPiccolo,
       Groove::kPolka, BassStyle::kBoomChick, CompStyle::kOffbeat, ArpStyle::kNone, 0.0,
       "I | V7 | V7 | I | I | IV | V7 | I",
       "IV | IV | I | vi | ii | V7 | I | V7",
       "IV | I | V7 | I", "IV | V7 | I V7 | I",
       48, 0, 0x7102, -0.4},
      {"fast3.mid", "Rust Tunnels", 150, 4, {0, kMinor}, 67,
       kDriveGtr, kPickBass, kRockOrgan, kSynBrass,
       Groove::kDrive, BassStyle::kEighths, CompStyle::kPulse, ArpStyle::kNone, 0.0,
       "i | bVII | bVI | V | i | bVII | iv V | i",
       "bVI | bVII | i | i | bVI | bVII | V | V",
       "iv | i | bVI | V", "iv | bVII | bVI V | i",
       48, 0, 0x7103, -2.1},
      {"fast4.mid", "Tin Robot", 136, 4, {7, kDorian}, 67,
       kCalliope, kSynBass2, kMutedGtr, kSquare,
       Groove::kDisco, BassStyle::kOctaves, CompStyle::kOffbeat, ArpStyle::kAlberti, 0.0,
       "i | IV | bVII | i | i | IV | bVII V | i",
       "bIII | IV | i | i | bVI | bVII | IV | V",
       "IV | i | bVII | V", "IV | bVII | IV V | i",
       48, 0, 0x7104, -3.7},
      // ---- very fast: 160-180 bpm
      {"vfast1.mid", "Swarm", 168, 4, {4, kMinor}, 76,
       kSynBrass, kSynBass1, kSynStrings, kSaw,
       Groove::kDrive, BassStyle::kEighths, CompStyle::kPad, ArpStyle::kUpDown8, 0.0,
       "i | bVI | bVII | i | i | bVI | bVII V | i",
       "iv | bVII | bIII | bVI | iv | bVII | V | V",
       "bVI | bVII | i | V", "iv | bVII | bVI V | i",
       56, 0, 0x8101, -3.6},
      {"vfast2.mid", "Hornet Hop", 172, 4, {9, kMajor}, 69,
       kSteelDrums, kSlapBass, kEPiano1, kMarimba,
       Groove::kPolka, BassStyle::kSyncopated, CompStyle::kOffbeat, ArpStyle::kNone, 0.0,
       "I | V | IV | V | I | V | IV V | I",
       "vi | V | IV | V | vi | V | ii | V",
       "IV | I | IV | V", "IV | V | IV V | I",
       56, 0, 0x8102, -0.9},
      {"vfast3.mid", "Last Apple", 176, 4, {11, kMinor}, 71,
       kViolin, kAcBass, kPizzicato, kHarp,
       Groove::kPop, BassStyle::kBoomChick, CompStyle::kPulse, ArpStyle::kUpDown8, 0.0,
       "i | iv | V | i | i | iv | V7 | i",
       "bVI | bIII | iv | V | bVI | bIII | iv | V7",
       "iv | i | bVI | V", "iv | V | bVI V | i",
       56, 0, 0x8103, -3.1},
      {"vfast4.mid", "Final Rush", 180, 4, {0, kMajor}, 72,
       kBrass, kFingerBass, kSynStrings, kSquare,
       Groove::kDisco, BassStyle::kOctaves, CompStyle::kPush, ArpStyle::kUpDown8, 0.0,
       "I | iii | IV | V | I | iii | IV V | I",
       "vi | IV | I | V | vi | IV | bVII | V",
       "IV | V | vi | V", "IV | V | IV V | I",
       56, 2, 0x8104, -2.7},
  };
  // clang-format on
  return tunes;
}

}  // namespace sounds
