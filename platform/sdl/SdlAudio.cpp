#include "platform/sdl/SdlAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <dlfcn.h>

#include <algorithm>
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

namespace platform {

namespace {

constexpr int kRate = 44100;
constexpr int kChunkFrames = 1024;  // about 23 ms
constexpr int kEffectChannel = 0;
// SDL_mixer sets FluidSynth's gain to 1.2 * volume / 128, six times the
// fluidsynth program's 0.2 at full volume, where the loudest tunes clip.
// At 52 (a gain of about 0.49) the tunes' first minute measures about
// -23 dBFS RMS with peaks under -2 dBFS: the loudness of other programs, with
// room for the effects, which play at full volume, on top.
constexpr int kMusicVolume = 52;

// Sound fonts to use when SDL_SOUNDFONTS does not name one.
const char* const kSoundFonts[] = {
    "/usr/share/sounds/sf2/TimGM6mb.sf2",
    "/usr/share/sounds/sf2/FluidR3_GM.sf2",
    "/usr/share/sounds/sf2/default-GM.sf2",
};

void UseInstalledSoundFont() {
  const char* chosen = SDL_getenv("SDL_SOUNDFONTS");
  if (chosen != nullptr && *chosen != '\0') return;
  for (const char* path : kSoundFonts) {
    std::error_code error;
    if (std::filesystem::is_regular_file(path, error)) {
      Mix_SetSoundFonts(path);
      return;
    }
  }
}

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

struct SdlAudio::Impl {
  bool open = false;
  std::unordered_map<std::string, Mix_Chunk*> chunks;  // nullptr: could not be loaded
  Mix_Chunk* beep = nullptr;

  // Music. The worker owns loading and starting; the rest is shared under mutex.
  std::mutex mutex;
  std::condition_variable wake;
  std::condition_variable settled;
  std::thread worker;
  bool quitting = false;
  uint64_t requested = 0;  // counts PlayMusic and StopMusic calls that changed something
  uint64_t done = 0;       // the last request the worker has carried out
  std::string wanted;      // what the last request asks to play; empty: silence
  std::string current;     // path text of the music started last
  Mix_Music* music = nullptr;

  void Run();
};

void SdlAudio::Impl::Run() {
  std::unique_lock lock(mutex);
  for (;;) {
    wake.wait(lock, [this] { return quitting || requested != done; });
    if (quitting) return;
    const uint64_t request = requested;
    const std::string path = wanted;
    Mix_Music* old = std::exchange(music, nullptr);
    if (old != nullptr) Mix_HaltMusic();
    lock.unlock();
    if (old != nullptr) Mix_FreeMusic(old);
    Mix_Music* loaded = path.empty() ? nullptr : Mix_LoadMUS(path.c_str());
    lock.lock();
    // A later request (or shutdown) makes this one moot.
    if (loaded != nullptr && request == requested && !quitting && Mix_PlayMusic(loaded, 1) == 0)
      music = std::exchange(loaded, nullptr);
    if (loaded != nullptr) {
      lock.unlock();
      Mix_FreeMusic(loaded);
      lock.lock();
    }
    done = request;
    if (done == requested) settled.notify_all();
  }
}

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

}  // namespace

SdlAudio::SdlAudio() : impl_(std::make_unique<Impl>()) {
  QuietenAlsa();
  // SDL would turn SIGINT and SIGTERM into quit events that nobody reads, and
  // the game would no longer end on Ctrl+C, kill or a logout.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
  UseInstalledSoundFont();
  Mix_Init(MIX_INIT_MID);
  if (Mix_OpenAudio(kRate, AUDIO_S16SYS, 2, kChunkFrames) != 0) {
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return;
  }
  Mix_AllocateChannels(1);
  Mix_Volume(kEffectChannel, MIX_MAX_VOLUME);
  Mix_VolumeMusic(kMusicVolume);
  const std::vector<uint8_t> beep = BeepWav();
  impl_->beep = Mix_LoadWAV_RW(SDL_RWFromConstMem(beep.data(), static_cast<int>(beep.size())), 1);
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
  Mix_HaltChannel(-1);
  Mix_HaltMusic();
  if (impl_->music != nullptr) Mix_FreeMusic(impl_->music);
  for (auto& [path, chunk] : impl_->chunks)
    if (chunk != nullptr) Mix_FreeChunk(chunk);
  if (impl_->beep != nullptr) Mix_FreeChunk(impl_->beep);
  Mix_CloseAudio();
  Mix_Quit();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlAudio::IsOpen() const {
  return impl_->open;
}

void SdlAudio::PlayWave(const std::string& path) {
  if (!impl_->open) return;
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
    Mix_HaltMusic();  // silent now; the worker frees it
  }
  impl_->wake.notify_one();
}

void SdlAudio::WaitForMusic() {
  if (!impl_->open) return;
  std::unique_lock lock(impl_->mutex);
  impl_->settled.wait(lock, [this] { return impl_->done == impl_->requested; });
}

}  // namespace platform
