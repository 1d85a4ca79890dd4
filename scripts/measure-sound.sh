#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 Brackenhall
#
# SPDX-License-Identifier: GPL-3.0-or-later

# Measures how loud the game sounds, as the mixer hands it to the sound card:
# the first minute of each of the sixteen tunes and the whole of each effect,
# each played on its own through the game's SdlAudio on SDL's disk driver
# (build/bin/render-sound), with RMS and peak from `sox -n stats`.
#
#   bash scripts/measure-sound.sh [--game | --only-game] [SOUND_DIR]
#
# SOUND_DIR defaults to assets/sounds. --game also records the real program
# under Xvfb (display :59): Start with the default choices (a Standard game)
# and no key pressed; the worm soon hits a wall and the music plays on under
# the "You lose!" box, so the recording holds the first six seconds of play
# and the level's first minute of music (a tune picked at random).
# --only-game skips the sounds on their own.
#
# A measurement to run by hand, not a test. Targets: music RMS -23 dBFS
# (+-2), no peak above -1 dBFS, nothing clipped; the gulp's peak at least 10 dB
# above the music's RMS; the explosion's peak at most -1 dBFS.
set -euo pipefail
cd "$(dirname "$0")/.."

game=0 alone=1
case ${1:-} in
  --game) game=1 && shift ;;
  --only-game) game=1 alone=0 && shift ;;
esac
sounds=${1:-assets/sounds}

cmake --build build --target render-sound vortlebee >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

raw=(-t raw -r 44100 -e signed -b 16 -c 2 -L)

# One table line: name, seconds measured, RMS, peak, clipped samples.
report() {
  local name=$1 file=$2 stats rms peak count clipped
  stats=$(sox "${raw[@]}" "$file" -n stats 2>&1)
  rms=$(awk '/^RMS lev dB/ {print $4}' <<<"$stats")
  peak=$(awk '/^Pk lev dB/ {print $4}' <<<"$stats")
  count=$(awk '/^Pk count/ {print $3}' <<<"$stats")
  seconds=$(awk '/^Length s/ {print $3}' <<<"$stats")
  # A clipped sample sits at full scale; sox counts the samples at the peak.
  clipped=0
  if awk -v p="$peak" 'BEGIN { exit !(p > -0.01) }'; then clipped=${count%k}; fi
  printf '%-18s %7s %9s %9s %8s\n' "$name" "$seconds" "$rms" "$peak" "$clipped"
}

printf '%-18s %7s %9s %9s %8s\n' sound seconds 'RMS dBFS' 'peak dBFS' clipped
((alone)) && for prefix in slow med fast vfast; do
  for n in 1 2 3 4; do
    tune=$prefix$n.mid
    build/bin/render-sound "$sounds/$tune" 60 "$work/$tune.raw"
    report "$tune (60 s)" "$work/$tune.raw"
  done
done
((alone)) && for effect in gulp explosion; do
  length=$(sox --i -D "$sounds/$effect.wav")
  build/bin/render-sound "$sounds/$effect.wav" "$length" "$work/$effect.raw"
  report "$effect.wav" "$work/$effect.raw"
done

if ((game)); then
  # A copy of the program with the sounds beside it, so that its scores.ini
  # lands in the scratch folder.
  mkdir "$work/game"
  cp build/bin/vortlebee "$work/game/"
  cp "$sounds"/*.wav "$sounds"/*.mid "$work/game/"
  Xvfb :59 -screen 0 1024x768x24 >/dev/null 2>&1 &
  xvfb=$!
  trap 'kill "$xvfb" 2>/dev/null; rm -rf "$work"' EXIT
  sleep 1
  # One 1024-frame buffer per 23 ms: the disk driver at the pace of a sound card.
  DISPLAY=:59 SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/game.device" SDL_DISKAUDIODELAY=23 \
    "$work/game/vortlebee" 2>/dev/null &
  program=$!
  window=$(DISPLAY=:59 xdotool search --sync --onlyvisible --name '^Vortlebee$' | head -1)
  DISPLAY=:59 xdotool windowfocus --sync "$window" key alt+s
  sleep 70  # the disk driver keeps about real time; a margin for the tune to load
  # The game is holding its message box; a minute of sound is in the file
  # long before the last buffer.
  kill -KILL "$program"
  wait "$program" 2>/dev/null || true
  # From the first sound on: the menu before Start is silent.
  sox "${raw[@]}" "$work/game.device" "${raw[@]}" "$work/game.raw" silence 1 1 -90d
  sox "${raw[@]}" "$work/game.raw" "${raw[@]}" "$work/game6.raw" trim 0 6
  sox "${raw[@]}" "$work/game.raw" "${raw[@]}" "$work/game60.raw" trim 0 60
  report "game (first 6 s)" "$work/game6.raw"
  report "game (first 60 s)" "$work/game60.raw"
fi
