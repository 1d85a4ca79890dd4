#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 Brackenhall
#
# SPDX-License-Identifier: GPL-3.0-or-later

# The game's own code (arena/, hall/, pilot/, and menu/ outside menu/qt/)
# speaks to the machine only through platform/'s interfaces: it includes the
# C++ standard library's headers and the project's own, never a system's or a
# library's (<SDL2/SDL.h>, <fluidsynth.h>, <xcb/xcb.h>, <QWidget>), nor the Qt
# and SDL adapters behind the interfaces. The build's seam probes catch a Qt
# or SDL header only where the compiler cannot find it; this catches every one.
#
#   bash scripts/check-game-includes.sh [ROOT]
#
# Prints each include that breaks the rule and exits 1; ROOT defaults to the
# source tree.
set -euo pipefail
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}

standard=" algorithm any array atomic bit bitset cassert cctype cerrno cfloat charconv chrono
  cinttypes climits clocale cmath compare concepts condition_variable cstddef cstdint cstdio
  cstdlib cstring ctime cwchar deque exception filesystem format fstream functional initializer_list
  iomanip ios iosfwd iostream istream iterator limits list locale map memory mutex new numbers
  numeric optional ostream queue random ranges ratio regex set shared_mutex source_location span
  sstream stack stdexcept stop_token streambuf string string_view system_error thread tuple
  type_traits typeindex typeinfo unordered_map unordered_set utility valarray variant vector
  version "
standard=$(echo $standard)

broken=0
while IFS= read -r -d '' file; do
  line_number=0
  while IFS= read -r line; do
    line_number=$((line_number + 1))
    [[ $line =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*([\<\"])([^\>\"]+)[\>\"] ]] || continue
    kind=${BASH_REMATCH[1]} header=${BASH_REMATCH[2]}
    where=${file#"$root"/}:$line_number
    if [ "$kind" = "<" ]; then
      case " $standard " in
        *" $header "*) ;;
        *) echo "$where: <$header> is no header of the standard library"; broken=1 ;;
      esac
    elif [[ $header == platform/qt/* || $header == platform/sdl/* || $header == menu/qt/* ]]; then
      echo "$where: \"$header\" is an adapter's, behind platform/'s interfaces"
      broken=1
    elif [ ! -f "$root/$header" ]; then
      echo "$where: \"$header\" is no header of the project's"
      broken=1
    fi
  done <"$file"
done < <(find "$root/arena" "$root/hall" "$root/pilot" "$root/menu" \
  -path "$root/menu/qt" -prune -o \( -name '*.cpp' -o -name '*.h' \) -print0 2>/dev/null)

if [ "$broken" -ne 0 ]; then
  echo "check-game-includes: the game's code reaches past platform/'s interfaces" >&2
  exit 1
fi
