// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The game's sound through SDL2_mixer: WAV effects on a single channel, so a
// new effect cuts off the one still playing, and MIDI music through FluidSynth.

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/Services.h"

namespace platform {

// With no audio device (or when SDL's audio will not start) every call is a
// silent no-op; the device is tried once, in the constructor.
//
// A device mixes (silence, if nothing else) dozens of times a second on a
// thread of its own for as long as it is open, so it is let go after a few
// seconds in which nothing was heard, and opened again for the next sound:
// at once for an effect, on the worker thread for a tune. With the sound
// switched off the game asks for nothing, and no mixing goes on at all.
//
// Music is started and rendered on a worker thread: the first tune has
// FluidSynth read the whole sound font, which takes tens of milliseconds,
// longer than a frame. PlayMusic returns at once and the tune starts when
// its first fraction of a second has been rendered. The worker keeps a few
// seconds ahead of the mixer, in bursts, so the mixer's own thread (which
// wakes every buffer) only copies the rendered frames.
//
// With a folder for tunes, a tune is rendered whole into a file there the
// first time it plays (in about a second), and read back from that file
// then and every later time: the synthesizer, which costs more than the
// rest of the game, then works once for each tune, and its sound font is
// read only when a tune is not kept. Without one, or when the folder cannot
// be written, tunes are rendered as they play.
//
// One instance at a time: it starts and stops SDL's audio subsystem.
class SdlAudio final : public Audio {
 public:
  explicit SdlAudio(std::chrono::milliseconds letGoAfter = std::chrono::seconds(3),
                    std::string tuneFolder = {});
  ~SdlAudio() override;
  SdlAudio(const SdlAudio&) = delete;
  SdlAudio& operator=(const SdlAudio&) = delete;

  // A file that cannot be loaded plays a short beep instead.
  void PlayWave(const std::string& path) override;
  // A missing or unreadable file plays nothing.
  void PlayMusic(const std::string& path) override;
  void StopMusic(const std::string& path) override;

  // Whether a device could be opened; when not, nothing is ever heard.
  bool IsOpen() const;
  // SDL's number for the device the mixer has open now; 0 when none is (no
  // device, or let go while quiet).
  uint32_t Device() const;
  // Waits until the music requests made so far have been carried out (a
  // tune asked for has started).
  void WaitForMusic();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform
