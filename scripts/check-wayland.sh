#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 Brackenhall
#
# SPDX-License-Identifier: GPL-3.0-or-later

# Plays the real program on a Wayland compositor: weston's headless backend,
# Qt's Wayland platform and the scripted player of the install test
# (tests/package/ScriptedPlayer.cpp). The game must start, play a game to its
# end, and show its arena window at the rules' size times the zoom kept in
# scores.ini. Then it watches a kept game in which a dagger strikes the worm:
# the compositor's own picture of the screen, taken while the shake has moved
# the arena, must show the arena moved inside a window that stayed where it
# was. Needs the ordinary build in BUILD (default build/). Set
# SCREENSHOTS=DIR to keep the pictures of the screen: as the arena shows, and
# the watched arena at its place and shaken.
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
# The tunes it renders are kept there too, not in the user's cache.
export XDG_CACHE_HOME="$tmp/cache"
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

# Daggar Drop, Medium, Small, Hard, Loose: the worm turns right from its
# 50th frame, a dagger strikes it in the 89th, which starts the shake, and it
# goes straight into a wall from the 120th.
kept="$tmp/shake.txt"
cat >"$kept" <<'KEPT'
Vortlebee replay
rules 1
type 4
speed 1
size 0
difficulty 2
control 0
multiplier 1
sound 0
seed 7734158671962160310
score 0
raw 0
level 1
length 81
frames 139
date 2026-12-16 10:33
name shake
0 reseed 3
0 reseed 3
50 down Right
120 up Right
KEPT
"$build/bin/vortlebee-sim" --replay "$kept" --every 0 >/dev/null ||
  fail "the kept game with the shake is not played the same any more"

# The scripted player holds the watch twice (see ScriptedPlayer.cpp); each
# time the compositor photographs the screen.
hold="$tmp/hold"
mkdir "$hold" "$tmp/steady" "$tmp/shaken"
WAYLAND_DISPLAY="$socket" QT_QPA_PLATFORM=wayland SDL_AUDIODRIVER=dummy \
  SCRIPTED_PLAYER_HOLD="$hold" LD_PRELOAD="$PWD/$build/bin/vortlebee-scripted-player.so" \
  timeout 60 "$game/vortlebee" --replay "$kept" >"$tmp/watch" 2>"$tmp/err" &
watch_pid=$!
for moment in steady shaken; do
  for _ in $(seq 500); do
    grep -qx "held: $moment" "$tmp/watch" && break
    kill -0 "$watch_pid" 2>/dev/null || break
    sleep 0.02
  done
  grep -qx "held: $moment" "$tmp/watch" || break
  (cd "$tmp/$moment" && WAYLAND_DISPLAY="$socket" weston-screenshooter >/dev/null)
  touch "$hold/go"
done
status=0
wait "$watch_pid" || status=$?
cat "$tmp/watch"
[ "$status" -eq 0 ] || { cat "$tmp/err"; fail "the watch ended with status $status"; }
grep -qx 'held: steady' "$tmp/watch" || fail "the watched arena never showed"
grep -qx 'held: shaken' "$tmp/watch" || fail "the shake never moved the watched arena's picture"
grep -q '^message: You lose!' "$tmp/watch" || fail "the watched game did not play to its end"
for moment in steady shaken; do
  mv "$tmp/$moment"/*.png "$tmp/$moment.png" || fail "no picture of the $moment arena"
  [ -z "${SCREENSHOTS:-}" ] || cp "$tmp/$moment.png" "$SCREENSHOTS/wayland-$moment.png"
done

# The arena's walls are the screen's only long pure black lines: the outer
# edges of the columns and rows that hold them are the arena's box.
arena_box() {
  convert "$1" -separate -evaluate-sequence Max -depth 8 pgm:- | python3 -c '
import re, sys
fields = sys.stdin.buffer.read().split(maxsplit=4)
width, height, pixels = int(fields[1]), int(fields[2]), fields[4]
def holds_line(line, length):
    return re.search(rb"[\x00-\x0f]{%d}" % length, line) is not None
columns = [x for x in range(width) if holds_line(pixels[x::width], 200)]
rows = [y for y in range(height) if holds_line(pixels[y * width:(y + 1) * width], 250)]
if not columns or not rows:
    sys.exit("no arena")
print(columns[0], rows[0], columns[-1] + 1, rows[-1] + 1)
'
}
box=$(arena_box "$tmp/steady.png") || fail "no arena in the picture at its place"
read -r left top right bottom <<<"$box"
box=$(arena_box "$tmp/shaken.png") || fail "no arena in the shaken picture"
read -r sleft stop sright sbottom <<<"$box"
echo "check-wayland: the arena at its place: $left,$top to $right,$bottom; shaken: $sleft,$stop to $sright,$sbottom"
{ [ $((right - left)) -eq 428 ] && [ $((bottom - top)) -eq 296 ]; } ||
  fail "the watched arena is not 214 x 148 times 2"
{ [ "$sleft" -eq "$left" ] && [ "$stop" -eq "$top" ]; } || fail "the shaken window moved"
# A shake moves 50 twips up and left: 3 pixels at 15 twips a pixel, times 2.
{ [ $((right - sright)) -eq 6 ] && [ $((bottom - sbottom)) -eq 6 ]; } ||
  fail "the shake did not move the picture 3 x 2 pixels up and left"
echo "check-wayland: on weston the shake moved the arena 6 pixels up and left inside its window"
