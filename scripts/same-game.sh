#!/usr/bin/env bash
# Whether two builds play the same game: runs both drivers through the same
# games and compares what they print and the arena's last picture, byte for
# byte. For work on speed or tidiness that must not change a rule.
#
#   bash scripts/same-game.sh OTHER_SIM [THIS_SIM]
#
# OTHER_SIM is another build's vortlebee-sim (say, of main before a change);
# THIS_SIM defaults to build/bin/vortlebee-sim. Every game type is played at
# several speeds, sizes, difficulties, controls and seeds: with the Right
# arrow held from the start (the worm circles; in Standard and Daggar Drop
# for thousands of frames), and with random scripts of turns, pauses, F1,
# M and releases. Prints each run that differs and a summary; exits 1 if
# any differs.
set -euo pipefail

cd "$(dirname "$0")/.."
other=${1:?usage: same-game.sh OTHER_SIM [THIS_SIM]}
this=${2:-build/bin/vortlebee-sim}
for sim in "$other" "$this"; do
  [ -x "$sim" ] || { echo "same-game: $sim is not a program" >&2; exit 2; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A random script: a key event every few frames up to the given frame.
random_script() {
  local seed=$1 frames=$2
  awk -v seed="$seed" -v frames="$frames" 'BEGIN {
    srand(seed)
    split("Left Right Left Right Left Right P F1 M", keys, " ")
    frame = 1
    while (frame < frames) {
      frame += 1 + int(rand() * 40)
      key = keys[1 + int(rand() * 9)]
      if (key == "P") { print frame " down P"; frame += 1 + int(rand() * 3); print frame " down P" }
      else if (rand() < 0.3) print frame " up " key
      else print frame " down " key
    }
  }'
}

runs=0
differ=0
frames_total=0
play() {
  local name=$1
  shift
  local a="$work/a" b="$work/b"
  "$other" "$@" --png "$a.png" >"$a.out" 2>"$a.err" || true
  "$this" "$@" --png "$b.png" >"$b.out" 2>"$b.err" || true
  runs=$((runs + 1))
  frames_total=$((frames_total + $(tail -n 1 "$b.out" | sed -n 's/.*"frames":\([0-9]*\).*/\1/p')))
  if ! cmp -s "$a.out" "$b.out" || ! cmp -s "$a.err" "$b.err" || ! cmp -s "$a.png" "$b.png"; then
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
      echo "1 down Right" >"$work/circle"
      play circling "${options[@]}" --frames 20000 --every 50 --script "$work/circle"
      random_script "$((type * 100 + speed * 10 + seed))" 3000 >"$work/random"
      play random "${options[@]}" --frames 3000 --script "$work/random"
    done
  done
done

echo "same-game: $runs runs, $frames_total frames played, $differ differ"
[ "$differ" -eq 0 ]
