// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The keys that change how the arena is shown, never the game: the desktop's
// own zoom and full-screen keys.

#include <QKeyEvent>
#include <QKeySequence>
#include <QList>

namespace platform {

enum class ViewAction { None, ZoomIn, ZoomOut, ActualSize, FullScreen, LeaveFullScreen };

// The keys of each action, the desktop's standard one first (the one a menu
// shows).
QList<QKeySequence> ViewKeysOf(ViewAction action);
// What a key pressed in the arena window asks for. Esc only leaves a full
// screen; otherwise it is the game's.
ViewAction ViewActionOf(const QKeyEvent& key, bool fullScreen);

}  // namespace platform
