// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// How Qt runs the game: chosen before the application object exists, as Qt
// reads these settings once when the application starts. A choice the user
// has made in the environment stays.

#include <QByteArray>
#include <QtGlobal>

namespace platform {

// Qt's own event loop rather than GLib's: the game wakes once a frame, and
// GLib's loop spends about a tenth more of the processor on each wake-up
// while the game is played on X11.
//
// Pictures go to the X server in the request itself rather than through
// shared memory: a frame sends only the few pixels it changed, and before
// drawing again into shared memory that was just sent Qt waits for the
// server to answer, a second wake-up every frame.
inline void ChooseQtDefaults() {
  if (!qEnvironmentVariableIsSet("QT_NO_GLIB")) qputenv("QT_NO_GLIB", "1");
  if (!qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM")) qputenv("QT_XCB_NO_MITSHM", "1");
}

}  // namespace platform
