// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "menu/MenuForm.h"

#include <algorithm>
#include <optional>

#include "menu/Storage.h"
#include "platform/WholeNumber.h"

namespace game {

// Keeps the shared Settings in step with the menu's option buttons and derives the multiplier from
// them. Form_Load restores scores and choices from the settings file, and Form_Activate takes the
// choices back from the view. A click goes through OptionClick to CalculateMult, which also
// refreshes the high score. Start saves the choices and swaps windows, for which SetWindows must
// have been called. The three references are kept, so their objects must outlive this form.
frmIntro::frmIntro(Settings& settings, platform::Platform& os, MenuView& view)
    : settings_(settings), os_(os), view_(view) {}

std::string frmIntro::SettingsFile() const {
  return SettingsFileIn(os_.settingsFolder);
}

// Returns a reference into settings_, so an assignment to the result changes the shared record.
// Control leaves the switch and is served by the last return.
int32_t& frmIntro::FieldOf(OptionGroup group) {
  switch (group) {
    case OptionGroup::GameType:
      return settings_.gameType;
    case OptionGroup::Speed:
      return settings_.speed;
    case OptionGroup::Size:
      return settings_.arenaSize;
    case OptionGroup::Difficulty:
      return settings_.difficulty;
    case OptionGroup::Control:
      break;
  }
  return settings_.controlStyle;
}

// A missing key, or text that is no whole number, gives the fallback. The fallback is parsed on
// each call, even when unused, so it must itself be a whole number.
void frmIntro::LoadChoice(OptionGroup group, const char* key, const char* fallback) {
  std::string value = ReadIni(kSection, key, SettingsFile());
  if (value.empty()) value = fallback;
  const int32_t index =
      num::WholeNumber<int32_t>(value).value_or(*num::WholeNumber<int32_t>(fallback));
  if (view_.Select(group, index)) OptionClick(group, static_cast<int16_t>(index));
  // Stored here too because OptionClick runs only when the selection changed; a button that was
  // already selected would otherwise leave the field unset.
  FieldOf(group) = index;
}

void frmIntro::Form_Load() {
  const std::string file = SettingsFile();
  for (int n = 0; n < kGameTypeCount; ++n) {
    const std::string key = std::to_string(n);
    std::string text = LoadScore(file, key, key + "L");
    if (text.empty()) text = "0";
    // A hand-edited file can spell a score below zero; no game ends that way.
    settings_.highScores[static_cast<size_t>(n)] =
        std::max(0, num::WholeNumber<int32_t>(text).value_or(0));
  }
  // The scores are read before the choices, since LoadChoice can reach ShowHighScore through
  // OptionClick.
  LoadChoice(OptionGroup::Difficulty, "DIF", "1");
  LoadChoice(OptionGroup::Speed, "SPEED", "1");
  LoadChoice(OptionGroup::Control, "CONTROL", "1");
  LoadChoice(OptionGroup::Size, "SIZE", "1");
  LoadChoice(OptionGroup::GameType, "GAMETYPE", "0");
  settings_.soundOn = LoadSoundOn(file);
}

void frmIntro::Form_Activate() {
  settings_.speed = view_.SelectedIndex(OptionGroup::Speed);
  settings_.gameType = view_.SelectedIndex(OptionGroup::GameType);
  ShowHighScore();
  settings_.difficulty = view_.SelectedIndex(OptionGroup::Difficulty);
  settings_.arenaSize = view_.SelectedIndex(OptionGroup::Size);
  settings_.controlStyle = view_.SelectedIndex(OptionGroup::Control);
  CalculateMult();
}

void frmIntro::OptionClick(OptionGroup group, int16_t index) {
  FieldOf(group) = index;
  CalculateMult();
}

void frmIntro::opGameType_Click(int16_t index) {
  OptionClick(OptionGroup::GameType, index);
}
void frmIntro::opSpeed_Click(int16_t index) {
  OptionClick(OptionGroup::Speed, index);
}
void frmIntro::opSize_Click(int16_t index) {
  OptionClick(OptionGroup::Size, index);
}
void frmIntro::opDif_Click(int16_t index) {
  OptionClick(OptionGroup::Difficulty, index);
}
void frmIntro::opControl_Click(int16_t index) {
  OptionClick(OptionGroup::Control, index);
}

void frmIntro::CalculateMult() {
  // A larger arena raises the multiplier in this mode and lowers it in the others. With difficulty
  // 2, speed 3 and size 2 the result is 2+3+2-2 = 5 here, but 2+3-2 = 3 elsewhere.
  if (settings_.gameType == kDietOfWorms)
    settings_.multiplier = settings_.difficulty + settings_.speed + settings_.arenaSize - 2;
  else
    settings_.multiplier = settings_.difficulty + settings_.speed - settings_.arenaSize;
  view_.SetMultiplierText(std::to_string(settings_.multiplier));
  ShowHighScore();
}

void frmIntro::ShowHighScore() {
  // With no button selected the type is -1, which becomes a huge size_t and fails the bound check,
  // so the old text stays.
  const auto type = static_cast<size_t>(settings_.gameType);
  if (type < settings_.highScores.size())
    view_.SetHighScoreText(std::to_string(settings_.highScores[type]));
}

void frmIntro::cmdStart_Click() {
  // Refused before anything is written. The fallback choices just pass: 1+1-1 = 1.
  if (settings_.multiplier < 1) {
    os_.dialogs.MessageBox("Settings too easy, please make the multiplier atleast equal to 1.");
    return;
  }
  // One change of the file for the five: never a mix of old and new choices.
  WriteIniKeys(kSection,
               {{"DIF", std::to_string(settings_.difficulty)},
                {"GAMETYPE", std::to_string(settings_.gameType)},
                {"SPEED", std::to_string(settings_.speed)},
                {"SIZE", std::to_string(settings_.arenaSize)},
                {"CONTROL", std::to_string(settings_.controlStyle)}},
               SettingsFile());
  // Cleared before Show, so code that runs as the arena appears already finds it false.
  settings_.gameLoaded = false;
  if (arena_ != nullptr) arena_->Show();
  if (self_ != nullptr) self_->Hide();
}

void frmIntro::cmdHelp_Click() {
  view_.ShowHelp();
}

void frmIntro::cmdAbout_Click() {
  os_.dialogs.MessageBox(AboutText(), "About", platform::MessageIcon::Information);
}

void frmIntro::cmdExit_Click() {
  view_.EndProgram();
}

void frmIntro::SwitchSound() {
  settings_.soundOn = !settings_.soundOn;
  SaveSoundOn(settings_.soundOn, SettingsFile());
}

std::string AboutText() {
  return "Vortlebee Version 1.41\r\n"
         "Programmed By Quenby\r\n"
         "Tested By Orlwin\r\n"
         "Inspired by a worm game we played on our graphing calculators\r\n"
         "Developed By Brackenhall";
}

}  // namespace game
