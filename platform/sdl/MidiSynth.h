// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The music's synthesizer: FluidSynth playing one MIDI tune at a time into
// PCM for the mixer's music stream, with the settings chosen for the game's
// tunes.

#include <fluidsynth.h>

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// The sound font is read once, when the first tune is asked for, and kept:
// reading it takes tens of milliseconds, and a new tune only needs the
// synthesizer reset.
//
// Not thread-safe: one thread (the sound's worker) uses it.
class MidiSynth {
 public:
  // `rate`: the mixer's sample rate, so that nothing has to be resampled.
  explicit MidiSynth(int rate);
  ~MidiSynth();
  MidiSynth(const MidiSynth&) = delete;
  MidiSynth& operator=(const MidiSynth&) = delete;

  // Reads the sound font if it has not been read; false when none could be.
  bool Ready();
  // Everything the samples it renders depend on, besides the tune: the
  // library's version, every one of its settings and the sound fonts it
  // reads (path, size and time of change) when it was made.
  const std::string& Identity() const { return identity_; }
  // Plays a MIDI file's bytes from the beginning, once, in place of the tune
  // playing (silence when they are empty or the synthesizer is not ready).
  void Start(const std::vector<char>& midi);
  // Whether a tune is playing and has not reached its end.
  bool Playing() const;
  // The sample rate it renders at.
  int Rate() const { return rate_; }
  // Writes `frames` stereo 16-bit frames of the tune over `out`; leaves
  // `out` as it is when no tune plays or the tune has ended.
  void Render(int16_t* out, int frames);

  // The bytes of a MIDI file, or nothing when it cannot be read or is not one.
  static std::vector<char> ReadMidi(const std::string& path);

 private:
  void DropPlayer();
  std::string Describe() const;

  int rate_;
  fluid_settings_t* settings_ = nullptr;
  fluid_synth_t* synth_ = nullptr;
  fluid_player_t* player_ = nullptr;
  std::string identity_;
  bool tried_ = false;  // the sound font has been asked for, whatever came of it
};

}  // namespace platform
