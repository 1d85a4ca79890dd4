// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// On an X display, a held key's repeats that would change nothing in the
// form of the window they go to are dropped before Qt handles them (see
// platform/KeyRepeats.h).

#include <QCoreApplication>

namespace platform {

// Does nothing on any other window system.
void SpareKeyRepeats(QCoreApplication& application);
// A pass of the event loop is over: a release still held back is the
// player's, and the window hears it now, before the frame.
void SettleKeyRepeats();

}  // namespace platform
