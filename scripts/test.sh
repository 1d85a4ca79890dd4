#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 Brackenhall
#
# SPDX-License-Identifier: GPL-3.0-or-later

# Sets everything up on a fresh Debian machine, builds the game and runs
# every test: once in an ordinary build, once under AddressSanitizer and
# UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh

# Every C++ file as clang-format writes it.
git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run --Werror
# Every file says its licence (REUSE layout: LICENSES/, SPDX headers, .reuse/dep5).
reuse lint

export QT_QPA_PLATFORM=offscreen
export SDL_AUDIODRIVER=dummy
jobs=$(nproc)

# The builds of CMakePresets.json, warnings as errors: scripts/play.sh leaves
# the tests off in build/, so the options are said outright.
cmake --preset ordinary
cmake --build --preset ordinary -j "$jobs"
ctest --test-dir build --output-on-failure --no-tests=error -j "$jobs"

# The game as it is installed: validators, the .deb, lintian, install test.
bash scripts/check-package.sh build
# The real program on a Wayland compositor.
bash scripts/check-wayland.sh build
# Held arrows on a real X server, with its autorepeat.
bash scripts/check-held-keys.sh build
# Start pressed at once on a real X server, with its window manager's late notices.
bash scripts/check-quick-start.sh build

# Under the sanitizers only what is run there: the tests (with the programs
# they start) and the soak; the tools, icons and package come from build/.
cmake --preset sanitize
cmake --build --preset sanitize -j "$jobs" --target vortlebee-tests vortlebee-soak
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
  LSAN_OPTIONS=suppressions=$PWD/scripts/lsan.supp:print_suppressions=0 \
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-sanitize --output-on-failure --no-tests=error -j "$jobs"

# --- robustness: a slice of the soak under the sanitizers, then each fuzz
# target for half a minute (scripts/robustness.sh says how to run them longer).
bash scripts/robustness.sh
# --- end of robustness
