// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The sound device is let go while nothing is heard and taken again for the
// next sound, on SDL's disk driver: it mixes on a thread of its own, as a
// sound card makes it, and each opening writes what it mixed to a file, which
// shows afterwards whether the sound was heard however busy the machine was.

#include <gtest/gtest.h>

#include <QTest>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

#include "platform/sdl/SdlAudio.h"
#include "tests/DiskAudio.h"
#include "tests/TempFolder.h"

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

// Whether the file the disk driver wrote holds anything but silence.
bool HeardIn(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  for (int16_t sample = 0; in.read(reinterpret_cast<char*>(&sample), sizeof sample);)
    if (sample != 0) return true;
  return false;
}

class AudioDevice : public ::testing::Test {
 protected:
  void SetUp() override {
    disk_.emplace(mixed_);
    audio_.emplace(kLetGoAfter);
    ASSERT_TRUE(audio_->IsOpen());
  }
  void TearDown() override {
    audio_.reset();
    disk_.reset();
  }

  bool LetGo() {
    // A few seconds: the machine may be busy.
    return QTest::qWaitFor([&] { return audio_->Device() == 0 && MixingThreads() == 0; }, 5000);
  }

  testing_support::TempFolder folder_;
  const std::string mixed_ = folder_.File("mixed.raw");
  std::optional<testing_support::DiskAudio> disk_;
  std::optional<platform::SdlAudio> audio_;
};

TEST_F(AudioDevice, IsLetGoWhenNothingIsHeardAndTakenAgainForAnEffect) {
  ASSERT_TRUE(LetGo()) << "a quiet device stays open";
  ASSERT_FALSE(HeardIn(mixed_));
  audio_->PlayWave(kSoundDir + "gulp.wav");
  // An effect cannot wait: the device is open again before the call returns.
  ASSERT_NE(audio_->Device(), 0u);
  EXPECT_TRUE(LetGo()) << "the device stays open after the effect";
  EXPECT_TRUE(HeardIn(mixed_)) << "the effect is not heard";
}

TEST_F(AudioDevice, IsKeptWhileATunePlaysAndTakenAgainForTheNextTune) {
  const std::string tune = kSoundDir + "slow1.mid";
  ASSERT_TRUE(LetGo());
  audio_->PlayMusic(tune);
  audio_->WaitForMusic();
  ASSERT_NE(audio_->Device(), 0u) << "a tune asked for does not open the device";
  // Many times the quiet delay, and the tune still plays.
  std::this_thread::sleep_for(kLetGoAfter * 5);
  EXPECT_NE(audio_->Device(), 0u) << "the device was let go under a playing tune";
  EXPECT_EQ(MixingThreads(), 1);
  audio_->StopMusic(tune);
  EXPECT_TRUE(LetGo()) << "the device stays open after the tune is stopped";
  EXPECT_TRUE(HeardIn(mixed_)) << "the tune is not heard";
}

}  // namespace
