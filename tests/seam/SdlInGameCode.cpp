// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Must not compile: game code is built against the platform's core alone,
// which gives it no SDL header (the build's check of the seam, in CMake).
#include <SDL.h>
