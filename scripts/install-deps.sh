#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 Brackenhall
#
# SPDX-License-Identifier: GPL-3.0-or-later

# Installs every Debian package needed to build, play and test the game.
# Safe to run again: apt-get skips what is already there.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git
  qt6-base-dev qt6-base-dev-tools libgl-dev
  # the X server's key events, read before Qt handles them
  libxcb1-dev
  libsdl2-dev libsdl2-mixer-dev libfluidsynth-dev timgm6mb-soundfont
  libsimpleini-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-liberation2
  # fonts the text tests draw with besides the game's own
  fonts-dejavu-core fonts-urw-base35
  clang-format reuse
  xvfb xdotool imagemagick x11-utils openbox
  # the game on a Wayland compositor: Qt's Wayland platform, weston, and
  # python3 to find the arena in weston's pictures
  qt6-wayland weston python3
  sox fluidsynth
  # the installed form: icons drawn as SVG, the .deb and its checks
  qt6-svg-dev dpkg-dev fakeroot file lintian desktop-file-utils appstream strace
  clang-14 libclang-rt-14-dev
)

if [ "$(id -u)" -eq 0 ]; then
  sudo_cmd=()
else
  sudo_cmd=(sudo)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -q
  "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
