# SPDX-FileCopyrightText: 2026 Brackenhall
#
# SPDX-License-Identifier: GPL-3.0-or-later

# Sourced by the measurements and check-held-keys: an X server of their own (Xvfb on the first
# free display from :90) with openbox, so that windows get the focus.
#
#   start_x_session NAME WIDTHxHEIGHT WORK_DIR
#
# exports DISPLAY and sets xvfb_pid and wm_pid, for the caller's cleanup to
# stop; NAME starts the one-line error when no display is free.
start_x_session() {
  local name=$1 geometry=$2 work=$3 n display=
  for n in $(seq 90 199); do
    if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then
      display=":$n"
      break
    fi
  done
  [ -n "$display" ] || { echo "$name: no free display" >&2; exit 2; }
  Xvfb "$display" -screen 0 "${geometry}x24" -nolisten tcp >"$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 50); do
    [ -e "/tmp/.X11-unix/X${display#:}" ] && break
    sleep 0.1
  done
  export DISPLAY=$display
  openbox >"$work/openbox.log" 2>&1 &
  wm_pid=$!
}

# Whether a process shows a dialog: a message box, which every end of a game
# brings up (in this game and in KSnakeDuel).
shows_dialog() {
  local window
  for window in $(xdotool search --onlyvisible --pid "$1" 2>/dev/null || true); do
    xprop -id "$window" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q _NET_WM_WINDOW_TYPE_DIALOG &&
      return 0
  done
  return 1
}
