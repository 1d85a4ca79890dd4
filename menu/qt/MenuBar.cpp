// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "menu/qt/MenuBar.h"

#include <QKeySequence>

namespace ui {

MenuBar::MenuBar(QWidget* parent) : QMenuBar(parent) {
  // Never handed to a desktop-wide menu: the bar belongs to the menu window.
  setNativeMenuBar(false);

  game_ = addMenu(QStringLiteral("&Game"));
  start_ = game_->addAction(QStringLiteral("&Start"));
  start_->setShortcut(QKeySequence::New);
  game_->addSeparator();
  quit_ = game_->addAction(QStringLiteral("&Quit"));
  quit_->setShortcut(QKeySequence::Quit);

  settings_ = addMenu(QStringLiteral("Se&ttings"));
  sound_ = settings_->addAction(QStringLiteral("&Sound"));
  sound_->setCheckable(true);
  sound_->setShortcut(QKeySequence(Qt::Key_M));

  // Alt+H, Alt+S, Alt+A and Alt+X belong to the window's buttons.
  help_ = addMenu(QStringLiteral("Hel&p"));
  helpItem_ = help_->addAction(QStringLiteral("&Help"));
  helpItem_->setShortcut(QKeySequence::HelpContents);
  about_ = help_->addAction(QStringLiteral("&About"));
}

}  // namespace ui
