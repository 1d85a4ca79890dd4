// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// SDL's disk driver for the length of a test: what the mixer makes goes to a
// file, at the pace asked for, and the driver chosen outside is given back.

#include <cstdlib>
#include <optional>
#include <string>

namespace testing_support {

class DiskAudio {
 public:
  // `delay`: milliseconds the driver waits on each buffer; none keeps SDL's
  // own real-time pace.
  explicit DiskAudio(const std::string& file, const char* delay = nullptr) {
    if (const char* driver = std::getenv("SDL_AUDIODRIVER")) outside_ = driver;
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    if (delay != nullptr) setenv("SDL_DISKAUDIODELAY", delay, 1);
  }
  ~DiskAudio() {
    if (outside_)
      setenv("SDL_AUDIODRIVER", outside_->c_str(), 1);
    else
      unsetenv("SDL_AUDIODRIVER");
    unsetenv("SDL_DISKAUDIOFILE");
    unsetenv("SDL_DISKAUDIODELAY");
  }
  DiskAudio(const DiskAudio&) = delete;
  DiskAudio& operator=(const DiskAudio&) = delete;

 private:
  std::optional<std::string> outside_;
};

}  // namespace testing_support
