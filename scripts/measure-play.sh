#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 Brackenhall
#
# SPDX-License-Identifier: GPL-3.0-or-later

# What the game costs while it is played on a real X display: starts Xvfb and
# openbox on a free display, plays every game type at the default options
# with build/bin/vortlebee-playcpu --x11, and prints a table.
#
#   bash scripts/measure-play.sh [--views "VIEW..."] [SECONDS] [ROUNDS] [TYPES...]
#
# SECONDS of play per run (10), ROUNDS runs of each type (1; the table shows
# every run and, with more than one, the median CPU of each type), TYPES the
# game types to play (all six), and "idle" for a run that plays no game but
# waits and handles events at the frame pace: the machine's own share and
# lateness, to read the others against (first, unless TYPES are given).
# VIEWS (default "1"): how each game type is shown, each in turn within a
# round: a zoom (1, 2, 3, ...) or "full" for a full screen; the screen is
# 1920 x 1080. A
# measurement to run and report, not a test: the figures depend on the
# machine and on what else it is doing.
set -euo pipefail

cd "$(dirname "$0")/.."
. scripts/x-session.sh
views=(1)
if [ "${1:-}" = --views ]; then
  read -r -a views <<<"${2:-}"
  shift 2
fi
for view in "${views[@]}"; do
  case $view in
    full | [1-9] | 1[0-6]) ;;
    *) echo "measure-play: no view \"$view\" (a zoom 1 to 16, or full)" >&2; exit 2 ;;
  esac
done
seconds=${1:-10}
rounds=${2:-1}
shift $(($# < 2 ? $# : 2))
types=("$@")
[ ${#types[@]} -gt 0 ] || types=(idle 0 1 2 3 4 5)
names=(Standard Endless Shrinking "The Diet of Worms" "Daggar Drop" Survival)
for type in "${types[@]}"; do
  case $type in
    idle | [0-5]) ;;
    *) echo "measure-play: no game type \"$type\" (0 to 5, or idle)" >&2; exit 2 ;;
  esac
done
name_of() { if [ "$1" = idle ]; then echo "idle (no game)"; else echo "${names[$1]}"; fi; }
view_options() { if [ "$1" = full ]; then echo --full-screen; else echo --zoom "$1"; fi; }

program=build/bin/vortlebee-playcpu
if [ ! -x "$program" ]; then
  echo "measure-play: build $program first (cmake --build build --target vortlebee-playcpu)" >&2
  exit 2
fi
for tool in Xvfb openbox; do
  command -v "$tool" >/dev/null || { echo "measure-play: $tool is not installed" >&2; exit 2; }
done


work=$(mktemp -d)
xvfb_pid=
wm_pid=
cleanup() {
  [ -z "$wm_pid" ] || kill "$wm_pid" 2>/dev/null || true
  [ -z "$xvfb_pid" ] || kill "$xvfb_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

start_x_session measure-play 1920x1080 "$work"
sleep 1

echo "display $DISPLAY, $(nproc) cores, load before: $(cut -d' ' -f1-3 /proc/loadavg)"
printf '%-18s %4s %5s %6s %7s %7s %7s %6s %6s %6s %6s %7s %6s %7s %7s\n' \
  "game type" view round played "cpu %" "main %" "pilot %" fps "p50" "p99" "max" "RSS MB" "wakes" "paints" "sent"
for type in "${types[@]}"; do
  declare -A cpus=()
  declare -A survived=()
  for round in $(seq "$rounds"); do
    for view in "${views[@]}"; do
      [ "$type" != idle ] || [ "$view" = "${views[0]}" ] || continue
      # A held Right arrow keeps the worm circling in Standard; the other types
      # need steering to stay alive for the whole run (in Daggar Drop the
      # daggers make a circling worm grow into itself).
      what=(--type "$type" --steer)
      [ "$type" != 0 ] || what=(--type 0)
      [ "$type" != idle ] || what=(--idle)
      [ "$type" = idle ] || read -r -a shown_as <<<"$(view_options "$view")"
      [ "$type" != idle ] || shown_as=()
      # A run that never reports (a game paused by a focus change) is given up.
      line=$(timeout $((seconds + 30)) "$program" "$seconds" --x11 "${what[@]}" "${shown_as[@]}" \
        2>"$work/err" |
        grep '^RESULT' || true)
      if [ -z "$line" ]; then
        echo "measure-play: type $type gave no result:" >&2
        cat "$work/err" >&2
        continue
      fi
      declare -A r=()
      for pair in ${line#RESULT }; do r[${pair%%=*}]=${pair#*=}; done
      note=""
      if [ "${r[playing]}" = 1 ]; then
        survived[$view]=$((${survived[$view]:-0} + 1))
      else
        note=" (game ended)"
      fi
      printf '%-18s %4s %5s %6s %7s %7s %7s %6s %6s %6s %6s %7s %6s %7s %7s%s\n' \
        "$(name_of "$type")" "$view" "$round" "${r[seconds]}" "${r[cpu]}" "${r[main]}" "${r[pilot]}" "${r[fps]}" "${r[p50]}" "${r[p99]}" \
        "${r[max]}" "${r[rss]}" "${r[wakeups]}" "${r[paints_per_frame]}" "${r[sent]}" "$note"
      cpus[$view]="${cpus[$view]:-} ${r[cpu]}"
      unset r
    done
  done
  if [ "$rounds" -gt 1 ]; then
    for view in "${views[@]}"; do
      [ -n "${cpus[$view]:-}" ] || continue
      read -r -a runs <<<"${cpus[$view]}"
      median=$(printf '%s\n' "${runs[@]}" | sort -g | awk '{v[NR]=$1} END {print v[int((NR+1)/2)]}')
      printf '%-18s %4s %5s %6s %7s   (played to the end in %d of %d runs)\n' \
        "$(name_of "$type")" "$view" median "" "$median" "${survived[$view]:-0}" "${#runs[@]}"
    done
  fi
  unset cpus survived
done
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "(played: seconds measured, up to the end of the game if it ended early;"
echo " cpu %: whole process less the steering pilot, share of one core; pilot %: the"
echo " pilot's own time; p50/p99/max: ms between shown frames;"
echo " wakes: main-thread wake-ups per frame; paints: paint events of the window per"
echo " frame, 0 when every frame goes straight to the window's backing store;"
echo " sent: pixels a frame sends to the display, the screen's own at a zoom;"
echo " view: the zoom, or full for a full screen of 1920 x 1080)"
