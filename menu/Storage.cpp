// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "menu/Storage.h"

#include <cstddef>

#include "platform/Files.h"
#include "platform/IniFile.h"
#include "platform/Random.h"

namespace game {

std::string SettingsFileIn(const std::string& settingsFolder) {
  return platform::JoinPath(settingsFolder, kSettingsFileName);
}

namespace {

constexpr int kPadDigits = 6;
constexpr const char* kSoundKey = "SOUND";
constexpr const char* kZoomKey = "ZOOM";

// A pad digit: the whole part of a random number times 9, so never "9".
char PadDigit(platform::Random& random) {
  return static_cast<char>('0' + random.Range(9, 0));
}

bool AllDigits(const std::string& text) {
  if (text.empty()) return false;
  for (const char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

}  // namespace

std::string ReadIni(const std::string& section, const std::string& key, const std::string& file) {
  return platform::GetPrivateProfileString(section, key, file);
}

int16_t WriteIni(const std::string& section, const std::string& key, const std::string& value,
                 const std::string& file) {
  return platform::WritePrivateProfileString(section, key, value, file) ? 1 : 0;
}

int16_t WriteIniKeys(const std::string& section,
                     const std::vector<std::pair<std::string, std::string>>& values,
                     const std::string& file) {
  return platform::WritePrivateProfileStrings(section, values, file) ? 1 : 0;
}

std::string EncodeScore(const std::string& text, platform::Random& random) {
  std::string front;
  std::string back;
  for (int i = 0; i < kPadDigits; ++i) {
    front += PadDigit(random);
    back += PadDigit(random);
  }
  const std::string padded = front + text + back;
  std::string result;
  result.reserve(padded.size());
  // Only digits pass through here; their codes times the factor stay below 256.
  for (const char c : padded)
    result += static_cast<char>(static_cast<unsigned char>(c) * kScrambleFactor);
  return result;
}

std::string DecodeScore(const std::string& text) {
  std::string result;
  result.reserve(text.size());
  for (const char c : text)
    result += static_cast<char>(static_cast<unsigned char>(c) / kScrambleFactor);
  return result;
}

void SaveScore(const std::string& scoreText, const std::string& key, const std::string& lengthKey,
               const std::string& file, platform::Random& random) {
  std::string lengthText = std::to_string(scoreText.size());
  if (scoreText.size() < 10) lengthText = "0" + lengthText;
  const std::string scrambledScore = EncodeScore(scoreText, random);
  const std::string scrambledLength = EncodeScore(lengthText, random);
  // The score before its length, in one change of the file: a score whose
  // length key still held the old length would be read back cut or padded.
  WriteIniKeys(kSection, {{key, scrambledScore}, {lengthKey, scrambledLength}}, file);
}

std::string LoadScore(const std::string& file, const std::string& key,
                      const std::string& lengthKey) {
  const std::string plainLength = DecodeScore(ReadIni(kSection, lengthKey, file));
  // Characters 7 and 8, as far as the text reaches.
  const std::string countText =
      plainLength.size() > kPadDigits ? plainLength.substr(kPadDigits, 2) : std::string();
  if (!AllDigits(countText)) return {};
  const auto count = static_cast<std::size_t>(std::stoi(countText));
  const std::string plainScore = DecodeScore(ReadIni(kSection, key, file));
  if (plainScore.size() <= kPadDigits) return {};
  return plainScore.substr(kPadDigits, count);
}

bool LoadSoundOn(const std::string& file) {
  return ReadIni(kSection, kSoundKey, file) != "0";
}

void SaveSoundOn(bool on, const std::string& file) {
  WriteIni(kSection, kSoundKey, on ? "1" : "0", file);
}

int LoadZoom(const std::string& file) {
  const std::string text = ReadIni(kSection, kZoomKey, file);
  // Two digits at most: no stored zoom is larger, and no number overflows.
  if (!AllDigits(text) || text.size() > 2) return 0;
  const int zoom = std::stoi(text);
  return zoom >= 1 && zoom <= kMaxStoredZoom ? zoom : 0;
}

void SaveZoom(int zoom, const std::string& file) {
  WriteIni(kSection, kZoomKey, std::to_string(zoom), file);
}

}  // namespace game
