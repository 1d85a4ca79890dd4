// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// A tune's rendering kept on disk. Synthesizing a tune costs the machine more
// than the rest of the game; reading back one heard before costs next to
// nothing. So the first time a tune plays, the whole of it is rendered into
// a file at once, and that time and every later one the mixer is fed from
// the file.

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// One file a tune: `<tune>-<key>.tune` in the folder, where the key is a hash
// of everything the samples depend on (the MIDI bytes and what the
// synthesizer says of itself). Another key for the same tune (a new sound
// font, other settings) makes a new file, which replaces the old one.
//
// A file is written under a name of its own and takes its place only when
// the tune is whole, so a game stopped in the middle, or two games writing
// at once, never leave half a tune behind under the tune's name. A file that
// is not whole or not one of ours is rendered again.
//
// Frames are stereo 16-bit, in whole steps of the renderer's.
class KeptTune {
 public:
  // Opens the kept rendering of `midi` (the bytes of `tuneName`'s MIDI file)
  // for a synthesizer that describes itself as `synthIdentity`, or makes a
  // new file to render it into. Neither when there is no folder ("") or it
  // cannot be made or written: then Usable() is false and the tune is
  // rendered as it plays.
  KeptTune(const std::string& folder, const std::string& tuneName, const std::vector<char>& midi,
           const std::string& synthIdentity);
  ~KeptTune();
  KeptTune(const KeptTune&) = delete;
  KeptTune& operator=(const KeptTune&) = delete;

  bool Usable() const { return fd_ >= 0; }
  // Whether the whole tune is in the file (read back, or rendered to its end).
  bool Whole() const { return whole_; }
  // Whether more of the tune is to be added: a new file, not whole, that
  // the disk has not refused.
  bool Writing() const { return !whole_ && !part_.empty(); }
  // Frames in the file so far.
  int64_t Frames() const { return frames_; }

  // The writer's side, while Writing(): adds rendered frames. When the disk
  // refuses them the file is given up: what it holds can still be read, but
  // it is never kept.
  void Append(const int16_t* frames, int count);
  // The tune has ended: the file takes the tune's name (it stays readable
  // even when that fails).
  void Finish();

  // Copies `count` frames from frame `from` on to `out`; false when the file
  // could not give them.
  bool Read(int64_t from, int16_t* out, int count) const;

 private:
  bool OpenWhole(const std::string& path);
  void StartNew();
  void Forget();

  std::string folder_;
  std::string tuneName_;
  std::string name_;  // the tune's file name
  std::string part_;  // the path being written, until it is whole or refused
  int fd_ = -1;
  bool whole_ = false;
  int64_t frames_ = 0;
};

}  // namespace platform
