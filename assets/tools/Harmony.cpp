// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "Harmony.h"

#include <cctype>
#include <string>

#include "Fail.h"

namespace sounds {

// Turns Roman numeral text into chords measured from a tonic, and tells which notes fit them. A
// progression is split into bars, each word in a bar becomes a chord, and text that can't be read
// goes to Fail. Chords carry no key, so one progression serves any tonic; the key comes in when a
// scale or pitch classes are asked for. Tones are kept both as semitones and as letter steps,
// because melodies move by letter while sound needs semitones.
std::array<int, 7> ScaleOf(Mode mode) {
  switch (mode) {
    case Mode::kMajor:
      return {0, 2, 4, 5, 7, 9, 11};
    case Mode::kMinor:
      return {0, 2, 3, 5, 7, 8, 10};
    case Mode::kDorian:
      return {0, 2, 3, 5, 7, 9, 10};
    case Mode::kMixolydian:
      return {0, 2, 4, 5, 7, 9, 10};
  }
  return {0, 2, 4, 5, 7, 9, 11};
}

// E minor shows the path: tonic 4 + 3 = 7, and entry 7 of the table is 1, one sharp. Mod is needed
// because C Dorian gives 0 - 2 = -2, which must read entry 10.
int SignatureOf(const Key& key) {
  // Relative major of each mode, then its place on the circle of fifths.
  int major = key.tonic;
  if (key.mode == Mode::kMinor) major = key.tonic + 3;
  if (key.mode == Mode::kDorian) major = key.tonic - 2;
  if (key.mode == Mode::kMixolydian) major = key.tonic + 5;
  static constexpr int kFifths[12] = {0, -5, 2, -3, 4, -1, 6, 1, -4, 3, -2, 5};
  return kFifths[Mod(major, 12)];
}

Chord ParseChord(std::string_view text) {
  static constexpr int kMajorScale[7] = {0, 2, 4, 5, 7, 9, 11};
  static const std::string_view kNumerals[7] = {"I", "II", "III", "IV", "V", "VI", "VII"};
  size_t i = 0;
  int accidental = 0;
  if (i < text.size() && text[i] == 'b') accidental = -1, ++i;
  if (i < text.size() && text[i] == '#') accidental = 1, ++i;
  size_t j = i;
  while (j < text.size() && std::string_view("IViv").find(text[j]) != std::string_view::npos) ++j;
  if (j == i) Fail("bad chord " + std::string(text));
  std::string numeral(text.substr(i, j - i));
  const bool major = std::isupper(static_cast<unsigned char>(numeral[0])) != 0;
  for (char& c : numeral) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  int degree = -1;
  for (int d = 0; d < 7; ++d)
    if (numeral == kNumerals[d]) degree = d;
  if (degree < 0) Fail("bad chord " + std::string(text));
  Chord chord;
  chord.degree = degree;
  // Numerals count from the major scale whatever the mode, so "bVII" is 11 - 1 = 10. Mod wraps
  // "bI" from -1 to 11.
  chord.root = Mod(kMajorScale[degree] + accidental, 12);
  const std::string_view suffix = text.substr(j);
  const int third = major ? 4 : 3;
  if (suffix.empty()) {
    chord.semis = {0, third, 7}, chord.steps = {0, 2, 4};
  } else if (suffix == "7") {
    chord.semis = {0, third, 7, 10}, chord.steps = {0, 2, 4, 6};
  } else if (suffix == "maj7") {
    chord.semis = {0, 4, 7, 11}, chord.steps = {0, 2, 4, 6};
  } else if (suffix == "o") {
    chord.semis = {0, 3, 6}, chord.steps = {0, 2, 4};
  } else if (suffix == "sus4") {
    // The fourth takes letter step 3 in place of the third's 2, so IsStable accepts it as a
    // resting tone.
    chord.semis = {0, 5, 7}, chord.steps = {0, 3, 4};
  } else if (suffix == "6") {
    chord.semis = {0, third, 7, 9}, chord.steps = {0, 2, 4, 5};
  } else {
    Fail("bad chord " + std::string(text));
  }
  return chord;
}

std::vector<std::vector<Chord>> ParseProgression(std::string_view text) {
  std::vector<std::vector<Chord>> bars(1);
  std::string word;
  // An empty word is skipped, so the spaces around '|' add no chords.
  auto flush = [&] {
    if (!word.empty()) bars.back().push_back(ParseChord(word));
    word.clear();
  };
  for (char c : text) {
    if (c == '|') {
      flush();
      bars.emplace_back();
    } else if (c == ' ') {
      flush();
    } else {
      word += c;
    }
  }
  flush();
  // An empty text or a '|' at the end leaves an empty bar and is refused.
  for (const auto& bar : bars)
    if (bar.empty() || bar.size() > 2) Fail("bad progression " + std::string(text));
  return bars;
}

std::array<int, 7> ChordScale(const Key& key, const Chord& chord) {
  std::array<int, 7> scale = ScaleOf(key.mode);
  for (size_t k = 0; k < chord.steps.size(); ++k) {
    const int letter = Mod(chord.degree + chord.steps[k], 7);
    // V in minor has its third at 7 + 4 = 11 on letter 6, which replaces the scale's 10. Its
    // fifth, 14, drops an octave to 2 to stay beside its letter.
    int semis = chord.root + chord.semis[k];
    while (semis - scale[static_cast<size_t>(letter)] > 6) semis -= 12;
    while (scale[static_cast<size_t>(letter)] - semis > 6) semis += 12;
    scale[static_cast<size_t>(letter)] = semis;
  }
  return scale;
}

bool IsStable(int idx, const Chord& chord) {
  const int letter = Mod(idx, 7);
  // Stopping at three tones leaves out sevenths and sixths: over V7, letter 3 isn't stable.
  for (size_t k = 0; k < chord.steps.size() && k < 3; ++k)
    if (Mod(chord.degree + chord.steps[k], 7) == letter) return true;
  return false;
}

std::vector<int> ChordPitchClasses(const Key& key, const Chord& chord) {
  std::vector<int> pcs;
  for (int s : chord.semis) pcs.push_back(Mod(key.tonic + chord.root + s, 12));
  return pcs;
}

}  // namespace sounds
