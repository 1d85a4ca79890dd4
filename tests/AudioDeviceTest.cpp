// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The sound device is let go while nothing is heard and taken again for the
// next sound, on SDL's dummy driver (which mixes in real time on a thread of
// its own, as a sound card makes it).

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

#include "platform/sdl/SdlAudio.h"

namespace {

using namespace std::chrono_literals;

const std::string kSoundDir = std::string(VORTLEBEE_SOURCE_DIR) + "/assets/sounds/";
constexpr auto kLetGoAfter = 150ms;

// SDL's mixing threads in this process, by the names SDL gives them.
int MixingThreads() {
  int count = 0;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    std::ifstream comm(task.path() / "comm");
    std::string name;
    std::getline(comm, name);
    if (name.rfind("SDLAudio", 0) == 0) ++count;
  }
  return count;
}

// Waits up to a few seconds (the machine may be busy) for `done`.
template <typename Done>
bool Eventually(Done done) {
  const auto until = std::chrono::steady_clock::now() + 5s;
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(10ms);
  }
  return true;
}

// Counts the mixed samples that are not silence, from when it is made.
class Listener {
 public:
  Listener() { Mix_SetPostMix(&Listener::Take, this); }
  ~Listener() { Mix_SetPostMix(nullptr, nullptr); }
  Listener(const Listener&) = delete;
  Listener& operator=(const Listener&) = delete;
  bool Heard() const { return heard_ > 0; }

 private:
  static void Take(void* self, Uint8* stream, int bytes) {
    const auto* samples = reinterpret_cast<const int16_t*>(stream);
    int loud = 0;
    for (int i = 0; i < bytes / 2; ++i) loud += samples[i] != 0;
    static_cast<Listener*>(self)->heard_ += loud;
  }
  std::atomic<int> heard_{0};
};

class AudioDevice : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    audio_.emplace(kLetGoAfter);
    ASSERT_TRUE(audio_->IsOpen());
  }
  void TearDown() override { audio_.reset(); }

  bool LetGo() {
    return Eventually([&] { return audio_->Device() == 0 && MixingThreads() == 0; });
  }

  std::optional<platform::SdlAudio> audio_;
};

TEST_F(AudioDevice, IsLetGoWhenNothingIsHeardAndTakenAgainForAnEffect) {
  EXPECT_NE(audio_->Device(), 0u);
  EXPECT_EQ(MixingThreads(), 1);
  ASSERT_TRUE(LetGo()) << "a quiet device stays open";
  audio_->PlayWave(kSoundDir + "gulp.wav");
  // An effect cannot wait: the device is open again before the call returns.
  ASSERT_NE(audio_->Device(), 0u);
  const Listener listener;
  EXPECT_TRUE(Eventually([&] { return listener.Heard(); })) << "the effect is not heard";
  EXPECT_TRUE(LetGo()) << "the device stays open after the effect";
}

TEST_F(AudioDevice, IsKeptWhileATunePlaysAndTakenAgainForTheNextTune) {
  const std::string tune = kSoundDir + "slow1.mid";
  ASSERT_TRUE(LetGo());
  audio_->PlayMusic(tune);
  audio_->WaitForMusic();
  ASSERT_NE(audio_->Device(), 0u) << "a tune asked for does not open the device";
  const Listener listener;
  EXPECT_TRUE(Eventually([&] { return listener.Heard(); })) << "the tune is not heard";
  // Many times the quiet delay, and the tune still plays.
  std::this_thread::sleep_for(kLetGoAfter * 5);
  EXPECT_NE(audio_->Device(), 0u) << "the device was let go under a playing tune";
  audio_->StopMusic(tune);
  EXPECT_TRUE(LetGo()) << "the device stays open after the tune is stopped";
}

}  // namespace
