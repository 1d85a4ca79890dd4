// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The menu window frmIntro: the player's choices, the multiplier, and Start.
// The window itself (menu/qt) shows what this form decides.

#include <cstdint>
#include <string>

#include "menu/Settings.h"
#include "platform/Forms.h"
#include "platform/Platform.h"

namespace game {

enum class OptionGroup { GameType, Speed, Size, Difficulty, Control };

// What the form needs of its window.
class MenuView {
 public:
  virtual ~MenuView() = default;
  // The index of the selected button of a group, -1 when none is.
  virtual int SelectedIndex(OptionGroup group) const = 0;
  // Selects a button; an index with no button selects nothing. True when the
  // selection changed (as for a click, the group's Click handler then runs).
  virtual bool Select(OptionGroup group, int index) = 0;
  virtual void SetMultiplierText(const std::string& text) = 0;
  virtual void SetHighScoreText(const std::string& text) = 0;
  virtual void ShowHelp() = 0;
  virtual void EndProgram() = 0;
};

class frmIntro : public platform::FormEvents {
 public:
  frmIntro(Settings& settings, platform::Platform& os, MenuView& view);

  void SetWindows(platform::FormWindow* self, platform::FormWindow* arena) {
    self_ = self;
    arena_ = arena;
  }

  void Form_Load() override;
  void Form_Activate() override;

  void opGameType_Click(int16_t index);
  void opSpeed_Click(int16_t index);
  void opSize_Click(int16_t index);
  void opDif_Click(int16_t index);
  void opControl_Click(int16_t index);
  // The Click handler of a group.
  void OptionClick(OptionGroup group, int16_t index);

  void CalculateMult();
  void cmdStart_Click();
  void cmdHelp_Click();
  void cmdAbout_Click();
  void cmdExit_Click();
  // The sound switch of the menu bar: the arena's M, while no tune plays.
  void SwitchSound();
  bool SoundOn() const { return settings_.soundOn; }

  std::string SettingsFile() const;

 private:
  int32_t& FieldOf(OptionGroup group);
  void ShowHighScore();
  void LoadChoice(OptionGroup group, const char* key, const char* fallback);

  Settings& settings_;
  platform::Platform& os_;
  MenuView& view_;
  platform::FormWindow* self_ = nullptr;
  platform::FormWindow* arena_ = nullptr;
};

// The about box's text: six lines.
std::string AboutText();

}  // namespace game
