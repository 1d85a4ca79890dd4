#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 Brackenhall
#
# SPDX-License-Identifier: GPL-3.0-or-later

# Whether the music sounds the same in another build and this one: the first
# minute of each of the sixteen tunes rendered by both builds' render-sound
# (the game's own player on SDL's disk driver), compared with sox.
#
#   bash scripts/compare-music.sh OTHER_BUILD [TUNES...]
#
# OTHER_BUILD is a build folder (for example /work/main/build) whose
# bin/render-sound is built; TUNES are names such as med4 (all sixteen by
# default). For each tune it prints the RMS and peak level of both, the level
# of their difference (the sample-by-sample difference of the two renders:
# -inf when they are the same to the bit) and the level of each in octave
# bands, as "this build minus the other" in dB: 0-125 Hz, then 125-250, ...,
# 8-16 kHz, and above 16 kHz. A measurement to run by hand, not a test.
set -euo pipefail
cd "$(dirname "$0")/.."

other=${1:?usage: compare-music.sh OTHER_BUILD [TUNES...]}
shift
tunes=("$@")
[ ${#tunes[@]} -gt 0 ] || for prefix in slow med fast vfast; do
  for n in 1 2 3 4; do tunes+=("$prefix$n"); done
done
[ -x "$other/bin/render-sound" ] || { echo "compare-music: build $other/bin/render-sound first" >&2; exit 2; }
cmake --build build --target render-sound >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

raw=(-t raw -r 44100 -e signed -b 16 -c 2 -L)
rms() { sox "${raw[@]}" "$1" -n "${@:2}" stats 2>&1 | awk '/^RMS lev dB/ {print $4}'; }
peak() { sox "${raw[@]}" "$1" -n stats 2>&1 | awk '/^Pk lev dB/ {print $4}'; }
bands=("sinc -125" "sinc 125-250" "sinc 250-500" "sinc 500-1000" "sinc 1000-2000"
  "sinc 2000-4000" "sinc 4000-8000" "sinc 8000-16000" "sinc 16000")

printf '%-7s %17s %17s %9s   %s\n' tune "RMS other/this" "peak other/this" "diff dB" \
  "octave bands, this minus other (dB)"
for tune in "${tunes[@]}"; do
  file=assets/sounds/$tune.mid
  [ -f "$file" ] || { echo "compare-music: no tune $file" >&2; exit 2; }
  "$other/bin/render-sound" "$file" 60 "$work/other.raw"
  build/bin/render-sound "$file" 60 "$work/this.raw"
  difference=$(sox -m -v 1 "${raw[@]}" "$work/other.raw" -v -1 "${raw[@]}" "$work/this.raw" \
    -n stats 2>&1 | awk '/^RMS lev dB/ {print $4}')
  shifts=()
  for band in "${bands[@]}"; do
    # shellcheck disable=SC2086  # the band is the effect and its arguments
    a=$(rms "$work/other.raw" $band)
    # shellcheck disable=SC2086
    b=$(rms "$work/this.raw" $band)
    shifts+=("$(awk -v a="$a" -v b="$b" 'BEGIN { printf "%+.2f", b - a }')")
  done
  printf '%-7s %8s/%-8s %8s/%-8s %9s   %s\n' "$tune" "$(rms "$work/other.raw")" \
    "$(rms "$work/this.raw")" "$(peak "$work/other.raw")" "$(peak "$work/this.raw")" \
    "$difference" "${shifts[*]}"
done
