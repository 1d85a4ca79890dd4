#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 Brackenhall
#
# SPDX-License-Identifier: GPL-3.0-or-later

# A held arrow on a real X server (Xvfb, with the server's own autorepeat):
# the worm turns while it is held and goes straight once it is let go, and
# the repeats of the held arrow never reach Qt. Qt notes the time of every
# key press it handles on the window (_NET_WM_USER_TIME), so that time must
# stay at the first press's while the arrow repeats. Standard, sound off:
# the worm crawls up from the bottom wall and circles on the held Right
# arrow; once it is let go the worm goes straight into a wall, which ends
# the game with a message box. Needs the ordinary build in BUILD (default
# build/).
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/x-session.sh
build=${1:-build}

fail() { printf 'check-held-keys: %s\n' "$*" >&2; exit 1; }

work=$(mktemp -d)
xvfb_pid= wm_pid= app_pid=
cleanup() {
  xdotool keyup Right 2>/dev/null || true
  for pid in $app_pid $wm_pid $xvfb_pid; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
start_x_session check-held-keys 1024x768 "$work"
sleep 1

game="$work/game"
mkdir "$game"
cp "$build/bin/vortlebee" "$build/bin/"*.wav "$build/bin/"*.mid "$game/"
printf '[GEN]\nGAMETYPE=0\nSOUND=0\n' >"$game/scores.ini"
# On the X server, whatever platform the caller chose for its own tests.
QT_QPA_PLATFORM=xcb XDG_CACHE_HOME="$work/cache" "$game/vortlebee" >"$work/game.log" 2>&1 &
app_pid=$!

menu=$(timeout 60 xdotool search --sync --onlyvisible --pid "$app_pid" --name '^Vortlebee$' |
  head -1) || true
[ -n "$menu" ] || fail "the menu window did not show"
xdotool windowactivate --sync "$menu" key alt+s
arena=
for _ in $(seq 100); do
  arena=$(xdotool search --onlyvisible --pid "$app_pid" 2>/dev/null | grep -vx "$menu" | head -1) ||
    true
  [ -n "$arena" ] && break
  sleep 0.1
done
[ -n "$arena" ] || fail "the arena window did not show"
xdotool windowactivate --sync "$arena" 2>/dev/null || true

# Whether the game has ended: every end shows a message box.
ended() { shows_dialog "$app_pid"; }
pressed_at() { xprop -id "$arena" _NET_WM_USER_TIME | awk '{print $NF}'; }

# The pointer rests over the arena, where the picture's own window lies.
eval "$(xdotool getwindowgeometry --shell "$arena")"
xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2))
sleep 0.8  # up into the open middle
# Right held for three seconds, the server repeating it after the first
# 660 ms: the press itself must reach Qt, its repeats not.
before=$(pressed_at)
xdotool keydown Right
sleep 1
first=$(pressed_at)
[ "$first" != "$before" ] || fail "the press of Right did not reach the window"
sleep 2
last=$(pressed_at)
[ "$first" = "$last" ] || fail "the repeats of the held Right reached Qt (time $first, then $last)"
! ended || fail "the game ended while Right was held"
xdotool keyup Right
for _ in $(seq 100); do
  ended && break
  sleep 0.1
done
ended || fail "the worm did not go straight once Right was let go"
echo "check-held-keys: the held arrow turned the worm, its repeats were spared, its release heard"
