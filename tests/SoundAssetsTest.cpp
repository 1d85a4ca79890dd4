// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The game's sound files and the SDL_mixer player: every file is well formed
// and of the right length, and each one really sounds when the mixer plays it.
// The mixer runs on SDL's "disk" driver; what it mixes is captured from the
// moment a paused device is let go, so nothing here depends on timing.

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/sdl/SdlAudio.h"

namespace {

// Checks the sound files in two ways: small strict parsers read the bytes into a Wav or a Midi,
// and platform::SdlAudio plays the same files into a MixerCapture. Measure turns samples from
// either side into Levels, so a WAV file and its playback can be compared directly.
// DiskAudio::Render keeps the order the capture depends on: open, hook, pause, start the sounds,
// arm, resume. Heard goes one step further and measures the raw file that the disk driver leaves.
// SDL takes its driver from environment variables, so the fixtures clear them after each test.
const std::string kSoundDir = std::string(VORTLEBEE_SOURCE_DIR) + "/assets/sounds/";

// A file that cannot be opened gives an empty vector, which both parsers then refuse as too short.
std::vector<uint8_t> ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Reads a number stored low byte first, as WAV files do, by starting at the last byte: 44 AC
// becomes 0xAC44, which is 44100. There is no range check, so the caller has to know that the
// bytes are there.
uint32_t Le(const std::vector<uint8_t>& b, size_t at, int bytes) {
  uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | b[at + static_cast<size_t>(i)];
  return v;
}

// The same for numbers stored high byte first, as in MIDI files: 07 A1 20 becomes 500000. The
// caller answers for the range here too.
uint32_t Be(const std::vector<uint8_t>& b, size_t at, int bytes) {
  uint32_t v = 0;
  for (int i = 0; i < bytes; ++i) v = (v << 8) | b[at + static_cast<size_t>(i)];
  return v;
}

// The length is tested before anything is read, so an offset past the end just gives false. The
// tag must have at least four characters.
bool TagAt(const std::vector<uint8_t>& b, size_t at, const char* tag) {
  return at + 4 <= b.size() && std::equal(tag, tag + 4, b.begin() + static_cast<long>(at));
}

// A parse result that says what is wrong.
template <typename T>
T Broken(const char* why) {
  // Starts from a fresh result, so nothing of a half-read file reaches the caller beside the
  // error.
  T result;
  result.error = why;
  return result;
}

// The floor of 1e-9 keeps log10 away from zero: silence comes out as -180 dB instead of minus
// infinity. A linear 0.5 gives about -6 dB.
double Db(double linear) {
  return 20.0 * std::log10(std::max(linear, 1e-9));
}

// ------------------------------------------------------------------ WAV files

struct Wav {
  std::string error;  // empty when the file is well formed
  uint32_t format = 0, channels = 0, rate = 0, bits = 0;
  std::vector<int16_t> samples;

  // The samples of all channels lie in one list, hence the division by channels: 11025 mono
  // samples at 22050 Hz make half a second.
  double Seconds() const { return static_cast<double>(samples.size()) / channels / rate; }
};

Wav ParseWav(const std::vector<uint8_t>& b) {
  Wav w;
  if (b.size() < 12 || !TagAt(b, 0, "RIFF") || !TagAt(b, 8, "WAVE"))
    return Broken<Wav>("not RIFF/WAVE");
  // The stored size leaves out the tag and the size field themselves, so a file of 44 bytes must
  // say 36.
  if (Le(b, 4, 4) + 8 != b.size()) return Broken<Wav>("RIFF size does not match the file");
  bool haveFormat = false, haveData = false;
  for (size_t at = 12; at + 8 <= b.size();) {
    const uint32_t size = Le(b, at + 4, 4);
    // Checked before the body is touched; the reads below rely on it.
    if (at + 8 + size > b.size()) return Broken<Wav>("chunk runs past the end");
    if (TagAt(b, at, "fmt ")) {
      if (size < 16) return Broken<Wav>("short fmt chunk");
      w.format = Le(b, at + 8, 2), w.channels = Le(b, at + 10, 2), w.rate = Le(b, at + 12, 4);
      // The chunk's header takes 8 bytes and the bit depth stands 14 bytes into the body, which
      // gives 22. The 16 bytes demanded above just cover it.
      w.bits = Le(b, at + 22, 2);
      haveFormat = true;
    } else if (TagAt(b, at, "data")) {
      // Takes the data as 16-bit whatever the format says, so callers have to check bits
      // themselves. An odd byte at the end is left out.
      for (size_t i = 0; i + 1 < size; i += 2)
        w.samples.push_back(static_cast<int16_t>(Le(b, at + 8 + i, 2)));
      haveData = true;
    }
    // Chunks start at even offsets, so one with an odd size has a pad byte behind it: a size of 5
    // moves on by 14. Chunks of other kinds are skipped here as well.
    at += 8 + size + (size & 1);
  }
  // Tested after the loop, so the two chunks may come in either order.
  if (!haveFormat || !haveData) return Broken<Wav>("fmt or data chunk missing");
  return w;
}

struct Levels {
  double peakDb = -180, rmsDb = -180;
  int clipped = 0;                         // samples at full scale
  double firstSound = -1, lastSound = -1;  // seconds; -1: silent throughout
  double crossingsPerSecond = 0;           // of the first channel, while it sounds
};

// Anything louder than about -54 dBFS counts as sound.
constexpr int kSilence = 64;

// Takes interleaved samples. Peak, RMS and clipping are counted over all channels together, while
// the times are in frames divided by the rate.
Levels Measure(const std::vector<int16_t>& s, int channels, int rate) {
  Levels l;
  if (s.empty()) return l;
  double sum = 0;
  int peak = 0;
  // Set so that first lies beyond last until a loud sample turns up, which is how silence is
  // recognised below.
  size_t first = s.size(), last = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    // Worked out as an int, because -32768 has no positive counterpart in 16 bits.
    const int v = std::abs(static_cast<int>(s[i]));
    sum += static_cast<double>(v) * v;
    peak = std::max(peak, v);
    // Catches both ends of the range, 32767 as well as -32768.
    if (v >= 32767) ++l.clipped;
    if (v > kSilence) first = std::min(first, i), last = i;
  }
  l.peakDb = Db(peak / 32768.0);
  l.rmsDb = Db(std::sqrt(sum / static_cast<double>(s.size())) / 32768.0);
  // Silent throughout: the two times stay at -1, which the tests use as their sign of silence.
  if (first > last) return l;
  const size_t c = static_cast<size_t>(channels);
  // Dividing the index by the channels first gives the frame: in stereo, index 88201 is frame
  // 44100, one second in at 44100 Hz.
  l.firstSound = static_cast<double>(first / c) / rate;
  l.lastSound = static_cast<double>(last / c) / rate;
  int crossings = 0;
  // Rounds down to the start of a frame and goes one frame on, so that the first channel is
  // compared with itself. In stereo with first at 5, it starts by comparing samples 4 and 6.
  for (size_t i = first / c * c + c; i <= last; i += c)
    if ((s[i - c] < 0) != (s[i] < 0)) ++crossings;
  const double span = l.lastSound - l.firstSound;
  // A single loud frame has no span to divide by. A plain tone changes sign twice per cycle, so
  // its pitch is half this number.
  if (span > 0) l.crossingsPerSecond = crossings / span;
  return l;
}

// ----------------------------------------------------------------- MIDI files

struct Midi {
  std::string error;  // empty when the file is well formed
  uint32_t format = 0, tracks = 0, division = 0;
  std::map<uint64_t, uint32_t> tempos;  // tick -> microseconds per quarter
  uint64_t endTick = 0;
  bool drumNote = false;
  std::set<int> melodicChannels;  // channels other than the drums that strike notes
  int hangingNotes = 0;           // note-ons never let go
  std::vector<int> firstChannelKeys;

  double Seconds() const {
    double seconds = 0;
    uint64_t at = 0;
    // Until a tempo event says otherwise, MIDI runs at 500000 microseconds per quarter, that is
    // 120 beats a minute.
    uint32_t tempo = 500000;
    // The map is sorted by tick, so each step adds the stretch up to the next change at the tempo
    // in force before it. With 480 ticks per quarter, 960 ticks at 500000 add one second.
    for (const auto& [tick, us] : tempos) {
      // Changes at or after the end play no part, and stopping here keeps the unsigned subtraction
      // in the return from wrapping.
      if (tick >= endTick) break;
      seconds += static_cast<double>(tick - at) * tempo / division / 1e6;
      at = tick, tempo = us;
    }
    return seconds + static_cast<double>(endTick - at) * tempo / division / 1e6;
  }
  double FirstBpm() const { return 60e6 / (tempos.count(0) != 0 ? tempos.at(0) : 500000); }
};

Midi ParseMidi(const std::vector<uint8_t>& b) {
  Midi m;
  if (b.size() < 14 || !TagAt(b, 0, "MThd") || Be(b, 4, 4) != 6)
    return Broken<Midi>("no MThd header");
  m.format = Be(b, 8, 2), m.tracks = Be(b, 10, 2), m.division = Be(b, 12, 2);
  // With the top bit set, the field counts ticks in fractions of a second, and the tempo
  // arithmetic in Seconds would not apply.
  if (m.division == 0 || (m.division & 0x8000) != 0)
    return Broken<Midi>("division is not ticks per quarter");
  size_t at = 14;
  for (uint32_t t = 0; t < m.tracks; ++t) {
    // The tag test comes first and copes with an offset past the end; the second test makes sure
    // that the length can be read.
    if (!TagAt(b, at, "MTrk") || at + 8 > b.size()) return Broken<Midi>("missing MTrk chunk");
    const size_t end = at + 8 + Be(b, at + 4, 4);
    if (end > b.size()) return Broken<Midi>("MTrk runs past the end");
    size_t i = at + 8;
    // Time, running status and held notes start afresh in each track, since tracks run side by
    // side from tick 0.
    uint64_t tick = 0;
    uint8_t status = 0;
    bool ended = false;
    std::map<int, int> held;  // channel * 128 + key -> strikes not yet let go
    // Reads a variable-length number: seven bits a byte, with the top bit meaning that more
    // follows, so 81 48 gives 128 + 72 = 200. It moves i along, and fails at the end of the track
    // or after four bytes without a last one.
    auto varLen = [&](uint64_t& v) {
      v = 0;
      for (int n = 0; n < 4; ++n) {
        if (i >= end) return false;
        const uint8_t c = b[i++];
        v = (v << 7) | (c & 0x7f);
        if ((c & 0x80) == 0) return true;
      }
      return false;
    };
    while (i < end) {
      // Reading goes on after End of Track just to catch leftovers: one more byte in the chunk
      // makes the file broken.
      if (ended) return Broken<Midi>("events after End of Track");
      uint64_t delta = 0, len = 0;
      if (!varLen(delta)) return Broken<Midi>("bad delta time");
      tick += delta;
      if (i >= end) return Broken<Midi>("event cut short");
      if (b[i] == 0xff) {
        if (i + 2 > end) return Broken<Midi>("meta event cut short");
        const uint8_t type = b[i + 1];
        i += 2;
        if (!varLen(len) || i + len > end) return Broken<Midi>("bad meta length");
        if (type == 0x51) {
          if (len != 3) return Broken<Midi>("bad tempo event");
          // Tempo events from every track go into one map, where a later one at the same tick
          // replaces the earlier.
          m.tempos[tick] = Be(b, i, 3);
        }
        if (type == 0x2f) ended = true;
        i += len;
        continue;
      }
      if (b[i] == 0xf0 || b[i] == 0xf7) {
        ++i;
        if (!varLen(len) || i + len > end) return Broken<Midi>("bad sysex length");
        i += len;
        continue;
      }
      // A status byte may be left out when it repeats: in 90 3C 40 3E 40 the second note reuses
      // the 90. The index moves on only when there is a status byte to take.
      if ((b[i] & 0x80) != 0) status = b[i++];
      // The status is 0 at the start of a track, so a track that opens with a data byte ends up
      // here, as does a system message.
      if ((status & 0x80) == 0 || status >= 0xf0) return Broken<Midi>("data byte without a status");
      const int kind = status & 0xf0, channel = status & 0x0f;
      // Program change and channel pressure carry one data byte, the other channel messages two.
      const size_t count = kind == 0xc0 || kind == 0xd0 ? 1 : 2;
      if (i + count > end) return Broken<Midi>("channel event cut short");
      for (size_t k = 0; k < count; ++k)
        if ((b[i + k] & 0x80) != 0) return Broken<Midi>("data byte out of range");
      const int key = b[i], velocity = count > 1 ? b[i + 1] : 0;
      i += count;
      // A note-on with velocity 0 means a note-off, so it has to fall through to the branch below.
      if (kind == 0x90 && velocity > 0) {
        // Counts strikes rather than noting a key as down: a key struck twice has to be let go
        // twice.
        ++held[channel * 128 + key];
        // Channels are counted from 0 here, so 9 is the tenth, which General MIDI keeps for drums.
        if (channel == 9)
          m.drumNote = true;
        else
          m.melodicChannels.insert(channel);
        if (channel == 0) m.firstChannelKeys.push_back(key);
      } else if (kind == 0x80 || kind == 0x90) {
        // Letting go of a key that is not held changes nothing, so a stray note-off cannot hide a
        // note that hangs.
        if (held[channel * 128 + key] > 0) --held[channel * 128 + key];
      }
    }
    if (!ended) return Broken<Midi>("track without End of Track");
    for (const auto& [note, count] : held) m.hangingNotes += count;
    // The tick is now that of End of Track, so a rest after the last note counts towards the
    // song's length.
    m.endTick = std::max(m.endTick, tick);
    at = end;
  }
  if (at != b.size()) return Broken<Midi>("bytes after the last track");
  return m;
}

// ----------------------------------------------------------- the file table

struct TuneCase {
  const char* name;
  double minBpm, maxBpm;  // the pace its name promises
};

const TuneCase kTunes[] = {
    {"slow1.mid", 78, 96},    {"slow2.mid", 78, 96},    {"slow3.mid", 78, 96},
    {"slow4.mid", 78, 96},    {"med1.mid", 100, 128},   {"med2.mid", 100, 128},
    {"med3.mid", 100, 128},   {"med4.mid", 100, 128},   {"fast1.mid", 130, 158},
    {"fast2.mid", 130, 158},  {"fast3.mid", 130, 158},  {"fast4.mid", 130, 158},
    {"vfast1.mid", 160, 185}, {"vfast2.mid", 160, 185}, {"vfast3.mid", 160, 185},
    {"vfast4.mid", 160, 185},
};

struct EffectCase {
  const char* name;
  double minSeconds, maxSeconds;
  // The gulp peaks well over the music's average level (about -23 dBFS) and
  // low enough to leave the music room on top of it; so does the explosion's
  // short crack.
  double minPeakDb, maxPeakDb;
};

const EffectCase kEffects[] = {
    {"gulp.wav", 0.20, 0.35, -12.0, -8.0},
    {"explosion.wav", 0.60, 1.00, -8.0, -1.0},
};

class EffectFile : public ::testing::TestWithParam<EffectCase> {};

TEST_P(EffectFile, IsSixteenBitPcmOfTheRightLengthAndLevel) {
  const EffectCase& c = GetParam();
  const Wav w = ParseWav(ReadAll(kSoundDir + c.name));
  // Stops here, since after a failed parse there are no samples and no rate to measure with.
  ASSERT_EQ(w.error, "");
  EXPECT_EQ(w.format, 1u) << "PCM";
  EXPECT_EQ(w.bits, 16u);
  EXPECT_EQ(w.channels, 1u);
  EXPECT_TRUE(w.rate == 22050 || w.rate == 44100) << w.rate;
  EXPECT_GE(w.Seconds(), c.minSeconds);
  EXPECT_LE(w.Seconds(), c.maxSeconds);
  const Levels l = Measure(w.samples, 1, static_cast<int>(w.rate));
  EXPECT_GE(l.peakDb, c.minPeakDb);
  EXPECT_LE(l.peakDb, c.maxPeakDb);
  EXPECT_GE(l.rmsDb, l.peakDb - 30.0) << "a click, all but silent after it";
  EXPECT_LT(l.firstSound, 0.02) << "starts at once";
}

INSTANTIATE_TEST_SUITE_P(Sounds, EffectFile, ::testing::ValuesIn(kEffects), [](const auto& info) {
  // Test names may not contain a dot. Four letters, "gulp" and "expl", are enough to tell the
  // effects apart, and a further effect must differ from them there.
  return std::string(info.param.name).substr(0, 4);
});

class TuneFile : public ::testing::TestWithParam<TuneCase> {};

TEST_P(TuneFile, IsAFormatOneSongWithDrumsLastingOneToTwoMinutes) {
  const TuneCase& c = GetParam();
  const Midi m = ParseMidi(ReadAll(kSoundDir + c.name));
  ASSERT_EQ(m.error, "");
  EXPECT_EQ(m.format, 1u);
  EXPECT_GE(m.tracks, 2u);
  EXPECT_TRUE(m.drumNote) << "no note on the drum channel";
  EXPECT_GE(m.melodicChannels.size(), 3u) << "melody, bass and harmony";
  EXPECT_EQ(m.hangingNotes, 0);
  EXPECT_GE(m.FirstBpm(), c.minBpm);
  EXPECT_LE(m.FirstBpm(), c.maxBpm);
  EXPECT_GE(m.Seconds(), 60.0);
  EXPECT_LE(m.Seconds(), 120.0);
}

INSTANTIATE_TEST_SUITE_P(Sounds, TuneFile, ::testing::ValuesIn(kTunes), [](const auto& info) {
  std::string name = info.param.name;
  return name.substr(0, name.find('.'));
});

TEST(TuneFiles, NoTwoMelodiesAreTheSame) {
  std::map<std::vector<int>, std::string> seen;
  for (const TuneCase& c : kTunes) {
    const Midi m = ParseMidi(ReadAll(kSoundDir + c.name));
    // Two tunes without a note on the first channel would count as the same melody, so this is
    // caught by itself.
    ASSERT_FALSE(m.firstChannelKeys.empty()) << c.name;
    // emplace leaves an existing entry alone and points to it, so the message can name the tune
    // that had the melody first. Just the order of the keys is compared, not the rhythm.
    const auto [where, fresh] = seen.emplace(m.firstChannelKeys, c.name);
    EXPECT_TRUE(fresh) << c.name << " has the melody of " << where->second;
  }
}

// -------------------------------------------------------------- the mixer

// Records what SDL_mixer hands to the device once armed, up to a length.
class MixerCapture {
 public:
  // Needs the mixer to be open already, since the rate, format and channels are asked of it.
  explicit MixerCapture(double seconds) {
    int rate = 0, channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&rate, &format, &channels);
    rate_ = rate, channels_ = channels, format_ = format;
    // Counted in samples, not frames: half a second of stereo at 44100 Hz is 44100.
    wanted_ = static_cast<size_t>(seconds * rate) * static_cast<size_t>(channels);
    // Room is made before the hook is set, so the audio thread never has to reallocate while it
    // appends.
    samples_.reserve(wanted_);
    Mix_SetPostMix(&MixerCapture::Take, this);
  }
  // The hook holds a pointer to this object, so it must be gone before the members are.
  ~MixerCapture() { Mix_SetPostMix(nullptr, nullptr); }

  void Arm() { armed_ = true; }
  // Waits until the wanted length is in; false if the mixer never gets there.
  bool WaitFull() const {
    // Gives up after 20000 waits of a millisecond, so a mixer that stalls fails the test in about
    // twenty seconds.
    for (int i = 0; i < 20000 && !full_; ++i) SDL_Delay(1);
    return full_;
  }
  // Meant to be read once WaitFull has given true: from then on Take leaves samples_ alone, so no
  // lock is needed.
  Levels Measured() const { return Measure(samples_, channels_, rate_); }
  int Rate() const { return rate_; }
  Uint16 Format() const { return format_; }

 private:
  // Runs on SDL's audio thread, and as a plain callback it gets its object through self. It reads
  // the stream as 16-bit samples, which is why Render checks the format.
  static void Take(void* self, Uint8* stream, int bytes) {
    auto* c = static_cast<MixerCapture*>(self);
    if (!c->armed_ || c->full_) return;
    const auto* s = reinterpret_cast<const int16_t*>(stream);
    for (int i = 0; i < bytes / 2 && c->samples_.size() < c->wanted_; ++i)
      c->samples_.push_back(s[i]);
    // Set after the last sample is stored, so whoever sees it true also sees the complete data.
    if (c->samples_.size() >= c->wanted_) c->full_ = true;
  }

  int rate_ = 0, channels_ = 0;
  Uint16 format_ = 0;
  size_t wanted_ = 0;
  std::vector<int16_t> samples_;
  std::atomic<bool> armed_{false}, full_{false};
};

// The one device SDL_mixer opened.
SDL_AudioDeviceID MixerDevice() {
  // Ids that are not open report as stopped, so the first that does not is the mixer's. Device ids
  // start at 1, which leaves 0 free to mean that none was found.
  for (SDL_AudioDeviceID id = 1; id < 64; ++id)
    if (SDL_GetAudioDeviceStatus(id) != SDL_AUDIO_STOPPED) return id;
  return 0;
}

class DiskAudio : public ::testing::Test {
 protected:
  void SetUp() override {
    // One file per process: ctest runs several tests side by side.
    raw_ = ::testing::TempDir() + "vortlebee-sound-test-" + std::to_string(getpid()) + ".raw";
    // Has to happen before an SdlAudio is made, as SDL looks at these when it opens the device.
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", raw_.c_str(), 1);
    setenv("SDL_DISKAUDIODELAY", "1", 1);  // about twenty times faster than real time
  }
  void TearDown() override {
    std::remove(raw_.c_str());
    unsetenv("SDL_AUDIODRIVER");
    unsetenv("SDL_DISKAUDIOFILE");
    unsetenv("SDL_DISKAUDIODELAY");
  }

  // Starts sounds on a paused device, then lets it run and measures the first
  // `seconds` of what the mixer makes.
  std::optional<Levels> Render(const std::function<void(platform::SdlAudio&)>& start,
                               double seconds) {
    std::optional<Levels> result;
    {
      // The inner block closes the device before Render returns, so the raw file is finished when
      // DiskFile reads it. The capture is declared later and so goes first, unhooking itself while
      // the mixer is still open.
      platform::SdlAudio audio;
      EXPECT_TRUE(audio.IsOpen());
      if (!audio.IsOpen()) return result;
      const SDL_AudioDeviceID device = MixerDevice();
      EXPECT_NE(device, 0u);
      MixerCapture capture(seconds);
      EXPECT_EQ(capture.Format(), AUDIO_S16SYS);
      // With the device held, nothing is mixed between two calls in start, so what they start
      // begins at the same sample.
      SDL_PauseAudioDevice(device, 1);
      start(audio);
      audio.WaitForMusic();
      // Armed while the device still stands, so the capture begins with the very first buffer
      // mixed afterwards.
      capture.Arm();
      SDL_PauseAudioDevice(device, 0);
      EXPECT_TRUE(capture.WaitFull());
      result = capture.Measured();
    }
    return result;
  }

  // What the disk driver wrote, as 16-bit samples.
  std::vector<int16_t> DiskFile() const {
    const std::vector<uint8_t> bytes = ReadAll(raw_);
    std::vector<int16_t> s(bytes.size() / 2);
    for (size_t i = 0; i < s.size(); ++i) s[i] = static_cast<int16_t>(Le(bytes, 2 * i, 2));
    return s;
  }

  // Levels of the first `seconds` the device got from the first sound on:
  // before it the paused device wrote silence.
  Levels Heard(const std::function<void(platform::SdlAudio&)>& start, double seconds) {
    // A little more, since the last buffer mixed may not reach the file.
    if (!Render(start, seconds + 0.1).has_value()) return {};
    const std::vector<int16_t> s = DiskFile();
    const auto first = std::find_if(s.begin(), s.end(), [](int16_t v) { return v != 0; });
    // Rounds down to a whole stereo frame, so the left channel stays first even if the right one
    // sounds first: index 7 becomes 6.
    const size_t from = static_cast<size_t>(first - s.begin()) / 2 * 2;
    const size_t count = static_cast<size_t>(seconds * 44100) * 2;
    EXPECT_GE(s.size(), from + count) << "the device got too little";
    // The EXPECT does not stop the function, and going on would read past the end. A file of
    // nothing but zeros ends here as well, since from is then its full length.
    if (s.size() < from + count) return {};
    return Measure(
        {s.begin() + static_cast<long>(from), s.begin() + static_cast<long>(from + count)}, 2,
        44100);
  }

  std::string raw_;
};

struct MixerCase {
  std::string name;
  // Chooses between PlayWave and PlayMusic.
  bool wave;
};

class EveryFileThroughTheMixer : public DiskAudio,
                                 public ::testing::WithParamInterface<MixerCase> {};

TEST_P(EveryFileThroughTheMixer, Sounds) {
  const MixerCase& c = GetParam();
  const std::string path = kSoundDir + c.name;
  if (c.wave) {
    const Wav w = ParseWav(ReadAll(path));
    ASSERT_EQ(w.error, "");
    const Levels file = Measure(w.samples, 1, static_cast<int>(w.rate));
    // 1.2 seconds is longer than the longest effect allowed, so its end always falls inside the
    // capture.
    const auto mixed = Render([&](platform::SdlAudio& a) { a.PlayWave(path); }, 1.2);
    ASSERT_TRUE(mixed.has_value());
    // The file itself, not the beep that stands in for a missing one.
    EXPECT_NEAR(mixed->lastSound, file.lastSound, 0.02);
    // A close peak shows that the effect is played at its own level, neither turned down nor
    // boosted.
    EXPECT_NEAR(mixed->peakDb, file.peakDb, 1.0);
  } else {
    const auto mixed = Render([&](platform::SdlAudio& a) { a.PlayMusic(path); }, 2.0);
    ASSERT_TRUE(mixed.has_value());
    EXPECT_LT(mixed->firstSound, 0.1) << "the tune starts at once";
    EXPECT_GT(mixed->rmsDb, -45.0);
    EXPECT_LT(mixed->peakDb, -1.0) << "too close to clipping";
  }
  // The capture sits before the device; this looks at what really got there.
  const Levels disk = Measure(DiskFile(), 2, 44100);
  EXPECT_GE(disk.firstSound, 0.0) << "the device got only silence";
}

std::vector<MixerCase> AllFiles() {
  std::vector<MixerCase> cases;
  for (const EffectCase& e : kEffects) cases.push_back({e.name, true});
  for (const TuneCase& t : kTunes) cases.push_back({t.name, false});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Sounds, EveryFileThroughTheMixer, ::testing::ValuesIn(AllFiles()),
                         [](const auto& info) {
                           std::string name = info.param.name;
                           return name.substr(0, name.find('.'));
                         });

TEST_F(DiskAudio, ANewEffectCutsOffTheOneStillPlaying) {
  const auto mixed = Render(
      [](platform::SdlAudio& a) {
        a.PlayWave(kSoundDir + "explosion.wav");
        a.PlayWave(kSoundDir + "gulp.wav");
      },
      1.2);
  ASSERT_TRUE(mixed.has_value());
  const Wav gulp = ParseWav(ReadAll(kSoundDir + "gulp.wav"));
  // The explosion lasts at least 0.60 seconds and the gulp at most 0.35. The sound can end where
  // the gulp does only if the explosion was cut off.
  EXPECT_NEAR(mixed->lastSound, Measure(gulp.samples, 1, 44100).lastSound, 0.02);
}

TEST_F(DiskAudio, AWaveThatCannotBeLoadedBeeps) {
  // (SDL_mixer decodes any format it knows as an effect, MIDI included, so
  // only a missing file, a directory or junk fails to load.)
  const std::string junk = ::testing::TempDir() + "vortlebee-junk.wav";
  std::ofstream(junk) << "not a sound at all";
  // A file that is not there, a folder, and a file that is no sound: three ways for loading to
  // fail, each answered by the same beep.
  for (const std::string& path : {kSoundDir + "no-such-sound.wav", kSoundDir, junk}) {
    const auto mixed = Render([&](platform::SdlAudio& a) { a.PlayWave(path); }, 0.5);
    ASSERT_TRUE(mixed.has_value());
    EXPECT_NEAR(mixed->lastSound - mixed->firstSound, 0.12, 0.015) << path;
    // Half the sign changes per second is the pitch; a beep of 880 Hz changes sign about 1760
    // times a second.
    EXPECT_NEAR(mixed->crossingsPerSecond / 2.0, 880.0, 30.0) << path;
  }
  std::remove(junk.c_str());
}

TEST_F(DiskAudio, MusicThatCannotBeLoadedPlaysNothing) {
  for (const std::string& path : {kSoundDir + "no-such-tune.mid", kSoundDir + "gulp.wav.mid"}) {
    const auto mixed = Render([&](platform::SdlAudio& a) { a.PlayMusic(path); }, 0.5);
    ASSERT_TRUE(mixed.has_value());
    // A time of -1 means that nothing rose above the silence level, so no beep stands in for
    // missing music.
    EXPECT_LT(mixed->firstSound, 0.0) << path;
  }
}

struct StopCase {
  const char* label;
  const char* stop;  // path text given to StopMusic after PlayMusic of slow1.mid
  bool silences;
};

class StopMusic : public DiskAudio, public ::testing::WithParamInterface<StopCase> {};

TEST_P(StopMusic, StopsOnlyTheMusicStartedWithTheSamePathText) {
  const StopCase& c = GetParam();
  const auto mixed = Render(
      [&](platform::SdlAudio& a) {
        a.PlayMusic(kSoundDir + "slow1.mid");
        // The tune has to be under way before it is stopped, or silence would prove nothing about
        // StopMusic.
        a.WaitForMusic();
        a.StopMusic(c.stop);
      },
      0.5);
  ASSERT_TRUE(mixed.has_value());
  EXPECT_EQ(mixed->firstSound < 0.0, c.silences);
}

// Kept at file scope because the cases below store c_str() pointers, which must last until the
// tests run.
const std::string kSlow1 = kSoundDir + "slow1.mid";
// Leads to the same file as kSlow1 with a "./" in the path. The music must play on, since the text
// is compared and not the file.
const std::string kSlow1Again = std::string(VORTLEBEE_SOURCE_DIR) + "/assets/./sounds/slow1.mid";
const std::string kMed1 = kSoundDir + "med1.mid";

INSTANTIATE_TEST_SUITE_P(
    Sounds, StopMusic,
    ::testing::Values(StopCase{"SamePath", kSlow1.c_str(), true},
                      StopCase{"SameFileOtherText", kSlow1Again.c_str(), false},
                      StopCase{"OtherTune", kMed1.c_str(), false}, StopCase{"Empty", "", false}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(DiskAudio, PlayMusicReplacesTheTunePlaying) {
  // med1 then a missing tune: the missing one stops med1 and plays nothing.
  const auto mixed = Render(
      [&](platform::SdlAudio& a) {
        a.PlayMusic(kMed1);
        // Makes sure that med1 is in place before the missing tune is asked for, so that there is
        // something to replace.
        a.WaitForMusic();
        a.PlayMusic(kSoundDir + "no-such-tune.mid");
      },
      0.5);
  ASSERT_TRUE(mixed.has_value());
  EXPECT_LT(mixed->firstSound, 0.0);
}

// The levels a player hears: the music as loud as other programs (about
// -23 dBFS RMS), the gulp well over it, and nothing near clipping. med4 has
// the highest peaks of the tunes; its first twenty seconds hold the quiet
// intro and most of the first verse.
TEST_F(DiskAudio, MusicAndEffectsPlayAtAComfortableLoudness) {
  const Levels music =
      Heard([](platform::SdlAudio& a) { a.PlayMusic(kSoundDir + "med4.mid"); }, 20);
  // Allows four decibels either side of -23.
  EXPECT_GE(music.rmsDb, -27.0);
  EXPECT_LE(music.rmsDb, -19.0);
  EXPECT_LE(music.peakDb, -1.0);
  EXPECT_EQ(music.clipped, 0);
  for (const EffectCase& e : kEffects) {
    // Each effect is measured over the longest length its table entry allows, since longer silence
    // behind it would lower the RMS.
    const Levels effect =
        Heard([&](platform::SdlAudio& a) { a.PlayWave(kSoundDir + e.name); }, e.maxSeconds);
    EXPECT_LE(effect.peakDb, -1.0) << e.name;
    EXPECT_EQ(effect.clipped, 0) << e.name;
    if (std::string(e.name) == "gulp.wav") {
      // With the music at -23 dB RMS, the gulp has to peak at -13 or higher. The explosion is not
      // held to this.
      EXPECT_GE(effect.peakDb, music.rmsDb + 10.0) << "the gulp is lost in the music";
    }
  }
}

struct NoDeviceCase {
  const char* label;
  const char* driver;
  const char* diskFile;  // for the disk driver; a path it cannot write
};

class SdlAudioWithoutDevice : public ::testing::TestWithParam<NoDeviceCase> {
 protected:
  // Runs even when an assertion has ended the test early, so a broken driver name does not leak
  // into the next one.
  void TearDown() override {
    unsetenv("SDL_AUDIODRIVER");
    unsetenv("SDL_DISKAUDIOFILE");
  }
};

TEST_P(SdlAudioWithoutDevice, EveryCallIsASilentNoOp) {
  setenv("SDL_AUDIODRIVER", GetParam().driver, 1);
  // The unknown driver fails before a file matters; the disk driver fails because the folder of
  // its file does not exist.
  setenv("SDL_DISKAUDIOFILE", GetParam().diskFile, 1);
  platform::SdlAudio audio;
  EXPECT_FALSE(audio.IsOpen());
  audio.PlayWave(kSoundDir + "gulp.wav");
  // A missing wave would beep on an open device, so that path has to stay quiet here too.
  audio.PlayWave(kSoundDir + "no-such-sound.wav");
  audio.PlayMusic(kSlow1);
  audio.PlayMusic(kSoundDir + "no-such-tune.mid");
  audio.StopMusic(kSlow1);
  audio.WaitForMusic();
  // Nothing is open, and no call tried again.
  EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
  int rate = 0, channels = 0;
  Uint16 format = 0;
  // Mix_QuerySpec returns how many times the mixer has been opened, so 0 means that it is closed.
  EXPECT_EQ(Mix_QuerySpec(&rate, &format, &channels), 0);
}

INSTANTIATE_TEST_SUITE_P(Sounds, SdlAudioWithoutDevice,
                         ::testing::Values(NoDeviceCase{"UnknownDriver", "no-such-driver", ""},
                                           NoDeviceCase{"DeviceWillNotOpen", "disk",
                                                        "/no-such-dir/sound.raw"}),
                         [](const auto& info) { return std::string(info.param.label); });

}  // namespace
