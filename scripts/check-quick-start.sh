#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 Brackenhall
#
# SPDX-License-Identifier: GPL-3.0-or-later

# Start pressed the moment the menu shows, and again the moment it comes back
# after a game, on a real X server with a window manager: openbox's notices
# that the menu window is active come when it gets to them, often after Start
# has hidden the menu, and the game must still play every frame at the speed
# its setup gave it. The StartAtOnce tests are run again and again here, so
# that a race lost one time in two cannot pass. Needs the ordinary build in
# BUILD (default build/).
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/x-session.sh
build=${1:-build}
repeats=${REPEATS:-3}

work=$(mktemp -d)
xvfb_pid= wm_pid=
cleanup() {
  for pid in $wm_pid $xvfb_pid; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
start_x_session check-quick-start 1280x1024 "$work"
sleep 1

QT_QPA_PLATFORM=xcb SDL_AUDIODRIVER=dummy XDG_CACHE_HOME="$work/cache" \
  "$build/bin/vortlebee-tests" --gtest_filter='MenuJustShown/StartAtOnce.*' \
  --gtest_repeat="$repeats" --gtest_brief=1 ||
  { echo "check-quick-start: a quick Start played another speed than its setup gave" >&2; exit 1; }
