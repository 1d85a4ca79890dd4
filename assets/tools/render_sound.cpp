// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Usage: render-sound FILE SECONDS OUT.raw
//
// Plays one of the game's sounds (a .wav effect or a .mid tune) through the
// game's own player, SdlAudio, on SDL's "disk" audio driver, and keeps what
// the mixer sent to the device: SECONDS of it from the first sound on, as raw
// signed 16-bit stereo at the mixer's rate (44100 Hz), native byte order.
// scripts/measure-sound.sh measures the result with sox.
//
// The disk driver is paced at about five times real time (a minute of music
// takes about twelve seconds): the music is rendered ahead of the mixer at
// many times real time, and a mixer that caught up with it would get silence.

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/sdl/SdlAudio.h"

namespace {

// Gives up when a file has made no sound in this much rendered time.
constexpr double kMaxWaitSeconds = 30.0;
// Samples of one mixer buffer at most (SdlAudio mixes 2048 stereo frames).
constexpr int64_t kBufferSamples = 4096;

[[noreturn]] void Fail(const std::string& why) {
  std::cerr << "render-sound: " << why << "\n";
  std::exit(1);
}

// Counts what the mixer has made since its first non-silent sample.
class Counter {
 public:
  Counter(int64_t wantedSamples, int64_t patienceSamples)
      : wanted_(wantedSamples), patience_(patienceSamples) {}

  static void Take(void* self, Uint8* stream, int bytes) {
    auto* c = static_cast<Counter*>(self);
    const auto* s = reinterpret_cast<const int16_t*>(stream);
    const int count = bytes / 2;
    c->seen_ += count;
    int from = 0;
    if (!c->sounding_) {
      while (from < count && s[from] == 0) ++from;
      if (from == count) return;
      c->sounding_ = true;
    }
    c->made_ += count - from;
  }

  bool Full() const { return made_ >= wanted_; }
  bool Silent() const { return !sounding_ && seen_ > patience_; }

 private:
  const int64_t wanted_, patience_;
  std::atomic<int64_t> seen_{0}, made_{0};
  std::atomic<bool> sounding_{false};
};

std::vector<int16_t> ReadSamples(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<char> bytes{std::istreambuf_iterator<char>(in),
                                std::istreambuf_iterator<char>()};
  std::vector<int16_t> samples(bytes.size() / 2);
  std::copy_n(bytes.data(), samples.size() * 2, reinterpret_cast<char*>(samples.data()));
  return samples;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: render-sound FILE SECONDS OUT.raw\n";
    return 2;
  }
  const std::string file = argv[1];
  const double seconds = std::atof(argv[2]);
  const std::string out = argv[3];
  if (!(seconds > 0.0)) Fail("SECONDS must be a positive number");
  if (!std::filesystem::is_regular_file(file)) Fail("no such file: " + file);
  const std::string device = out + ".device";
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", device.c_str(), 1);
  setenv("SDL_DISKAUDIODELAY", "4", 1);  // milliseconds a 23-ms buffer
  // The disk driver warns on every start that it is the disk driver.
  SDL_LogSetOutputFunction([](void*, int, SDL_LogPriority, const char*) {}, nullptr);

  int64_t wanted = 0;
  {
    platform::SdlAudio audio;
    if (!audio.IsOpen()) Fail(std::string("the disk audio driver did not open: ") + SDL_GetError());
    int rate = 0, channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&rate, &format, &channels);
    if (format != AUDIO_S16SYS || channels != 2) Fail("the mixer is not 16-bit stereo");
    wanted = static_cast<int64_t>(seconds * rate) * channels;
    // A few buffers more than wanted: the one being mixed at the end may not
    // reach the file before the device closes.
    Counter counter(wanted + 4 * kBufferSamples,
                    static_cast<int64_t>(kMaxWaitSeconds * rate) * channels);
    Mix_SetPostMix(&Counter::Take, &counter);
    // The driver would mix seconds of silence while a tune
    // loads; held meanwhile, it starts mixing with the sound.
    SDL_PauseAudioDevice(audio.Device(), 1);
    if (std::filesystem::path(file).extension() == ".wav")
      audio.PlayWave(file);
    else
      audio.PlayMusic(file);
    audio.WaitForMusic();  // loaded and started, or found unplayable
    SDL_PauseAudioDevice(audio.Device(), 0);
    while (!counter.Full() && !counter.Silent()) SDL_Delay(5);
    Mix_SetPostMix(nullptr, nullptr);
    if (!counter.Full()) {
      std::remove(device.c_str());
      Fail(file + " made no sound");
    }
  }  // closes the device, so its file is complete

  // The device got silence until the sound began; keep the sound.
  const std::vector<int16_t> all = ReadSamples(device);
  std::remove(device.c_str());
  const auto first = std::find_if(all.begin(), all.end(), [](int16_t s) { return s != 0; });
  const size_t start = static_cast<size_t>(first - all.begin()) / 2 * 2;  // whole frames
  if (all.size() < start + static_cast<size_t>(wanted)) Fail("the device file is short");
  std::ofstream sink(out, std::ios::binary | std::ios::trunc);
  sink.write(reinterpret_cast<const char*>(all.data() + start),
             static_cast<std::streamsize>(wanted * 2));
  if (!sink) Fail("cannot write " + out);
  return 0;
}
