// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The music is rendered a few seconds ahead of the mixer on the sound's
// worker thread, and the mixer only copies it; a tune rendered once is kept
// in a file and read back. On SDL's disk driver, paced faster than real time
// (or not at all) and writing to /dev/null, with what the mixer hands the
// device listened to buffer by buffer.

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <QTest>
#include <atomic>
#include <csignal>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/sdl/SdlAudio.h"
#include "tests/DiskAudio.h"
#include "tests/NamedCases.h"
#include "tests/TempFolder.h"

namespace {

using namespace std::chrono_literals;

const std::string kSoundDir = std::string(VORTLEBEE_SOURCE_DIR) + "/assets/sounds/";
constexpr int64_t kRate = 44100;

// What the mixer hands to the device, from its first buffer that is not
// silence on: how many frames, how many of them in buffers that sounded,
// where the sound was last heard and where the first silent buffer began,
// and how many buffers were silence; and the samples of the first
// `recorded` frames that sounded. A silent buffer is one the mixer played
// while the tune was not rendered yet (a busy machine), so it is not part
// of the tune: the tune goes on after it where it was.
class Listener {
 public:
  explicit Listener(int64_t recorded = 0) : recorded_(recorded) {
    Mix_SetPostMix(&Listener::Take, this);
  }
  ~Listener() { Mix_SetPostMix(nullptr, nullptr); }
  Listener(const Listener&) = delete;
  Listener& operator=(const Listener&) = delete;

  int64_t Frames() const { return frames_; }
  int64_t SoundingFrames() const { return soundingFrames_; }
  int64_t LastSound() const { return lastSound_; }
  int64_t FirstSilence() const { return firstSilence_; }
  int64_t SilentBuffers() const { return silentBuffers_; }
  int64_t Buffers() const { return buffers_; }
  // Frames of the recording so far.
  int64_t RecordedFrames() const { return recordedFrames_; }
  // Read once RecordedFrames() has reached the frames recorded.
  const std::vector<int16_t>& Recording() const { return recording_; }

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
    if (!silent && l->recordedFrames_ < l->recorded_) {
      const int64_t taken = std::min<int64_t>(count / 2, l->recorded_ - l->recordedFrames_);
      l->recording_.insert(l->recording_.end(), s, s + 2 * taken);
      l->recordedFrames_ += taken;
    }
    if (silent && l->firstSilence_ < 0) l->firstSilence_ = l->frames_.load();
    ++l->buffers_;
    if (silent) ++l->silentBuffers_;
    l->frames_ += count / 2;
  }

  std::atomic<bool> sounding_{false};
  std::atomic<int64_t> frames_{0}, soundingFrames_{0}, lastSound_{-1}, firstSilence_{-1};
  std::atomic<int64_t> buffers_{0}, silentBuffers_{0}, recordedFrames_{0};
  const int64_t recorded_;
  std::vector<int16_t> recording_;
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
  // `tuneFolder`: where tunes are kept; "" for none. `recorded`: frames
  // whose samples the listener keeps.
  void Open(const char* delay, std::chrono::milliseconds letGoAfter = 3s,
            const std::string& tuneFolder = "", int64_t recorded = 0) {
    disk_.emplace("/dev/null", delay);
    audio_.emplace(letGoAfter, tuneFolder);
    ASSERT_TRUE(audio_->IsOpen());
    listener_.emplace(recorded);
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

namespace {

// ---------------------------------------------------------------------------
// Tunes kept on disk

using testing_support::FolderNames;
using testing_support::ReadBytes;
using testing_support::TempFolder;
using testing_support::WriteBytes;

constexpr double kRecorded = 3.0;  // seconds of each tune compared

class KeptTunes : public RenderedMusic {
 protected:
  // The first seconds of med4 as the mixer hands them over in the buffers
  // that sounded, with tunes kept in `folder` ("" for none), on a sound
  // device of its own (and so a synthesizer of its own). At five times real
  // time, as the sound's render tool plays: on a busy machine the mixer may
  // catch up with the rendering, and silence come between, at other places
  // each time. `until`: the tune goes on until it holds (its file is whole,
  // say).
  std::vector<int16_t> Play(const std::string& folder, const std::function<bool()>& until = {}) {
    const auto recorded = static_cast<int64_t>(kRecorded * kRate);
    Open("4", 3s, folder, recorded);
    audio_->PlayMusic(kSoundDir + "med4.mid");
    EXPECT_TRUE(QTest::qWaitFor([&] { return listener_->RecordedFrames() >= recorded; }, 20000));
    if (until) {
      EXPECT_TRUE(QTest::qWaitFor(until, 30000)) << "what the tune played for did not come";
    }
    audio_->StopMusic(kSoundDir + "med4.mid");
    audio_->WaitForMusic();
    std::vector<int16_t> heard = listener_->Recording();
    TearDown();
    return heard;
  }

  // The kept file of med4 in the folder (but the one named `other`), or "".
  static std::string KeptFile(const std::string& folder, const std::string& other = "") {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
      const std::string name = entry.path().filename().string();
      if (name.starts_with("med4-") && name.ends_with(".tune") && name != other)
        return entry.path().string();
    }
    return "";
  }

  // Whether a file of med4 (not the one named `other`) is kept in the folder.
  static std::function<bool()> Kept(const std::string& folder, const std::string& other = "") {
    return [=] { return !KeptFile(folder, other).empty(); };
  }

  // What the synthesizer renders as the tune plays, with no file.
  const std::vector<int16_t>& Live() {
    if (live_.empty()) live_ = Play("");
    return live_;
  }

  TempFolder folder_;
  const std::string tunes_ = folder_.File("tunes");

 private:
  std::vector<int16_t> live_;
};

TEST_F(KeptTunes, AKeptTuneSoundsToTheBitAsTheOneRenderedAsItPlays) {
  ASSERT_EQ(Live().size(), static_cast<size_t>(2 * kRecorded * kRate));
  EXPECT_TRUE(Play(tunes_, Kept(tunes_)) == Live()) << "the first time, rendered into its file";
  ASSERT_EQ(FolderNames(tunes_).size(), 1u);
  EXPECT_TRUE(Play(tunes_) == Live()) << "read back from its file";
}

TEST_F(KeptTunes, TheSecondTimeTheTuneComesFromItsFile) {
  Play(tunes_, Kept(tunes_));
  // Every sample after the file's header made 1234: that is what is heard.
  const std::string file = KeptFile(tunes_);
  std::string bytes = ReadBytes(file);
  for (size_t i = 16; i + 1 < bytes.size(); i += 2) {
    bytes[i] = static_cast<char>(1234 & 0xff);
    bytes[i + 1] = static_cast<char>(1234 >> 8);
  }
  WriteBytes(file, bytes);
  const std::vector<int16_t> heard = Play(tunes_);
  ASSERT_FALSE(heard.empty());
  EXPECT_EQ(std::count(heard.begin(), heard.end(), int16_t{1234}),
            static_cast<std::ptrdiff_t>(heard.size()));
}

TEST_F(KeptTunes, ATuneStoppedBeforeItIsWholeLeavesNoFile) {
  Open("4", 3s, tunes_);
  audio_->PlayMusic(kSoundDir + "med4.mid");
  audio_->WaitForMusic();  // its first burst is rendered, the rest under way
  audio_->StopMusic(kSoundDir + "med4.mid");
  audio_->WaitForMusic();
  EXPECT_EQ(FolderNames(tunes_), std::vector<std::string>{});
}

TEST_F(KeptTunes, AFolderThatCannotBeMadePlaysTheTuneAsItRenders) {
  const std::string blocked = folder_.FileHolding("blocked", "a file, not a folder");
  EXPECT_TRUE(Play(blocked + "/tunes") == Live());
  EXPECT_EQ(ReadBytes(blocked), "a file, not a folder");
}

// The disk takes about two seconds of the tune, then refuses the rest
// (a file size limit, as a full disk would).
TEST_F(KeptTunes, ADiskThatFillsUpMidTuneMissesNothingAndKeepsNothing) {
  const std::vector<int16_t> live = Live();
  rlimit before{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
  rlimit small = before;
  small.rlim_cur = 400000;
  const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const std::vector<int16_t> heard = Play(tunes_);
  setrlimit(RLIMIT_FSIZE, &before);
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_TRUE(heard == live) << "the tune is heard whole, without a gap or a lost step";
  EXPECT_EQ(FolderNames(tunes_), std::vector<std::string>{});
}

struct DamageCase {
  const char* name;
  void (*damage)(std::string& bytes);
};

using testing_support::PrintTo;

class DamagedKeptTune : public KeptTunes, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(DamagedKeptTune, IsRenderedAgainAndReplaced) {
  Play(tunes_, Kept(tunes_));
  const std::string file = KeptFile(tunes_);
  const std::string whole = ReadBytes(file);
  std::string damaged = whole;
  GetParam().damage(damaged);
  WriteBytes(file, damaged);
  // Heard as rendered, and kept whole again.
  const std::vector<int16_t> heard = Play(tunes_, [&] { return ReadBytes(file) == whole; });
  EXPECT_TRUE(heard == Live());
  EXPECT_EQ(FolderNames(tunes_).size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Music, DamagedKeptTune,
    ::testing::Values(DamageCase{"CutShort", [](std::string& b) { b.resize(b.size() - 4096); }},
                      DamageCase{"NotOurs", [](std::string& b) { b[0] = 'X'; }},
                      DamageCase{"LengthSaysMore", [](std::string& b) { ++b[8]; }},
                      DamageCase{"Empty", [](std::string& b) { b.clear(); }}),
    testing_support::CaseName());

TEST_F(KeptTunes, ANewFileForATuneReplacesItsOldOnesAndNothingElse) {
  std::filesystem::create_directories(tunes_);
  const std::string oldKey = "med4-0123456789abcdef.tune";
  const std::string otherTune = "slow3-0123456789abcdef.tune";
  const std::string killedLongAgo = ".med4-0123456789abcdef.tune.AbCdEf";
  const std::string beingWritten = ".med4-fedcba9876543210.tune.GhIjKl";
  for (const std::string& name : {oldKey, otherTune, killedLongAgo, beingWritten})
    WriteBytes(tunes_ + "/" + name, "x");
  std::filesystem::last_write_time(tunes_ + "/" + killedLongAgo,
                                   std::filesystem::file_time_type::clock::now() - 2h);
  Play(tunes_, Kept(tunes_, oldKey));
  const std::string kept = std::filesystem::path(KeptFile(tunes_, oldKey)).filename().string();
  std::vector<std::string> expected{beingWritten, kept, otherTune};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(FolderNames(tunes_), expected);
}

}  // namespace
