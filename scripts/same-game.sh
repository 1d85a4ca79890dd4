#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 Brackenhall
#
# SPDX-License-Identifier: GPL-3.0-or-later

# Whether two builds play the same game: runs both drivers through the same
# games and compares what they print and the arena's last picture, byte for
# byte. For work on speed or tidiness that must not change a rule.
#
#   bash scripts/same-game.sh OTHER_SIM [THIS_SIM]
#
# OTHER_SIM is another build's vortlebee-sim (say, of main before a change);
# THIS_SIM defaults to build/bin/vortlebee-sim. Every game type is played at
# every speed and several sizes, difficulties, controls and seeds, with
# the worm circling (Right held once it has left the bottom wall), and with
# scripts that also swerve it now and then, pause, press F1 or M. Prints each
# run that differs and a summary; exits 1 if any differs.
set -euo pipefail

cd "$(dirname "$0")/.."
other=${1:?usage: same-game.sh OTHER_SIM [THIS_SIM]}
this=${2:-build/bin/vortlebee-sim}
for sim in "$other" "$this"; do
  [ -x "$sim" ] || { echo "same-game: $sim is not a program" >&2; exit 2; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A random script: the worm is sent up from the bottom wall, then circles
# with Right held, and every so often it swerves left for a moment, pauses,
# asks where the apple is or switches the sound, until the given frame.
random_script() {
  local seed=$1 frames=$2
  awk -v seed="$seed" -v frames="$frames" 'BEGIN {
    srand(seed)
    frame = 25 + int(rand() * 35)
    print frame " down Right"
    while (frame < frames) {
      frame += 20 + int(rand() * 180)
      pick = rand()
      if (pick < 0.5) {
        print frame " down Left"
        frame += 3 + int(rand() * 12)
        print frame " up Left"
        print frame " down Right"
      } else if (pick < 0.7) {
        print frame " down P"  # no frame runs while paused: P again at once
        print frame " down P"
      } else if (pick < 0.85) print frame " down F1"
      else print frame " down M"
    }
  }'
}

runs=0
differ=0
frames_total=0

# Both drivers write the picture under one name, so that what they print
# about it is alike; a game that ends at the menu has none to write.
run() {
  local sim=$1 out=$2
  shift 2
  rm -f "$work/picture.png"
  "$sim" "$@" --png "$work/picture.png" >"$out.out" 2>"$out.err" || true
  if [ -e "$work/picture.png" ]; then mv "$work/picture.png" "$out.png"; else : >"$out.png"; fi
}
play() {
  local name=$1
  shift
  run "$other" "$work/a" "$@"
  run "$this" "$work/b" "$@"
  runs=$((runs + 1))
  frames_total=$((frames_total + $(tail -n 1 "$work/b.out" | sed -n 's/.*"frames":\([0-9]*\).*/\1/p')))
  if ! cmp -s "$work/a.out" "$work/b.out" || ! cmp -s "$work/a.err" "$work/b.err" ||
    ! cmp -s "$work/a.png" "$work/b.png"; then
    differ=$((differ + 1))
    echo "differs: $name: $*"
  fi
}

for type in 0 1 2 3 4 5; do
  for speed in 0 1 2 3; do
    for seed in 1 7; do
      size=$(((seed + speed) % 3))
      difficulty=$(((type + seed) % 3))
      control=$(((speed + type) % 4))
      options=(--type "$type" --speed "$speed" --size "$size" --difficulty "$difficulty"
        --control "$control" --seed "$seed")
      echo "40 down Right" >"$work/script"
      play circling "${options[@]}" --frames 20000 --every 7 --script "$work/script"
      for variant in 1 2; do
        random_script "$((type * 1000 + speed * 100 + seed * 10 + variant))" 20000 >"$work/script"
        play "script $variant" "${options[@]}" --frames 20000 --every 7 --script "$work/script"
      done
    done
  done
done

echo "same-game: $runs runs, $frames_total frames played, $differ differ"
[ "$differ" -eq 0 ]
