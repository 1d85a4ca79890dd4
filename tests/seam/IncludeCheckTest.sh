#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 Brackenhall
#
# SPDX-License-Identifier: GPL-3.0-or-later

# scripts/check-game-includes.sh passes the source tree, and fails a tree
# with one include planted in a game file that reaches past platform/'s
# interfaces, naming it; an include of the standard library's or the
# project's own is let through.
set -euo pipefail
source_dir=$1
check="$source_dir/scripts/check-game-includes.sh"
bash "$check" "$source_dir"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/arena" "$work/hall" "$work/menu/qt" "$work/pilot" "$work/platform/qt"
touch "$work/platform/Numbers.h" "$work/platform/qt/QtServices.h"
printf '#include <QWidget>\n' >"$work/menu/qt/Allowed.cpp"  # the menu's Qt half may

planted() {  # FILE INCLUDE SHOULD-PASS
  rm -f "$work"/arena/*.cpp "$work"/hall/*.h
  printf '#include <vector>\n#include "platform/Numbers.h"\n%s\n' "$2" >"$work/$1"
  if out=$(bash "$check" "$work" 2>&1); then
    [ "$3" = pass ] || { echo "not caught: $2 in $1"; exit 1; }
  else
    [ "$3" = fail ] || { echo "wrongly refused: $2 in $1: $out"; exit 1; }
    grep -qF "${1}:3:" <<<"$out" || { echo "not named: $2 in $1: $out"; exit 1; }
  fi
}
planted arena/Planted.cpp '#include <SDL2/SDL.h>' fail
planted hall/Planted.h '#include <fluidsynth.h>' fail
planted arena/Planted.cpp '#include <xcb/xcb.h>' fail
planted arena/Planted.cpp '#include "platform/qt/QtServices.h"' fail
planted hall/Planted.h '#include "nowhere/Made.h"' fail
planted arena/Planted.cpp '#include <map>' pass
echo "the include check holds"
