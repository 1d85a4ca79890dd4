// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The Keys window: the arena's five actions, each with a first and a second
// key, and the gamepad's buttons beside them. A click on a key, then a press
// of another key (Shift, Ctrl and Alt alone are none), sets it; a key another action has, or one
// the program keeps for itself, is refused with a word why. Delete, Backspace or "Clear" make a
// second key none; a first key is never cleared. "Defaults" brings back the arrows, P,
// F1 and M with A and D. OK uses the keys at once and keeps them in scores.ini; Cancel forgets
// them.

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <array>
#include <optional>
#include <string>

#include "platform/Controls.h"
#include "platform/KeyTable.h"

namespace ui {

class KeysWindow final : public QDialog {
 public:
  KeysWindow(platform::Controls& controls, std::string settingsFile, QWidget* parent = nullptr);

  QPushButton& KeyButton(platform::Action action, int slot);
  QPushButton& DefaultsButton() { return *defaults_; }
  // Clears the second key whose place waits for a key.
  QPushButton& ClearButton() { return *clear_; }
  QPushButton& OkButton() { return *ok_; }
  QPushButton& CancelButton() { return *cancel_; }
  // What the last key pressed did, or what the window waits for.
  const QLabel& Word() const { return *word_; }
  // The keys as the window shows them.
  const platform::KeyTable& Table() const { return table_; }

  void accept() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct Place {
    platform::Action action;
    int slot;
  };
  void Wait(Place place);
  void TakeKey(int qtKey);
  void ClearWaiting();
  void ShowKeys();

  platform::Controls& controls_;
  std::string settingsFile_;
  platform::KeyTable table_;
  std::array<std::array<QPushButton*, platform::kKeySlots>, platform::kActions.size()> buttons_{};
  QPushButton* defaults_ = nullptr;
  QPushButton* clear_ = nullptr;
  QPushButton* ok_ = nullptr;
  QPushButton* cancel_ = nullptr;
  QLabel* word_ = nullptr;
  // The place whose new key the window waits for.
  std::optional<Place> waiting_;
};

// Opens the Keys window over parent and returns when the player closes it.
void ConfigureKeys(platform::Controls& controls, const std::string& settingsFile, QWidget* parent);

}  // namespace ui
