// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The sixteen level tunes as data: pace, key, instruments, styles, chord
// progressions, form and seed of each. Composer.cpp turns one into a file.

#include <cstdint>
#include <vector>

#include "Harmony.h"

namespace sounds {

enum class Groove { kBallad, kPop, kRock, kDisco, kSwing, kPolka, kWaltz, kHalfTime, kDrive };
enum class BassStyle { kRoots, kEighths, kWalking, kOctaves, kBoomChick, kSyncopated, kWaltz };
enum class CompStyle { kPad, kOffbeat, kPush, kPulse, kWaltz, kCharleston };
enum class ArpStyle { kNone, kUpDown8, kUp16, kAlberti };

struct TuneDesc {
  const char* file;
  const char* title;
  int bpm;
  int beatsPerBar;  // 4 or 3
  Key key;
  int leadTonic;              // MIDI key of the tonic the melody centres on
  int lead, bass, comp, arp;  // General MIDI programs, 0-based
  Groove groove;
  BassStyle bassStyle;
  CompStyle compStyle;
  ArpStyle arpStyle;
  double swing;  // 0 straight, 1/3 triplet feel
  const char* progA;
  const char* progB;
  const char* progC;
  const char* outro;
  int bars;  // 32, 40, 48 or 56: picks the form
  int lift;  // semitones the last A section (and the ending) moves up
  uint64_t seed;
  double trimDb;  // 0 or less: brings the first minute to -23 dBFS RMS in the game
};

// In the order of the files: slow1..4, med1..4, fast1..4, vfast1..4.
const std::vector<TuneDesc>& Tunes();

}  // namespace sounds
