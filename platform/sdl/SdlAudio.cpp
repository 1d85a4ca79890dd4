// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/sdl/SdlAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <dlfcn.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <numbers>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/sdl/KeptTune.h"
#include "platform/sdl/MidiSynth.h"
#include "platform/sdl/TuneStream.h"

namespace platform {

namespace {

constexpr int kRate = 44100;
// The music is rendered 1024 frames (about 23 ms) at a time, and the mixer
// mixes twice that (about 46 ms) a buffer: a mixer's thread that wakes half
// as often costs half as much, and an effect starts at most 23 ms later.
constexpr int kChunkFrames = 1024;
constexpr int kMixerFrames = 2 * kChunkFrames;
constexpr int kEffectChannel = 0;
// The worker renders the music up to about three seconds ahead of the mixer
// (512 KB), so that only a worker kept from running that long is heard, as
// silence. It renders in bursts of about 0.19 s, a few a second, each one
// as the mixer's buffers, 1024 frames at a time: a tune ends with the buffer
// in which its last event falls, as when the mixer's thread rendered it.
constexpr int kAheadChunks = 128;
constexpr int kBurstChunks = 8;
// The worker renders another burst once the mixer has taken this much.
constexpr int kRefillFrames = (kAheadChunks - kBurstChunks) * kChunkFrames;
// Where a tune ends depends on the step it is rendered in, as well as on
// the synthesizer: a kept rendering is one of this step.
const std::string kStepText = "step " + std::to_string(kChunkFrames) + "\n";

void PutLe(std::vector<uint8_t>& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// The platform's beep: 120 ms of 880 Hz, as a little WAV file in memory.
std::vector<uint8_t> BeepWav() {
  constexpr int kFrames = kRate * 120 / 1000;
  constexpr int kRamp = kRate * 5 / 1000;
  std::vector<uint8_t> out;
  for (char c : std::string_view("RIFF")) out.push_back(static_cast<uint8_t>(c));
  PutLe(out, 36 + kFrames * 2, 4);
  for (char c : std::string_view("WAVEfmt ")) out.push_back(static_cast<uint8_t>(c));
  PutLe(out, 16, 4);
  PutLe(out, 1, 2);  // PCM
  PutLe(out, 1, 2);  // mono
  PutLe(out, kRate, 4);
  PutLe(out, kRate * 2, 4);
  PutLe(out, 2, 2);
  PutLe(out, 16, 2);
  for (char c : std::string_view("data")) out.push_back(static_cast<uint8_t>(c));
  PutLe(out, kFrames * 2, 4);
  for (int i = 0; i < kFrames; ++i) {
    const double ramp = std::min(
        {1.0, static_cast<double>(i) / kRamp, static_cast<double>(kFrames - 1 - i) / kRamp});
    const double s = 0.1 * ramp * std::sin(2.0 * std::numbers::pi * 880.0 * i / kRate);
    PutLe(out, static_cast<uint16_t>(static_cast<int16_t>(std::lround(s * 32767.0))), 2);
  }
  return out;
}

}  // namespace

// What the mixer gave when it opened: rate, sample format and channels.
struct MixerOutput {
  int rate = 0;
  Uint16 sampleFormat = 0;
  int channels = 0;
  bool operator==(const MixerOutput&) const = default;
};

struct SdlAudio::Impl {
  using Clock = std::chrono::steady_clock;
  using Lock = std::unique_lock<std::mutex>;

  Impl(std::chrono::milliseconds letGoAfter, std::string tuneFolder)
      : letGoAfter(letGoAfter), tuneFolder(std::move(tuneFolder)) {}

  const std::chrono::milliseconds letGoAfter;
  const std::string tuneFolder;
  bool open = false;  // a device could be opened at the start

  // The rest is shared under `mutex`: the game's thread plays effects, the
  // worker reads, renders and starts the tunes and lets a quiet device go.
  std::mutex mutex;
  std::condition_variable wake;
  std::condition_variable settled;
  std::thread worker;
  bool quitting = false;
  uint64_t requested = 0;  // counts PlayMusic and StopMusic calls that changed something
  uint64_t done = 0;       // the last request the worker has carried out
  std::string wanted;      // what the last request asks to play; empty: silence
  std::string current;     // path text of the music started last

  bool deviceOpen = false;
  SDL_AudioDeviceID device = 0;
  MixerOutput output;           // of the last opening: the effects are kept converted to it
  Clock::time_point lastHeard;  // when something was last heard, or the device opened
  std::unordered_map<std::string, Mix_Chunk*> chunks;  // nullptr: could not be loaded
  Mix_Chunk* beep = nullptr;
  bool musicHooked = false;  // the mixer's music stream plays `playing`
  // The tune the mixer plays: changed with both `mutex` and the device
  // locked, so the mixer's thread reads it under the device's lock and the
  // others under `mutex`.
  std::shared_ptr<TuneStream> playing;

  // The worker's alone. The synthesizer is made at the first opening, at
  // the mixer's rate then, and never replaced.
  std::unique_ptr<MidiSynth> synth;
  std::shared_ptr<TuneStream> rendering;  // the tune the worker feeds the mixer
  std::unique_ptr<KeptTune> kept;         // its file, when it has one
  int64_t fed = 0;                        // frames of it handed to `rendering`
  std::vector<int16_t> step;              // one step rendered on its way to the file
  std::vector<int16_t> refused;           // the step the disk would not take, if any

  bool OpenDevice();
  void CloseDevice();
  void Play(std::shared_ptr<TuneStream> tune);
  bool Quiet();
  void LetGoIfQuiet();
  void DropEffects();
  bool Asked() const { return quitting || requested != done; }
  void Run();
  void CarryOut(Lock& lock);
  void RenderAhead(Lock& lock);
  void Start(const std::string& path, const std::vector<char>& tune);
  void Feed(int chunks);
  void RenderToFile(int chunks);
  bool CopyFromFile();
  void Render(int chunks);
  void EndTune();
  static void PlayMusicStream(void* self, Uint8* stream, int bytes);
};

void SdlAudio::Impl::Run() {
  Lock lock(mutex);
  const auto asked = [this] { return Asked(); };
  for (;;) {
    if (quitting) return;
    if (Asked())
      CarryOut(lock);
    else if (rendering != nullptr)
      RenderAhead(lock);
    // An effect opens the device on the game's thread and wakes this one.
    else if (!deviceOpen)
      wake.wait(lock, [&] { return asked() || deviceOpen; });
    else if (!wake.wait_for(lock, letGoAfter / 3, asked))
      LetGoIfQuiet();
  }
}

// The last PlayMusic or StopMusic: the tune asked for starts once its first
// burst is rendered, so that the mixer's first buffer of it is not silence.
void SdlAudio::Impl::CarryOut(Lock& lock) {
  const uint64_t request = requested;
  const std::string path = wanted;
  lock.unlock();
  EndTune();
  if (synth != nullptr) synth->Start({});
  std::vector<char> tune;
  if (synth != nullptr && !path.empty()) tune = MidiSynth::ReadMidi(path);
  if (!tune.empty()) Start(path, tune);
  lock.lock();
  // A later request (or shutdown) makes this one moot.
  if (request != requested || quitting || (rendering != nullptr && !deviceOpen && !OpenDevice()) ||
      !musicHooked)
    EndTune();
  Play(rendering);
  if (rendering != nullptr) lastHeard = Clock::now();
  done = request;
  if (done == requested) settled.notify_all();
}

// Renders a burst when the mixer has room for one, or waits until it has:
// the mixer says so, and a real-time device has made room after the time
// its frames take to play. A tune being rendered into its file is rendered
// to its end without waiting, a burst at a time so that a new request is
// soon heard.
void SdlAudio::Impl::RenderAhead(Lock& lock) {
  const int over = rendering->Ahead() - kRefillFrames;
  if (over > 0 && (kept == nullptr || !kept->Writing())) {
    const auto played = std::chrono::milliseconds(1 + 1000LL * over / synth->Rate());
    wake.wait_for(lock, played, [this] { return Asked() || rendering->Ahead() <= kRefillFrames; });
    return;
  }
  lock.unlock();
  Feed(kBurstChunks);
  lock.lock();
}

// A tune kept on disk is read back from its file. Any other is rendered:
// into a file of its own when one can be made, else as the mixer needs it.
void SdlAudio::Impl::Start(const std::string& path, const std::vector<char>& tune) {
  kept = std::make_unique<KeptTune>(tuneFolder, std::filesystem::path(path).stem().string(), tune,
                                    synth->Identity() + kStepText);
  if (!kept->Usable()) kept.reset();
  if (kept == nullptr || !kept->Whole()) {
    if (!synth->Ready()) {
      kept.reset();
      return;
    }
    synth->Start(tune);
  }
  rendering = std::make_shared<TuneStream>(kAheadChunks * kChunkFrames, kChunkFrames);
  fed = 0;
  Feed(kBurstChunks);
}

// Up to `chunks` more steps of the tune. A file that could not be written to
// the tune's end is played as far as it goes, then the step the disk
// refused, then the rest as it renders.
void SdlAudio::Impl::Feed(int chunks) {
  if (kept != nullptr) {
    if (kept->Writing()) RenderToFile(chunks);
    if (!CopyFromFile() || fed < kept->Frames() || kept->Writing()) return;
    kept.reset();
  }
  if (!refused.empty()) {
    int16_t* space = rendering->Space();
    if (space == nullptr) return;
    std::copy(refused.begin(), refused.end(), space);
    rendering->Commit();
    refused.clear();
  }
  Render(chunks);
}

void SdlAudio::Impl::RenderToFile(int chunks) {
  step.resize(static_cast<size_t>(kChunkFrames) * 2);
  for (int i = 0; i < chunks && kept->Writing(); ++i) {
    if (!synth->Playing()) {
      kept->Finish();
      return;
    }
    synth->Render(step.data(), kChunkFrames);
    kept->Append(step.data(), kChunkFrames);
    if (!kept->Writing()) refused.swap(step);
  }
}

// Hands the mixer what the file holds, as far as there is room; at the end
// of a whole tune the stream is finished. False when the tune is over.
bool SdlAudio::Impl::CopyFromFile() {
  while (fed < kept->Frames()) {
    int16_t* space = rendering->Space();
    if (space == nullptr) return true;
    if (!kept->Read(fed, space, kChunkFrames)) break;  // the disk failed: the tune ends here
    rendering->Commit();
    fed += kChunkFrames;
  }
  if (fed < kept->Frames() || kept->Whole()) {
    EndTune();
    return false;
  }
  return true;
}

// Up to `chunks` buffers of the tune; at its end the stream is finished and
// the worker is done with it.
void SdlAudio::Impl::Render(int chunks) {
  for (int i = 0; i < chunks; ++i) {
    if (!synth->Playing()) {
      EndTune();
      return;
    }
    int16_t* space = rendering->Space();
    if (space == nullptr) return;
    synth->Render(space, kChunkFrames);
    rendering->Commit();
  }
}

// The worker is done with the tune it fed: the mixer plays the rest of what
// it was given.
void SdlAudio::Impl::EndTune() {
  if (rendering != nullptr) rendering->Finish();
  rendering.reset();
  kept.reset();
  refused.clear();
}

// The mixer's music stream, which holds silence until written over. A
// mixer faster than real time (SDL's disk driver) would outrun a worker that
// only counted on time, so it wakes the worker when there is room for a burst.
void SdlAudio::Impl::PlayMusicStream(void* self, Uint8* stream, int bytes) {
  auto* impl = static_cast<Impl*>(self);
  TuneStream* tune = impl->playing.get();
  if (tune == nullptr) return;
  const bool full = tune->Ahead() > kRefillFrames;
  tune->Read(reinterpret_cast<int16_t*>(stream), bytes / 4);
  // Without the mutex: a call the worker misses waking it is made up for by
  // its own timing.
  if (full && tune->Ahead() <= kRefillFrames) impl->wake.notify_one();
}

// Hands the mixer another tune (or none); `mutex` is held.
void SdlAudio::Impl::Play(std::shared_ptr<TuneStream> tune) {
  SDL_LockAudioDevice(device);
  playing.swap(tune);
  SDL_UnlockAudioDevice(device);
}  // the old tune is let go here, outside the device's lock

namespace {

// ALSA writes its complaints straight to the terminal when a machine has no
// sound card; SDL falls back to it. The game stays silent instead, so the
// library's messages are turned off before SDL loads it (the library is
// shared, so SDL's later load finds the same handler in place).
extern "C" void IgnoreAlsaMessage(const char*, int, const char*, int, const char*, ...) {}

void QuietenAlsa() {
  void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_GLOBAL);
  if (alsa == nullptr) return;
  using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
  using SetHandler = int (*)(Handler);
  if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler")))
    set(&IgnoreAlsaMessage);
}

// The device SDL_mixer opened (its number is not told): the only one open,
// as SDL's audio is started and stopped with the one SdlAudio.
SDL_AudioDeviceID MixerDevice() {
  constexpr SDL_AudioDeviceID kMostDevices = 64;
  for (SDL_AudioDeviceID id = 1; id < kMostDevices; ++id)
    if (SDL_GetAudioDeviceStatus(id) != SDL_AUDIO_STOPPED) return id;
  return 0;
}

}  // namespace

bool SdlAudio::Impl::OpenDevice() {
  if (Mix_OpenAudio(kRate, AUDIO_S16SYS, 2, kMixerFrames) != 0) return false;
  Mix_AllocateChannels(1);
  Mix_Volume(kEffectChannel, MIX_MAX_VOLUME);
  MixerOutput now;
  Mix_QuerySpec(&now.rate, &now.sampleFormat, &now.channels);
  device = MixerDevice();
  deviceOpen = true;
  lastHeard = Clock::now();
  const bool first = output == MixerOutput{};
  if (now != output) {
    // Another device may take another format (say, the player's headset).
    DropEffects();
    output = now;
    const std::vector<uint8_t> wav = BeepWav();
    beep = Mix_LoadWAV_RW(SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size())), 1);
  }
  // The synthesizer writes 16-bit stereo frames straight into the mixer's
  // stream, at the rate it was made for; a device that will not take those
  // plays no music.
  const bool takesMusic = now.sampleFormat == AUDIO_S16SYS && now.channels == 2 && device != 0;
  if (first && takesMusic) synth = std::make_unique<MidiSynth>(now.rate);
  musicHooked = synth != nullptr && takesMusic && now.rate == synth->Rate();
  if (musicHooked) Mix_HookMusic(&Impl::PlayMusicStream, this);
  return true;
}

void SdlAudio::Impl::CloseDevice() {
  Mix_HaltChannel(-1);
  Mix_HookMusic(nullptr, nullptr);
  Mix_CloseAudio();
  deviceOpen = false;
  musicHooked = false;
  device = 0;
  playing.reset();
}

// Nothing sounds: no effect on its channel, no tune that has not ended.
bool SdlAudio::Impl::Quiet() {
  return Mix_Playing(-1) == 0 && (playing == nullptr || playing->Ended());
}

void SdlAudio::Impl::LetGoIfQuiet() {
  if (!Quiet())
    lastHeard = Clock::now();
  else if (Clock::now() - lastHeard >= letGoAfter)
    CloseDevice();
}

void SdlAudio::Impl::DropEffects() {
  for (auto& [path, chunk] : chunks)
    if (chunk != nullptr) Mix_FreeChunk(chunk);
  chunks.clear();
  if (beep != nullptr) Mix_FreeChunk(std::exchange(beep, nullptr));
}

SdlAudio::SdlAudio(std::chrono::milliseconds letGoAfter, std::string tuneFolder)
    : impl_(std::make_unique<Impl>(letGoAfter, std::move(tuneFolder))) {
  QuietenAlsa();
  // SDL would turn SIGINT and SIGTERM into quit events that nobody reads, and
  // the game would no longer end on Ctrl+C, kill or a logout.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
  bool opened = false;
  {
    std::lock_guard lock(impl_->mutex);
    opened = impl_->OpenDevice();
  }
  if (!opened) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return;
  }
  impl_->open = true;
  impl_->worker = std::thread([impl = impl_.get()] { impl->Run(); });
}

SdlAudio::~SdlAudio() {
  if (!impl_->open) return;
  {
    std::lock_guard lock(impl_->mutex);
    impl_->quitting = true;
  }
  impl_->wake.notify_all();
  impl_->worker.join();
  if (impl_->deviceOpen) Mix_HaltChannel(-1);
  impl_->DropEffects();
  if (impl_->deviceOpen) impl_->CloseDevice();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlAudio::IsOpen() const {
  return impl_->open;
}

uint32_t SdlAudio::Device() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->device;
}

void SdlAudio::PlayWave(const std::string& path) {
  if (!impl_->open) return;
  std::lock_guard lock(impl_->mutex);
  if (!impl_->deviceOpen) {
    if (!impl_->OpenDevice()) return;
    impl_->wake.notify_one();  // to let it go again
  }
  impl_->lastHeard = Impl::Clock::now();
  auto found = impl_->chunks.find(path);
  if (found == impl_->chunks.end())
    found = impl_->chunks.emplace(path, Mix_LoadWAV(path.c_str())).first;
  Mix_Chunk* chunk = found->second != nullptr ? found->second : impl_->beep;
  if (chunk != nullptr) Mix_PlayChannel(kEffectChannel, chunk, 0);
}

void SdlAudio::PlayMusic(const std::string& path) {
  if (!impl_->open) return;
  {
    std::lock_guard lock(impl_->mutex);
    impl_->current = path;
    impl_->wanted = path;
    ++impl_->requested;
  }
  impl_->wake.notify_one();
}

void SdlAudio::StopMusic(const std::string& path) {
  if (!impl_->open) return;
  {
    std::lock_guard lock(impl_->mutex);
    if (path != impl_->current) return;
    impl_->current.clear();
    impl_->wanted.clear();
    ++impl_->requested;
    impl_->Play(nullptr);  // silent now
  }
  impl_->wake.notify_one();
}

void SdlAudio::WaitForMusic() {
  if (!impl_->open) return;
  std::unique_lock lock(impl_->mutex);
  impl_->settled.wait(lock, [this] { return impl_->done == impl_->requested; });
}

}  // namespace platform
