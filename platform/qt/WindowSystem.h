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
// What they read instead when a Wayland display is named but the folder its
// socket lies in is not.
inline constexpr const char* kNoRuntimeFolderLine =
    "vortlebee: no display to open a window on (WAYLAND_DISPLAY is set, but XDG_RUNTIME_DIR, "
    "the folder of its socket, is not)";

// The application object on the window system Qt chooses (QT_QPA_PLATFORM,
// else the desktop's own). When there is none, one of the lines above goes
// to the standard error and the program ends at once with status 1. Qt's own
// messages while it looks for one, and what the libraries below it write to
// the standard error meanwhile, are kept back and given out afterwards when
// it finds one, or dropped when it does not. On an X display, a held
// key's repeats that change nothing are spared (XKeyRepeats.h).
std::unique_ptr<QApplication> OpenApplication(int& argc, char** argv);

}  // namespace platform
