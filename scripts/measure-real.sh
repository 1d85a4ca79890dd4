#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 Brackenhall
#
# SPDX-License-Identifier: GPL-3.0-or-later

# What the game costs a player, measured from outside: the built program
# copied with its sounds into a fresh folder and started as a player starts
# it, under Xvfb and openbox, with SDL's dummy audio driver (which mixes in
# real time, as a sound card would make it). Start is pressed on the menu
# and the Right arrow held down through the X server, so the key arrives with
# the server's autorepeat, as a held key really does. The processor time of
# the whole process and of each of its threads is read from /proc. Each run
# starts from its own scores.ini, which chooses the game type and whether the
# sound is on (its SOUND key, as M in the arena leaves it).
#
# KSnakeDuel (Debian's ksnakeduel, a different snake game) is measured in the
# same rounds as a peer: started in its single-player mode and steered round
# a square with taps of the arrows, so that it keeps playing (it scores for
# the time it lives; the obstacles it adds as time goes on may still end a run).
#
#   bash scripts/measure-real.sh [--sound on|off|both] [--no-peer] [--also OTHER_BUILD]
#                                [SECONDS] [ROUNDS] [TYPES...]
#
# SECONDS measured per run (10), ROUNDS (5) each of which plays the peer and
# then every type with the sound on and off, TYPES the game types (0 to 5,
# all six by default). --also plays OTHER_BUILD/bin/vortlebee (another build,
# say before a change) after this build's in every run. With the defaults it takes about 15 minutes; one
# round of Standard alone (`... 10 1 0`) takes under a minute.
#
# A held Right arrow keeps the worm circling in Standard, and in Endless on
# the settings chosen for it below. In the other game types its body,
# hunger, the daggers or the closing walls may catch it within the run: then
# the run is measured up to the last sample before its end, and the "lived"
# column says how long that was (0: it ended before the measurement began,
# two seconds after Start). A Survival worm grows with every step, and would
# run into its own body within two seconds on the held arrow: it crawls
# straight up instead, with no key held, on the settings where it lives
# longest (about four seconds). A worm is alive while no message box has
# come up (every end of a game shows one). The same goes for the peer, which
# shows its high-score table when a game ends.
#
# A measurement to run and report, not a test: the figures depend on the
# machine and on what else it is doing.
set -euo pipefail

cd "$(dirname "$0")/.."
. scripts/x-session.sh
sound_modes=(on off)
peer=1
other=
while [ $# -gt 0 ]; do
  case $1 in
    --sound)
      case ${2:-} in
        on | off) sound_modes=("$2") ;;
        both) sound_modes=(on off) ;;
        *) echo "measure-real: --sound takes on, off or both" >&2; exit 2 ;;
      esac
      shift 2 ;;
    --no-peer) peer=0 && shift ;;
    --also) other=${2:?--also takes a build folder} && shift 2 ;;
    *) break ;;
  esac
done
seconds=${1:-10}
rounds=${2:-5}
shift $(($# < 2 ? $# : 2))
types=("$@")
[ ${#types[@]} -gt 0 ] || types=(0 1 2 3 4 5)
names=(Standard Endless Shrinking "Diet of Worms" "Daggar Drop" Survival)
for type in "${types[@]}"; do
  [[ $type =~ ^[0-5]$ ]] || { echo "measure-real: no game type \"$type\" (0 to 5)" >&2; exit 2; }
done
[[ $seconds =~ ^[0-9]+$ && $seconds -gt 0 && $rounds =~ ^[0-9]+$ && $rounds -gt 0 ]] || {
  echo "measure-real: SECONDS and ROUNDS are whole numbers above 0" >&2
  exit 2
}

programs=(build)
[ -z "$other" ] || programs+=("$other")
for build in "${programs[@]}"; do
  if [ ! -x "$build/bin/vortlebee" ]; then
    echo "measure-real: build $build/bin/vortlebee first (cmake --build $build --target vortlebee)" >&2
    exit 2
  fi
done
peer_program=/usr/games/ksnakeduel
if ((peer)) && [ ! -x "$peer_program" ]; then
  # Only this measurement needs it; the tests do not.
  if [ "$(id -u)" -eq 0 ]; then sudo_cmd=(); else sudo_cmd=(sudo); fi
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends \
    ksnakeduel dbus >/dev/null
fi
for tool in Xvfb openbox xdotool dbus-daemon; do
  command -v "$tool" >/dev/null || { echo "measure-real: $tool is not installed" >&2; exit 2; }
done


work=$(mktemp -d)
xvfb_pid= wm_pid= bus_pid= app_pid=
stop_app() {
  xdotool keyup Right 2>/dev/null || true
  if [ -n "$app_pid" ]; then
    kill "$app_pid" 2>/dev/null || true
    wait "$app_pid" 2>/dev/null || true
  fi
  app_pid=
}
cleanup() {
  stop_app
  for pid in $bus_pid $wm_pid $xvfb_pid; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

start_x_session measure-real 1024x768 "$work"
# KSnakeDuel will not start without a session bus.
read -r bus_address bus_pid < <(dbus-daemon --session --fork --print-address=1 --print-pid=1 | paste -s -d' ')
export DBUS_SESSION_BUS_ADDRESS=$bus_address
sleep 1

# The running threads of a process, a line each: tid, name, nanoseconds on a
# processor so far (the scheduler's own count, finer than the clock ticks).
threads_of() {
  local task ns name
  for task in /proc/"$1"/task/*; do
    { read -r ns _ <"$task/schedstat" && read -r name <"$task/comm"; } 2>/dev/null || continue
    echo "${task##*/} ${name// /_} $ns"
  done
}

# Samples the process every half second for $seconds, stopping early when it
# shows a dialog (the game has ended, maybe before the first sample); prints
# "lived=S main=% x=% audio=% other=% cpu=% rss=MB alive=0|1", the shares of
# one core of the main thread, the X event reader, the audio thread and the
# rest, taken between the first sample and the last one before an end.
measure() {
  local pid=$1 started now last alive=1
  threads_of "$pid" >"$work/first"
  started=$(date +%s.%N)
  cp "$work/first" "$work/last"
  last=$started
  while :; do
    now=$(date +%s.%N)
    ! shows_dialog "$pid" || { alive=0 && break; }
    threads_of "$pid" >"$work/now"
    mv "$work/now" "$work/last"
    last=$now
    awk -v a="$now" -v b="$started" -v s="$seconds" 'BEGIN { exit !(a - b >= s) }' && break
    sleep 0.5
  done
  local rss
  rss=$(awk '/^VmHWM/ {printf "%.1f", $2 / 1024}' "/proc/$pid/status" 2>/dev/null || echo 0)
  awk -v pid="$pid" -v wall="$(awk -v a="$last" -v b="$started" 'BEGIN { print a - b }')" \
    -v rss="$rss" -v alive="$alive" '
    FNR == NR { before[$1] = $3; next }
    {
      group = $1 == pid ? "main" : $2 ~ /^QXcbEventQueue/ ? "x" : $2 ~ /^SDLAudio/ ? "audio" : "other"
      used[group] += $3 - ($1 in before ? before[$1] : 0)
    }
    END {
      total = used["main"] + used["x"] + used["audio"] + used["other"]
      printf "lived=%.1f", wall
      n = split("main x audio other", g, " ")
      for (i = 1; i <= n; ++i) printf " %s=%.2f", g[i], (wall > 0 ? used[g[i]] / wall / 1e7 : 0)
      printf " cpu=%.2f rss=%s alive=%d\n", (wall > 0 ? total / wall / 1e7 : 0), rss, alive
    }' "$work/first" "$work/last"
}

# The window of a process, once it is shown; none after 30 seconds.
wait_window() {
  timeout 30 xdotool search --sync --onlyvisible --pid "$1" "${@:2}" 2>/dev/null | head -1 || true
}

# One run of the game: build folder, type, sound on (1) or off (0).
run_game() {
  local build=$1 type=$2 sound=$3 folder="$work/game" menu arena
  rm -rf "$folder"
  mkdir "$folder"
  cp "$build/bin/vortlebee" "$build"/bin/*.wav "$build"/bin/*.mid "$folder/"
  printf '[GEN]\nGAMETYPE=%s\nSOUND=%s\n' "$type" "$sound" >"$folder/scores.ini"
  # Endless starts long: on Easy, Loose and Very Fast in the Large arena the
  # circle the held arrow drives is 224 pixels round, room for its body, if
  # the arrow goes down before the worm reaches the top wall.
  local straight=0.8 key=Right
  if [ "$type" = 1 ]; then
    printf 'DIF=0\nCONTROL=0\nSPEED=3\nSIZE=2\n' >>"$folder/scores.ini"
    straight=0.2
  fi
  # Survival on Hard, Loose and Slow in the Medium arena: straight up from
  # the bottom wall, it reaches the top one after 208 frames.
  if [ "$type" = 5 ]; then
    printf 'DIF=2\nCONTROL=0\nSPEED=0\nSIZE=1\n' >>"$folder/scores.ini"
    key=
  fi
  # The tunes it renders are kept in the measurement's own cache folder, from
  # one run to the next as in the user's.
  XDG_CACHE_HOME="$work/cache" SDL_AUDIODRIVER=dummy "$folder/vortlebee" >"$work/game.log" 2>&1 &
  app_pid=$!
  menu=$(wait_window "$app_pid" --name '^Vortlebee$')
  [ -n "$menu" ] || { echo "lived=0 alive=0 error=no-menu-window"; stop_app; return; }
  xdotool windowactivate --sync "$menu" key alt+s
  for _ in $(seq 100); do
    arena=$(xdotool search --onlyvisible --pid "$app_pid" 2>/dev/null | grep -vx "$menu" | head -1 || true)
    [ -n "$arena" ] && break
    sleep 0.1
  done
  [ -n "$arena" ] || { echo "lived=0 alive=0 error=no-arena-window"; stop_app; return; }
  xdotool windowactivate --sync "$arena" 2>/dev/null || true
  # The worm crawls up from the bottom wall into the open middle, then
  # circles on the held arrow; the measurement starts once the server's
  # autorepeat is under way and the level's tune has started.
  sleep "$straight"
  [ -z "$key" ] || xdotool keydown "$key"
  sleep "$(awk -v s="$straight" 'BEGIN { print 2 - s }')"
  measure "$app_pid"
  stop_app
}

# One run of the peer.
run_peer() {
  local home="$work/peer" window keys=() i
  rm -rf "$home"
  mkdir -p "$home/config" "$home/data" "$home/runtime"
  chmod 700 "$home/runtime"
  XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" XDG_RUNTIME_DIR="$home/runtime" \
    "$peer_program" --snake >"$work/peer.log" 2>&1 &
  app_pid=$!
  window=$(wait_window "$app_pid" --class ksnakeduel)
  [ -n "$window" ] || { echo "lived=0 alive=0 error=no-window"; stop_app; return; }
  xdotool windowactivate --sync "$window"
  sleep 0.5
  # Round a square: a turn every half second, from the middle where it
  # starts; the square is wider than the snake is long, and stays clear of
  # the walls.
  for i in $(seq $(((seconds + 5) / 2))); do keys+=(Up Right Down Left); done
  xdotool key --delay 500 "${keys[@]}" &
  local steer=$!
  sleep 1.5
  measure "$app_pid"
  kill "$steer" 2>/dev/null || true
  wait "$steer" 2>/dev/null || true
  stop_app
}

declare -A runs=()  # "label|field" -> the run's values, one per line
# A run that ended before its first sample has only its length and end.
record() {
  local label=$1 line=$2 pair
  for pair in $line; do
    case $line in
      lived=0.0*) [[ $pair == lived=* || $pair == alive=* ]] || continue ;;
    esac
    runs["$label|${pair%%=*}"]+="${pair#*=} "
  done
}

sound_label() { if [ "$1" = 1 ]; then echo "sound on"; else echo "sound off"; fi; }

echo "display $DISPLAY, $(nproc) cores, load before: $(cut -d' ' -f1-3 /proc/loadavg), $(date -u +%H:%M) UTC"
printf '%-5s %-34s %6s %7s %7s %7s %7s %7s %7s %5s\n' \
  round run lived "cpu %" "main %" "X %" "audio %" "other %" "RSS MB" alive
row() {
  local round=$1 label=$2 line=$3
  declare -A r=()
  for pair in $line; do r[${pair%%=*}]=${pair#*=}; done
  printf '%-5s %-34s %6s %7s %7s %7s %7s %7s %7s %5s %s\n' "$round" "$label" "${r[lived]}" \
    "${r[cpu]:-}" "${r[main]:-}" "${r[x]:-}" "${r[audio]:-}" "${r[other]:-}" "${r[rss]:-}" \
    "${r[alive]}" "${r[error]:-}"
}
labels=()
((peer)) && labels+=("KSnakeDuel")
for type in "${types[@]}"; do
  for mode in "${sound_modes[@]}"; do
    labels+=("${names[$type]}, sound $mode")
    [ -z "$other" ] || labels+=("other: ${names[$type]}, sound $mode")
  done
done
for round in $(seq "$rounds"); do
  if ((peer)); then
    run_peer >"$work/result"
    line=$(<"$work/result")
    row "$round" KSnakeDuel "$line"
    record KSnakeDuel "$line"
  fi
  for type in "${types[@]}"; do
    for mode in "${sound_modes[@]}"; do
      sound=0
      [ "$mode" = off ] || sound=1
      for build in "${programs[@]}"; do
        label="${names[$type]}, $(sound_label $sound)"
        [ "$build" = build ] || label="other: $label"
        run_game "$build" "$type" "$sound" >"$work/result"
        line=$(<"$work/result")
        row "$round" "$label" "$line"
        record "$label" "$line"
      done
    done
  done
done
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg), $(date -u +%H:%M) UTC"

# A type with no figure (every run ended before the first sample) gets "-".
median() { tr ' ' '\n' | { grep . || true; } | sort -g | awk '{v[NR] = $1} END {print NR ? v[int((NR + 1) / 2)] : "-"}'; }
range() { tr ' ' '\n' | { grep . || true; } | sort -g | awk 'NR == 1 {lo = $1} {hi = $1} END {print NR ? lo "-" hi : "-"}'; }
echo
echo "Medians over $rounds rounds of $seconds s (range of the whole process's share in brackets):"
printf '%-34s %16s %7s %7s %7s %7s %8s %9s %9s\n' run "cpu %" "main %" "X %" "audio %" "other %" \
  "x peer" "alive" "lived s"
peer_median=
((peer)) && peer_median=$(median <<<"${runs[KSnakeDuel|cpu]:-}")
for label in "${labels[@]}"; do
  cpu=$(median <<<"${runs[$label|cpu]:-}")
  ratio=-
  if [ -n "$peer_median" ] && [ "$peer_median" != - ] && [ "$cpu" != - ]; then
    ratio=$(awk -v a="$cpu" -v b="$peer_median" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "-" }')
  fi
  alive=$(tr ' ' '\n' <<<"${runs[$label|alive]:-}" | grep -c 1 || true)
  printf '%-34s %16s %7s %7s %7s %7s %8s %9s %9s\n' "$label" \
    "$cpu ($(range <<<"${runs[$label|cpu]:-}"))" "$(median <<<"${runs[$label|main]:-}")" \
    "$(median <<<"${runs[$label|x]:-}")" "$(median <<<"${runs[$label|audio]:-}")" \
    "$(median <<<"${runs[$label|other]:-}")" "$ratio" "$alive of $rounds" \
    "$(range <<<"${runs[$label|lived]:-}")"
done
echo "(the shares leave out runs that ended before the first sample;"
echo " % of one core over the seconds measured; X: Qt's thread that reads the X server,"
echo " audio: SDL's mixing thread, other: every other thread (among them the sound's"
echo " worker, which renders the music); x peer: the whole process against KSnakeDuel's"
echo " median; alive: runs that ended with the game still going)"
