// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The menu window as plain state, for the headless driver and the tests.

#include <array>
#include <string>

#include "menu/MenuForm.h"

namespace game {

class HeadlessMenuView final : public MenuView {
 public:
  static constexpr std::array<int, 5> kButtons = {6, 4, 3, 3, 4};

  int SelectedIndex(OptionGroup group) const override { return selected_[Slot(group)]; }
  bool Select(OptionGroup group, int index) override {
    if (index < 0 || index >= kButtons[Slot(group)] || selected_[Slot(group)] == index)
      return false;
    selected_[Slot(group)] = index;
    return true;
  }
  void SetMultiplierText(const std::string& text) override { multiplierText = text; }
  void SetHighScoreText(const std::string& text) override { highScoreText = text; }
  void ShowHelp() override { ++helpShown; }
  void EndProgram() override { ended = true; }

  std::string multiplierText = "1";
  std::string highScoreText = "0";
  int helpShown = 0;
  bool ended = false;

 private:
  static size_t Slot(OptionGroup group) { return static_cast<size_t>(group); }
  // Standard, and Medium in the four other groups, as the window opens.
  std::array<int, 5> selected_ = {0, 1, 1, 1, 1};
};

}  // namespace game
