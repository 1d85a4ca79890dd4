// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The music on its way from the synthesizer to the mixer: the sound's worker
// renders a tune a few seconds ahead into a ring of stereo 16-bit frames, and
// the mixer's thread copies from it. Neither side ever waits for the other.

#include <atomic>
#include <cstdint>
#include <vector>

namespace platform {

// One writing thread and one reading thread at a time.
class TuneStream {
 public:
  // Room for `frames` frames, written `step` frames at a time; `frames` is a
  // whole number of steps.
  TuneStream(int frames, int step);

  // The writer's side.
  // Where the next step's frames go; nullptr while the ring is full.
  int16_t* Space();
  // Hands the step written at Space() over to the reader.
  void Commit();
  // The tune has ended: the reader gets the rest of it, then nothing.
  void Finish();
  // Frames written and not read yet (either side may ask).
  int Ahead() const;

  // The reader's side.
  // Copies `frames` frames to `out`, or the rest of a finished tune, and
  // returns how many. While fewer have been rendered it copies none: the
  // mixer plays silence for that buffer rather than wait, and the tune goes
  // on where it was when the frames are there.
  int Read(int16_t* out, int frames);
  // Whether a finished tune has been read to its end.
  bool Ended() const;

 private:
  std::vector<int16_t> ring_;
  const int64_t frames_;
  const int64_t step_;
  // Counted from the tune's start; the writer alone moves written_, the
  // reader alone read_.
  std::atomic<int64_t> written_{0};
  std::atomic<int64_t> read_{0};
  std::atomic<bool> finished_{false};
};

}  // namespace platform
