#pragma once
// Which event loop Qt runs the game on: chosen before the application object
// exists, as Qt reads it once when the application starts.

#include <QtGlobal>

namespace platform {

// Qt's own event loop rather than GLib's: the game wakes once or twice a frame
// and GLib's loop spends about a tenth more of the processor on each wake-up
// while the game is played on X11. A choice the user has made stays.
inline void PreferQtEventLoop() {
  if (!qEnvironmentVariableIsSet("QT_NO_GLIB")) qputenv("QT_NO_GLIB", "1");
}

}  // namespace platform
