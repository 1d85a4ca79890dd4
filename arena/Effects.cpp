// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The arena's effects: the window shake, sound effects and music.

#include "arena/ArenaForm.h"
// The sound switch is remembered in scores.ini through the menu's storage,
// the one place that writes that file.
#include "menu/Storage.h"
#include "platform/Files.h"

namespace game {

namespace {
constexpr double kShakeTwips = 50;
constexpr int32_t kShakeMoves = 5;
// Room for the short form of a path, as the file system is asked for it.
constexpr size_t kShortPathRoom = 164;
}  // namespace

void frmWorm::Shake() {
  if (st_.shakeCount == 1) PlayWave("explosion");
  platform::WindowGeometry& g = window_.Geometry();
  const double move = st_.shakeCount % 2 == 0 ? kShakeTwips : -kShakeTwips;
  g.SetTop(g.Top() + move);
  g.SetLeft(g.Left() + move);
  st_.shakeCount += 1;
  if (st_.shakeCount == kShakeMoves + 1) st_.shakeCount = 0;
}

void frmWorm::SetMidi() {
  const char* prefix = settings_.speed == 1   ? "slow"
                       : settings_.speed == 2 ? "med"
                       : settings_.speed == 3 ? "fast"
                                              : "vfast";
  st_.midiName = prefix + std::to_string(st_.midiNumber);
}

void frmWorm::PlayWave(const std::string& name) {
  if (!settings_.soundOn) return;
  os_.audio.PlayWave(platform::JoinPath(os_.dataFolder, name + ".wav"));
}

// With the sound off the music is silent but the game keeps track of which
// tune it has started, so that switching the sound on plays the right one.
void frmWorm::PlayMidi(const std::string& name) {
  tuneInPlay_ = name;
  if (settings_.soundOn) SendMusic(name, true);
}

void frmWorm::StopMidi(const std::string& name) {
  if (name == tuneInPlay_) tuneInPlay_.clear();
  if (settings_.soundOn) SendMusic(name, false);
}

void frmWorm::SendMusic(const std::string& name, bool play) {
  const std::string path = platform::JoinPath(ShortPath(os_.dataFolder), name + ".mid");
  if (path.empty()) return;
  if (play)
    os_.audio.PlayMusic(path);
  else
    os_.audio.StopMusic(path);
}

void frmWorm::SwitchSound() {
  if (settings_.soundOn && !tuneInPlay_.empty()) SendMusic(tuneInPlay_, false);
  settings_.soundOn = !settings_.soundOn;
  if (settings_.soundOn && !tuneInPlay_.empty()) SendMusic(tuneInPlay_, true);
  if (savesToFile_) SaveSoundOn(settings_.soundOn, SettingsFileIn(os_.settingsFolder));
}

// Paths have no short form here: the path itself stands for it when it exists.
// One longer than the room the short form is given holds no path at all.
std::string frmWorm::ShortPath(const std::string& path) const {
  const std::string shortForm = platform::ShortPathOf(path);
  return shortForm.size() > kShortPathRoom ? std::string() : shortForm;
}

}  // namespace game
