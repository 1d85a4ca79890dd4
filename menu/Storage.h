// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The settings file scores.ini: plain settings and scrambled high scores
// (the procedures of modWorm).

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace platform {
class Random;
}

namespace game {

inline constexpr const char* kSettingsFileName = "scores.ini";
inline constexpr const char* kSection = "GEN";
// The settings file in the folder the game keeps it in.
std::string SettingsFileIn(const std::string& settingsFolder);
// Each stored character's code is the digit's code times this factor; with 2
// every stored byte is still printable ASCII ('0'..'9' -> 96..114).
inline constexpr int kScrambleFactor = 2;

std::string ReadIni(const std::string& section, const std::string& key, const std::string& file);
int16_t WriteIni(const std::string& section, const std::string& key, const std::string& value,
                 const std::string& file);
// Several keys of one section, written in the given order as one change of
// the file: a program killed while saving leaves all of them or none.
int16_t WriteIniKeys(const std::string& section,
                     const std::vector<std::pair<std::string, std::string>>& values,
                     const std::string& file);
std::string EncodeScore(const std::string& text, platform::Random& random);
std::string DecodeScore(const std::string& text);
void SaveScore(const std::string& scoreText, const std::string& key, const std::string& lengthKey,
               const std::string& file, platform::Random& random);
std::string LoadScore(const std::string& file, const std::string& key,
                      const std::string& lengthKey);

// The sound switch, key "SOUND": "0" when the player switched the sound off,
// "1" when on. Absent or anything else reads as on.
bool LoadSoundOn(const std::string& file);
void SaveSoundOn(bool on, const std::string& file);

// The zoom the arena window is shown at, key "ZOOM": a whole number from 1 to
// kMaxStoredZoom. Absent or anything else reads as 0, "the default for this
// screen".
inline constexpr int kMaxStoredZoom = 16;
int LoadZoom(const std::string& file);
void SaveZoom(int zoom, const std::string& file);

}  // namespace game
