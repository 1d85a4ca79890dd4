// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The menu window's menu bar, as desktop games have one: Game, Settings and
// Help, each item doing what a button or key of the game already does. Other
// windows of the program add their items to these menus.

#include <QMenu>
#include <QMenuBar>

namespace ui {

class MenuBar final : public QMenuBar {
 public:
  explicit MenuBar(QWidget* parent);

  QMenu& GameMenu() { return *game_; }
  QMenu& SettingsMenu() { return *settings_; }
  QMenu& HelpMenu() { return *help_; }

  QAction& StartItem() { return *start_; }
  QAction& QuitItem() { return *quit_; }
  QAction& SoundItem() { return *sound_; }
  QAction& HelpItem() { return *helpItem_; }
  QAction& AboutItem() { return *about_; }

 private:
  QMenu* game_ = nullptr;
  QMenu* settings_ = nullptr;
  QMenu* help_ = nullptr;
  QAction* start_ = nullptr;
  QAction* quit_ = nullptr;
  QAction* sound_ = nullptr;
  QAction* helpItem_ = nullptr;
  QAction* about_ = nullptr;
};

}  // namespace ui
