// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The music is rendered a few seconds ahead of the mixer on the sound's
// worker thread, and the mixer only copies it. On SDL's disk driver, paced
// faster than real time (or not at all) and writing to /dev/null, with what
// the mixer hands the device listened to buffer by buffer.

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <QTest>
#include <atomic>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/sdl/SdlAudio.h"
#include "tests/DiskAudio.h"
#include "tests/NamedCases.h"

namespace {

using namespace std::chrono_literals;

const std::string kSoundDir = std::string(VORTLEBEE_SOURCE_DIR) + "/assets/sounds/";
constexpr int64_t kRate = 44100;

// What the mixer hands to the device, from its first buffer that is not
// silence on: how many frames, how many of them in buffers that sounded,
// where the sound was last heard and where the first silent buffer began,
// and how many buffers were silence.
class Listener {
 public:
  Listener() { Mix_SetPostMix(&Listener::Take, this); }
  ~Listener() { Mix_SetPostMix(nullptr, nullptr); }
  Listener(const Listener&) = delete;
  Listener& operator=(const Listener&) = delete;

  int64_t Frames() const { return frames_; }
  int64_t SoundingFrames() const { return soundingFrames_; }
  int64_t LastSound() const { return lastSound_; }
  int64_t FirstSilence() const { return firstSilence_; }
  int64_t SilentBuffers() const { return silentBuffers_; }
  int64_t Buffers() const { return buffers_; }

 private:
  static void Take(void* self, Uint8* stream, int bytes) {
    auto* l = static_cast<Listener*>(self);
    const auto* s = reinterpret_cast<const int16_t*>(stream);
    const int count = bytes / 2;
    int last = count - 1;
    while (last >= 0 && s[last] == 0) --last;
    const bool silent = last < 0;
    if (!silent) l->sounding_ = true;
    if (!l->sounding_) return;
    if (!silent) l->lastSound_ = l->frames_ + last / 2;
    if (!silent) l->soundingFrames_ += count / 2;
    if (silent && l->firstSilence_ < 0) l->firstSilence_ = l->frames_.load();
    ++l->buffers_;
    if (silent) ++l->silentBuffers_;
    l->frames_ += count / 2;
  }

  std::atomic<bool> sounding_{false};
  std::atomic<int64_t> frames_{0}, soundingFrames_{0}, lastSound_{-1}, firstSilence_{-1};
  std::atomic<int64_t> buffers_{0}, silentBuffers_{0};
};

class RenderedMusic : public ::testing::Test {
 protected:
  void TearDown() override {
    listener_.reset();
    audio_.reset();
    disk_.reset();
  }

  // `delay`: milliseconds the disk driver waits a 23-ms buffer; 1 is about
  // twenty times real time, 0 as fast as the machine goes.
  void Open(const char* delay, std::chrono::milliseconds letGoAfter = 3s) {
    disk_.emplace("/dev/null", delay);
    audio_.emplace(letGoAfter);
    ASSERT_TRUE(audio_->IsOpen());
    listener_.emplace();
  }

  // Waits until the mixer has handed over `seconds` from the first sound on.
  bool Heard(double seconds) {
    return QTest::qWaitFor([&] { return listener_->Frames() >= seconds * kRate; }, 20000);
  }

  std::optional<testing_support::DiskAudio> disk_;
  std::optional<platform::SdlAudio> audio_;
  std::optional<Listener> listener_;
};

TEST_F(RenderedMusic, AStoppedTuneIsSilentAtOnceNotAfterWhatWasRenderedAhead) {
  Open("1");
  audio_->PlayMusic(kSoundDir + "med4.mid");
  ASSERT_TRUE(Heard(1.0));
  audio_->StopMusic(kSoundDir + "med4.mid");
  const int64_t atStop = listener_->Frames();
  // The worker had seconds of the tune rendered ahead; none of it is heard.
  ASSERT_TRUE(Heard(static_cast<double>(atStop) / kRate + 2.0));
  EXPECT_LE(listener_->LastSound(), atStop);
}

TEST_F(RenderedMusic, AMixerFasterThanTheRenderingGetsSilenceRatherThanWaiting) {
  // As fast as the machine goes: many times faster than the synthesizer.
  Open("0");
  audio_->PlayMusic(kSoundDir + "med4.mid");
  ASSERT_TRUE(Heard(20.0));
  // A mixer that waited for the rendering would have had music in every
  // buffer (the tune has no silent buffer of its own); this one mixed
  // silence where the tune was not rendered yet (about two buffers in three,
  // one in two under the sanitizers), and the tune went on after it.
  EXPECT_GT(listener_->SilentBuffers() * 20, listener_->Buffers());
  ASSERT_GE(listener_->FirstSilence(), 0);
  EXPECT_TRUE(QTest::qWaitFor([&] { return listener_->LastSound() > listener_->FirstSilence(); }))
      << "the tune did not go on";
}

struct PlayCase {
  const char* name;
  const char* first;  // a tune asked for first, whose rendering is under way; "" for none
  const char* tune;   // the tune asked for then
  double seconds;     // how long that tune is
};

using testing_support::PrintTo;

class TuneToItsEnd : public RenderedMusic, public ::testing::WithParamInterface<PlayCase> {};

TEST_P(TuneToItsEnd, IsHeardWholeAndAloneThenTheDeviceIsLetGo) {
  const PlayCase& c = GetParam();
  // About twenty times real time: a tune is heard in four or five seconds.
  Open("1", 30ms);
  if (*c.first != '\0') {
    audio_->PlayMusic(kSoundDir + c.first);
    audio_->WaitForMusic();  // its first burst is rendered, the rest under way
  }
  audio_->PlayMusic(kSoundDir + c.tune);
  ASSERT_TRUE(QTest::qWaitFor([&] { return audio_->Device() == 0; }, 60000))
      << "the device stays open after the tune";
  // Counted in the buffers that sounded: a busy machine may have let the
  // fast mixer catch up with the rendering, and silence come between.
  const double heard = static_cast<double>(listener_->SoundingFrames()) / kRate;
  EXPECT_GE(heard, c.seconds - 1.0) << "the tune was cut short";
  EXPECT_LE(heard, c.seconds + 3.0) << "more was heard than the tune";
}

// vfast4 lasts 83 s; slow3, the longest tune, 103 s.
INSTANTIATE_TEST_SUITE_P(Music, TuneToItsEnd,
                         ::testing::Values(PlayCase{"Alone", "", "vfast4.mid", 82.8},
                                           PlayCase{"ReplacingOneBeingRendered", "slow3.mid",
                                                    "vfast4.mid", 82.8}),
                         testing_support::CaseName());

}  // namespace
