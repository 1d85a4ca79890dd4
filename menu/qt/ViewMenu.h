// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The View menu of the menu window's menu bar: Zoom In, Zoom Out, Actual Size
// and Full Screen, each with the desktop's standard keys, doing what the same
// keys do in the arena.

#include <QMenu>

#include "menu/qt/MenuBar.h"
#include "platform/qt/QtArenaWindow.h"

namespace ui {

// Puts the View menu into the bar, after Game.
QMenu& AddViewMenu(MenuBar& bar, platform::QtArenaWindow& arena);

}  // namespace ui
