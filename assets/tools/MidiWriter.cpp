// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "MidiWriter.h"

#include <algorithm>
#include <utility>

#include "Bytes.h"

namespace sounds {

namespace {

// Collects timed events and notes for each track and turns them into the bytes of a Standard MIDI
// file. Settings are stored as finished bytes, while notes stay as start and length until the
// chunk is built, when overlaps are cut and each note becomes an on and an off event. Everything
// is then sorted by tick and written with the time since the previous event. Adding may therefore
// happen in any order.
void PutVarLen(std::vector<uint8_t>& out, uint64_t value) {
  uint8_t buffer[10];
  int n = 0;
  // Low seven bits go in first and the loop below reads the buffer backwards: 480 becomes 0x83
  // 0x60. Only this lowest byte lacks the continuation bit.
  buffer[n++] = static_cast<uint8_t>(value & 0x7f);
  while ((value >>= 7) != 0) buffer[n++] = static_cast<uint8_t>(0x80 | (value & 0x7f));
  while (n > 0) out.push_back(buffer[--n]);
}

}  // namespace

void MidiTrack::Meta(int64_t tick, uint8_t type, std::vector<uint8_t> data) {
  std::vector<uint8_t> bytes = {0xff, type};
  PutVarLen(bytes, data.size());
  bytes.insert(bytes.end(), data.begin(), data.end());
  events_.push_back({tick, 1, std::move(bytes)});
}

void MidiTrack::Name(std::string_view name) {
  Meta(0, 0x03, std::vector<uint8_t>(name.begin(), name.end()));
}

// The channel is merged into the status byte, so it must be 0 to 15. The clamp keeps the value
// below 0x80, where status bytes begin.
void MidiTrack::Control(int64_t tick, int channel, int controller, int value) {
  events_.push_back({tick,
                     1,
                     {static_cast<uint8_t>(0xb0 | channel), static_cast<uint8_t>(controller),
                      static_cast<uint8_t>(std::clamp(value, 0, 127))}});
}

void MidiTrack::Program(int64_t tick, int channel, int program) {
  events_.push_back(
      {tick, 1, {static_cast<uint8_t>(0xc0 | channel), static_cast<uint8_t>(program)}});
}

std::vector<uint8_t> MidiTrack::Chunk(int64_t endTick) const {
  // A note that runs into the next strike of the same key is cut short, so
  // its note-off can never silence the new note.
  std::vector<MidiNote> notes = notes_;
  // Puts strikes of one key on one channel side by side, so the loop below need only compare
  // neighbours.
  std::stable_sort(notes.begin(), notes.end(), [](const MidiNote& a, const MidiNote& b) {
    if (a.channel != b.channel) return a.channel < b.channel;
    if (a.key != b.key) return a.key < b.key;
    return a.tick < b.tick;
  });
  for (size_t i = 0; i + 1 < notes.size(); ++i) {
    MidiNote& a = notes[i];
    const MidiNote& b = notes[i + 1];
    if (a.channel == b.channel && a.key == b.key && a.tick + a.len > b.tick)
      a.len = b.tick - a.tick;
  }
  std::vector<MidiEvent> events = events_;
  for (const MidiNote& n : notes) {
    // Two equal notes at one tick leave the first with length 0, and it is dropped here.
    if (n.len <= 0) continue;
    const auto key = static_cast<uint8_t>(std::clamp(n.key, 0, 127));
    // The floor is 1 because a note-on with velocity 0 means note-off.
    const auto vel = static_cast<uint8_t>(std::clamp(n.velocity, 1, 127));
    events.push_back({n.tick, 2, {static_cast<uint8_t>(0x90 | n.channel), key, vel}});
    events.push_back({n.tick + n.len, 0, {static_cast<uint8_t>(0x80 | n.channel), key, 0x40}});
  }
  std::stable_sort(events.begin(), events.end(), [](const MidiEvent& a, const MidiEvent& b) {
    return a.tick != b.tick ? a.tick < b.tick : a.order < b.order;
  });
  std::vector<uint8_t> body;
  int64_t now = 0;
  for (const MidiEvent& e : events) {
    // The first delta counts from tick 0, so ticks must not be negative.
    PutVarLen(body, static_cast<uint64_t>(e.tick - now));
    body.insert(body.end(), e.bytes.begin(), e.bytes.end());
    now = e.tick;
  }
  // Pads with silence up to endTick, or by 0 when events already run past it.
  PutVarLen(body, static_cast<uint64_t>(std::max<int64_t>(0, endTick - now)));
  body.insert(body.end(), {0xff, 0x2f, 0x00});
  std::vector<uint8_t> chunk;
  PutTag(chunk, "MTrk");
  PutBe(chunk, static_cast<uint32_t>(body.size()), 4);
  chunk.insert(chunk.end(), body.begin(), body.end());
  return chunk;
}

// Uses the lengths as added, before Chunk shortens overlapping notes.
int64_t MidiTrack::LastTick() const {
  int64_t last = 0;
  for (const MidiEvent& e : events_) last = std::max(last, e.tick);
  for (const MidiNote& n : notes_) last = std::max(last, n.tick + n.len);
  return last;
}

std::vector<uint8_t> EncodeMidi(const std::vector<MidiTrack>& tracks, int64_t endTick) {
  std::vector<uint8_t> out;
  PutTag(out, "MThd");
  // The header's data is 6 bytes: three fields of two bytes each.
  PutBe(out, 6, 4);
  PutBe(out, 1, 2);  // format 1: a conductor track and one track per part
  PutBe(out, static_cast<uint32_t>(tracks.size()), 2);
  PutBe(out, static_cast<uint32_t>(kPpq), 2);
  for (const MidiTrack& t : tracks) {
    const std::vector<uint8_t> chunk = t.Chunk(endTick);
    out.insert(out.end(), chunk.begin(), chunk.end());
  }
  return out;
}

}  // namespace sounds
