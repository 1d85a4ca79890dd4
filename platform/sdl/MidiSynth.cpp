// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/sdl/MidiSynth.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string_view>
#include <utility>

namespace platform {

namespace {

// 1.2 * 52 / 128, the gain SDL_mixer gave FluidSynth at the music volume the
// game chose (52 of 128): the tunes' first minute measures about -23 dBFS
// RMS with peaks under -2 dBFS, with room for the effects on top.
constexpr double kGain = 1.2 * 52.0 / 128.0;

// Sound fonts to use when SDL_SOUNDFONTS does not name one.
const char* const kSoundFonts[] = {
    "/usr/share/sounds/sf2/TimGM6mb.sf2",
    "/usr/share/sounds/sf2/FluidR3_GM.sf2",
    "/usr/share/sounds/sf2/default-GM.sf2",
};

// The fonts named in SDL_SOUNDFONTS (separated by ':' or ';', as SDL_mixer
// reads it), or the first installed one of ours.
std::vector<std::string> SoundFonts() {
  std::vector<std::string> fonts;
  if (const char* chosen = std::getenv("SDL_SOUNDFONTS"); chosen != nullptr) {
    std::istringstream list(chosen);
    std::string path;
    while (std::getline(list, path, ':')) {
      std::istringstream parts(path);
      for (std::string part; std::getline(parts, part, ';');)
        if (!part.empty()) fonts.push_back(part);
    }
  }
  if (!fonts.empty()) return fonts;
  for (const char* path : kSoundFonts) {
    std::error_code error;
    if (std::filesystem::is_regular_file(path, error)) return {path};
  }
  return fonts;
}

// Adds a setting's name and value to the text at `data`.
void AddSetting(void* data, const char* name, int type) {
  auto& identity = *static_cast<std::pair<fluid_settings_t*, std::string>*>(data);
  std::string value;
  if (type == FLUID_NUM_TYPE) {
    double number = 0;
    fluid_settings_getnum(identity.first, name, &number);
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", number);
    value = text;
  } else if (type == FLUID_INT_TYPE) {
    int number = 0;
    fluid_settings_getint(identity.first, name, &number);
    value = std::to_string(number);
  } else if (type == FLUID_STR_TYPE) {
    char* text = nullptr;
    if (fluid_settings_dupstr(identity.first, name, &text) == FLUID_OK && text != nullptr)
      value = text;
    fluid_free(text);
  }
  identity.second += std::string(name) + "=" + value + "\n";
}

}  // namespace

// The settings are made at once (they cost nothing), the synthesizer and
// its font only when a tune has to be rendered.
MidiSynth::MidiSynth(int rate) : rate_(rate), settings_(new_fluid_settings()) {
  if (settings_ == nullptr) return;
  fluid_settings_setnum(settings_, "synth.sample-rate", rate_);
  fluid_settings_setnum(settings_, "synth.gain", kGain);
  // Reverb and chorus stay on, as FluidSynth's defaults: without them the
  // synthesizer costs a fifth (reverb) and a tenth (chorus) less, but the
  // tunes send their instruments to the reverb, and the font's own chorus on
  // a few instruments is heard (without it some tunes lose up to 1.7 dB
  // between 250 and 500 Hz).
  // Only one thread ever calls it.
  fluid_settings_setint(settings_, "synth.threadsafe-api", 0);
  // The font's samples are read as a tune chooses its instruments, not all
  // at once: the game's peak of memory comes while a tune is rendered, and
  // is 5 to 6 MB lower so. The tunes' levels stay the same to 0.01 dB.
  fluid_settings_setint(settings_, "synth.dynamic-sample-loading", 1);
  identity_ = Describe();
}

MidiSynth::~MidiSynth() {
  DropPlayer();
  if (synth_ != nullptr) delete_fluid_synth(synth_);
  if (settings_ != nullptr) delete_fluid_settings(settings_);
}

bool MidiSynth::Ready() {
  if (tried_) return synth_ != nullptr;
  tried_ = true;
  if (settings_ == nullptr) return false;
  synth_ = new_fluid_synth(settings_);
  if (synth_ == nullptr) return false;
  int loaded = 0;
  for (const std::string& font : SoundFonts())
    if (fluid_synth_sfload(synth_, font.c_str(), 1) != FLUID_FAILED) ++loaded;
  if (loaded > 0) return true;
  delete_fluid_synth(std::exchange(synth_, nullptr));
  return false;
}

// Taken once, before the synthesizer is made: it may add to the settings.
std::string MidiSynth::Describe() const {
  std::pair<fluid_settings_t*, std::string> identity{settings_, "fluidsynth "};
  identity.second += fluid_version_str();
  identity.second += "\n";
  if (settings_ != nullptr) fluid_settings_foreach(settings_, &identity, &AddSetting);
  for (const std::string& font : SoundFonts()) {
    std::error_code error;
    const auto size = std::filesystem::file_size(font, error);
    const auto changed = std::filesystem::last_write_time(font, error);
    identity.second += "font " + font + " " + std::to_string(error ? 0 : size) + " " +
                       std::to_string(changed.time_since_epoch().count()) + "\n";
  }
  return identity.second;
}

void MidiSynth::Start(const std::vector<char>& midi) {
  DropPlayer();
  if (synth_ == nullptr || midi.empty()) return;
  // Every tune starts on the instruments and controllers of a fresh synthesizer.
  fluid_synth_system_reset(synth_);
  player_ = new_fluid_player(synth_);
  if (player_ == nullptr) return;
  if (fluid_player_add_mem(player_, midi.data(), midi.size()) != FLUID_OK ||
      fluid_player_play(player_) != FLUID_OK)
    DropPlayer();
}

bool MidiSynth::Playing() const {
  return player_ != nullptr && fluid_player_get_status(player_) == FLUID_PLAYER_PLAYING;
}

void MidiSynth::Render(int16_t* out, int frames) {
  // A tune plays once; after its end nothing more is made.
  if (!Playing()) return;
  fluid_synth_write_s16(synth_, frames, out, 0, 2, out, 1, 2);
}

std::vector<char> MidiSynth::ReadMidi(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (bytes.size() < 4 || std::string_view(bytes.data(), 4) != "MThd") return {};
  return bytes;
}

void MidiSynth::DropPlayer() {
  if (player_ == nullptr) return;
  fluid_player_stop(player_);
  delete_fluid_player(player_);
  player_ = nullptr;
}

}  // namespace platform
