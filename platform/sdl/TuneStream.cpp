// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/sdl/TuneStream.h"

#include <algorithm>

namespace platform {

namespace {
constexpr int64_t kChannels = 2;
}  // namespace

TuneStream::TuneStream(int frames, int step)
    : ring_(static_cast<size_t>(frames * kChannels)), frames_(frames), step_(step) {}

int16_t* TuneStream::Space() {
  const int64_t written = written_.load(std::memory_order_relaxed);
  // The reader's frames are free once it has moved past them.
  if (written + step_ - read_.load(std::memory_order_acquire) > frames_) return nullptr;
  // A step never wraps past the ring's end, because frames_ is a whole number of steps: with 8
  // frames and steps of 2, written 10 gives frame 2, sample 4.
  return ring_.data() + written % frames_ * kChannels;
}

void TuneStream::Commit() {
  // Release order makes the step's samples visible to a reader that sees the new count.
  written_.store(written_.load(std::memory_order_relaxed) + step_, std::memory_order_release);
}

void TuneStream::Finish() {
  finished_.store(true, std::memory_order_release);
}

int TuneStream::Ahead() const {
  return static_cast<int>(written_.load(std::memory_order_acquire) -
                          read_.load(std::memory_order_acquire));
}

int TuneStream::Read(int16_t* out, int frames) {
  // Finished first: then every frame of the tune is written.
  const bool finished = finished_.load(std::memory_order_acquire);
  const int64_t read = read_.load(std::memory_order_relaxed);
  const int64_t ready = written_.load(std::memory_order_acquire) - read;
  if (ready < frames && !finished) return 0;
  const int64_t count = std::min<int64_t>(frames, ready);
  const int64_t from = read % frames_;
  // With 8 frames in the ring, read at 6 and count 4, two frames come from the end and two from
  // the start.
  const int64_t first = std::min(count, frames_ - from);  // up to the ring's end
  std::copy_n(ring_.data() + from * kChannels, first * kChannels, out);
  std::copy_n(ring_.data(), (count - first) * kChannels, out + first * kChannels);
  // Moved only after the copy, since Space() may hand these frames out for overwriting once it
  // sees the new count.
  read_.store(read + count, std::memory_order_release);
  return static_cast<int>(count);
}

bool TuneStream::Ended() const {
  // An empty ring alone is not the end: the writer may just be late.
  return finished_.load(std::memory_order_acquire) &&
         read_.load(std::memory_order_acquire) == written_.load(std::memory_order_acquire);
}

}  // namespace platform
