// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Keys, scales and chords: what the tunes' chord progressions are written in
// (Roman numerals) and what the melody and the accompaniment draw notes from.

#include <array>
#include <string_view>
#include <vector>

namespace sounds {

enum class Mode { kMajor, kMinor, kDorian, kMixolydian };

// Semitones above the tonic of the seven letters of a mode.
std::array<int, 7> ScaleOf(Mode mode);

inline int Mod(int a, int n) {
  return ((a % n) + n) % n;
}
inline int FloorDiv(int a, int n) {
  return (a - Mod(a, n)) / n;
}

struct Key {
  int tonic = 0;  // pitch class, C = 0
  Mode mode = Mode::kMajor;
};

// Sharps (+) or flats (-) of the key signature, as the MIDI key meta wants.
int SignatureOf(const Key& key);

struct Chord {
  int degree = 0;          // letter steps above the tonic, 0..6
  int root = 0;            // semitones above the tonic
  std::vector<int> semis;  // tones above the root, root first
  std::vector<int> steps;  // the same tones as letter steps above the root
};

// Roman numerals relative to the tonic's major scale: "I", "vi", "bVII",
// "V7", "ii7", "IVmaj7", "Vsus4", "viio", "I6".
Chord ParseChord(std::string_view text);

// Bars separated by '|'; a bar may hold two chords separated by a space.
std::vector<std::vector<Chord>> ParseProgression(std::string_view text);

// The seven pitches (semitones above the tonic, one per letter) a melody uses
// over a chord: the key's scale with the chord's own tones put in.
std::array<int, 7> ChordScale(const Key& key, const Chord& chord);

// Chord tones a melody may rest on: root, third and fifth (or the fourth of a sus chord).
bool IsStable(int idx, const Chord& chord);

// Pitch classes of the chord, root first, in absolute terms.
std::vector<int> ChordPitchClasses(const Key& key, const Chord& chord);

}  // namespace sounds
