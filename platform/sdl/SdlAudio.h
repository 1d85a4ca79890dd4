// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The game's sound through SDL2_mixer: WAV effects on a single channel, so a
// new effect cuts off the one still playing, and MIDI music through FluidSynth.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/Services.h"

namespace platform {

// With no audio device (or when SDL's audio will not start) every call is a
// silent no-op; the device is tried once, in the constructor.
//
// Music is started on a worker thread: the first tune has FluidSynth read
// the whole sound font, which takes tens of milliseconds, longer than a
// frame. PlayMusic returns at once and the tune starts when it has been read.
//
// One instance at a time: it starts and stops SDL's audio subsystem.
class SdlAudio final : public Audio {
 public:
  SdlAudio();
  ~SdlAudio() override;
  SdlAudio(const SdlAudio&) = delete;
  SdlAudio& operator=(const SdlAudio&) = delete;

  // A file that cannot be loaded plays a short beep instead.
  void PlayWave(const std::string& path) override;
  // A missing or unreadable file plays nothing.
  void PlayMusic(const std::string& path) override;
  void StopMusic(const std::string& path) override;

  // Whether a device is open; when not, nothing is ever heard.
  bool IsOpen() const;
  // SDL's number for the device the mixer opened; 0 when none is open.
  uint32_t Device() const;
  // Waits until the music requests made so far have been carried out.
  void WaitForMusic();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform
