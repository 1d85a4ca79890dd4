#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 Brackenhall
#
# SPDX-License-Identifier: GPL-3.0-or-later

# Plays the real program on a Wayland compositor: weston's headless backend,
# Qt's Wayland platform and the scripted player of the install test
# (tests/package/ScriptedPlayer.cpp). The game must start, play a game to its
# end, and show its arena window at the rules' size times the zoom kept in
# scores.ini. Needs the ordinary build in BUILD (default build/). Set
# SCREENSHOTS=DIR to keep a picture of the screen taken as the arena shows.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}

fail() { printf 'check-wayland: %s\n' "$*" >&2; exit 1; }

tmp=$(mktemp -d)
weston_pid=""
cleanup() {
  [ -z "$weston_pid" ] || kill "$weston_pid" 2>/dev/null || true
  [ -z "$weston_pid" ] || wait "$weston_pid" 2>/dev/null || true
  rm -rf "$tmp"
}
trap cleanup EXIT
chmod 700 "$tmp"
export XDG_RUNTIME_DIR="$tmp"
socket=vortlebee-check
weston --backend=headless-backend.so --use-pixman --width=1920 --height=1080 \
  --socket="$socket" --idle-time=0 --debug >"$tmp/weston.log" 2>&1 &
weston_pid=$!
for _ in $(seq 100); do
  [ -S "$tmp/$socket" ] && break
  sleep 0.1
done
[ -S "$tmp/$socket" ] || { cat "$tmp/weston.log"; fail "weston did not start"; }

# A copy of its own, as unpacked into a folder: the sounds and scores.ini
# beside the program. The zoom kept there is 2.
game="$tmp/game"
mkdir "$game"
cp "$build/bin/vortlebee" "$build/bin/"*.wav "$build/bin/"*.mid "$game/"
printf '[GEN]\r\nZOOM=2\r\n' >"$game/scores.ini"

shooter_pid=""
if [ -n "${SCREENSHOTS:-}" ]; then
  mkdir -p "$SCREENSHOTS"
  (
    for _ in $(seq 300); do
      grep -q '^arena window' "$tmp/out" 2>/dev/null && break
      sleep 0.02
    done
    cd "$SCREENSHOTS" && WAYLAND_DISPLAY="$socket" weston-screenshooter
  ) &
  shooter_pid=$!
fi
status=0
WAYLAND_DISPLAY="$socket" QT_QPA_PLATFORM=wayland SDL_AUDIODRIVER=dummy \
  LD_PRELOAD="$PWD/$build/bin/vortlebee-scripted-player.so" \
  timeout 60 "$game/vortlebee" >"$tmp/out" 2>"$tmp/err" || status=$?
[ -z "$shooter_pid" ] || wait "$shooter_pid" || true
cat "$tmp/out"
[ "$status" -eq 0 ] || { cat "$tmp/err"; fail "the game ended with status $status"; }
grep -q '^message: You lose!  Your score was [1-9]' "$tmp/out" || fail "no game played to its end"
# Survival in a Small arena: a window of 220 x 175 with a client of 214 x 148.
grep -qx 'arena window: 428 x 296' "$tmp/out" || fail "the arena window is not 214 x 148 times 2"
grep -q 'ZOOM=2' "$game/scores.ini" || fail "the kept zoom was lost"
echo "check-wayland: a game played to its end on weston; the arena window was 214 x 148 times 2"
