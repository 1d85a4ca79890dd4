// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Standard MIDI files of format 1: a track per part, notes given by start and
// length, written as note-on and note-off events in a fixed order.

#include <cstdint>
#include <string_view>
#include <vector>

namespace sounds {

constexpr int64_t kPpq = 480;  // ticks per quarter note

struct MidiNote {
  int64_t tick = 0;
  int64_t len = 0;
  int channel = 0;
  int key = 60;
  int velocity = 90;
};

struct MidiEvent {
  int64_t tick;
  int order;  // at one tick: note-offs, then settings, then note-ons
  std::vector<uint8_t> bytes;
};

class MidiTrack {
 public:
  void Meta(int64_t tick, uint8_t type, std::vector<uint8_t> data);
  void Name(std::string_view name);
  void Control(int64_t tick, int channel, int controller, int value);
  void Program(int64_t tick, int channel, int program);
  void Add(const MidiNote& note) { notes_.push_back(note); }

  // The MTrk chunk; End of Track comes at endTick or after the last event.
  std::vector<uint8_t> Chunk(int64_t endTick) const;
  int64_t LastTick() const;

 private:
  std::vector<MidiEvent> events_;
  std::vector<MidiNote> notes_;
};

// The whole file: the header and one chunk per track.
std::vector<uint8_t> EncodeMidi(const std::vector<MidiTrack>& tracks, int64_t endTick);

}  // namespace sounds
