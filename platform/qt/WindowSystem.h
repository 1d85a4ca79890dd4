// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The application object, made only when Qt can reach a window system. Qt
// itself aborts when it finds none, with a core dump on many machines and
// words about reinstalling; the player gets one plain line instead.

#include <QApplication>
#include <memory>

namespace platform {

// What the player reads when Qt found no window system to open a window on.
inline constexpr const char* kNoDisplayLine =
    "vortlebee: no display to open a window on (is DISPLAY or WAYLAND_DISPLAY set?)";

// The application object on the window system Qt chooses (QT_QPA_PLATFORM,
// else the desktop's own). When there is none, the line above goes to the
// standard error and the program ends at once with status 1. Qt's own
// messages while it looks for one are kept back and given out afterwards
// when it finds one, or dropped when it does not. On an X display, a held
// key's repeats that change nothing are spared (XKeyRepeats.h).
std::unique_ptr<QApplication> OpenApplication(int& argc, char** argv);

}  // namespace platform
