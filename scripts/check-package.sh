#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 Brackenhall
#
# SPDX-License-Identifier: GPL-3.0-or-later

# Checks the game as it is installed: the desktop entry and the metainfo,
# the .deb and lintian, and an install test that plays the installed program
# with a new user's folders. Needs the ordinary build in BUILD (default
# build/, as scripts/test.sh leaves it).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
id=$(sed -n 's/^VORTLEBEE_APP_ID:STRING=//p' "$build/CMakeCache.txt")

step() { printf '\n== %s\n' "$*"; }
fail() { printf 'check-package: %s\n' "$*" >&2; exit 1; }

step "desktop entry and metainfo"
out=$(desktop-file-validate "$build/packaging/$id.desktop" 2>&1) || fail "desktop entry: $out"
[ -z "$out" ] || fail "desktop entry: $out"
appstreamcli validate --no-net --pedantic "$build/packaging/$id.metainfo.xml"

step "the .deb"
cmake --build "$build" --target package
deb="$build/vortlebee_$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")_$(dpkg --print-architecture).deb"
[ -f "$deb" ] || fail "no $deb"
dpkg-deb --info "$deb"
# No error and no warning. Should one ever be beyond the package's help, it
# goes with a one-line reason into an overrides file that the package installs
# as usr/share/lintian/overrides/vortlebee.
lintian --fail-on error,warning --display-info "$deb"

step "install test"
tmp=$(mktemp -d)
mounted=""
cleanup() {
  [ -z "$mounted" ] || umount "$mounted" || true
  chmod -R u+w "$tmp" 2>/dev/null || true
  rm -rf "$tmp"
}
trap cleanup EXIT
chmod 755 "$tmp"
root="$tmp/root"
DESTDIR="$root" cmake --install "$build" --prefix /usr >/dev/null
game="$root/usr/games/vortlebee"
sounds="$root/usr/share/games/vortlebee"
[ -x "$game" ] || fail "no program at $game"
[ -f "$sounds/gulp.wav" ] || fail "no sounds in $sounds"
cp "$build/bin/vortlebee-scripted-player.so" "$tmp/player.so"
chmod -R a-w "$root"
snapshot() { (cd "$root" && find . -printf '%p %s %T@ %m\n' | sort); }
snapshot >"$tmp/tree-before"

# The player is a normal user: as root, the user nobody.
home="$tmp/home"
mkdir -p "$home/runtime"
chmod 700 "$home/runtime"
as_player=()
if [ "$(id -u)" -eq 0 ]; then
  chown -R nobody:nogroup "$home"
  as_player=(setpriv --reuid=nobody --regid=nogroup --clear-groups --)
fi

# Plays one scripted game of Survival (tests/package/ScriptedPlayer.cpp) in
# the installed program on the offscreen platform; its lines go to $tmp/$1.
# The rest of the arguments are more environment.
play() {
  local name=$1
  shift
  local status=0
  env -u XDG_DATA_HOME HOME="$home" XDG_RUNTIME_DIR="$home/runtime" \
    QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy "$@" \
    strace -f -qq -e trace=openat -o "$tmp/$name.trace" \
    timeout 150 "${as_player[@]}" env LD_PRELOAD="$tmp/player.so" "$game" \
    >"$tmp/$name" 2>"$tmp/$name.err" || status=$?
  cat "$tmp/$name"
  [ "$status" -eq 0 ] || { cat "$tmp/$name.err"; fail "$name: the game ended with status $status"; }
}
# The score of the game the player just played, and the high scores the
# menu showed before and after it.
score_of() { sed -n 's/^message: You lose!  Your score was //p' "$tmp/$1"; }
menu_scores() { sed -n 's/^menu high score: //p' "$tmp/$1" | paste -sd' '; }
# The game's own two messages, then (when given) the one that says where and
# why the scores could not be kept.
expect_messages() {
  local score
  score=$(score_of "$1")
  [ -n "$score" ] && [ "$score" -gt 0 ] || fail "$1: no scored game"
  diff <(sed -n 's/^message: //p' "$tmp/$1") \
    <(printf 'You lose!  Your score was %s\nYou got a new highscore!\n' "$score"
      [ $# -lt 2 ] || printf '%s\n' "$2") ||
    fail "$1: other messages than the game's own"
}
unsaved() { printf 'Vortlebee could not save your scores in %s: %s.' "$1" "$2"; }

data="$home/data"
play first XDG_DATA_HOME="$data"
expect_messages first
first=$(score_of first)
[ "$(menu_scores first)" = "0 $first" ] || fail "first run: menu showed $(menu_scores first)"
[ -f "$data/vortlebee/scores.ini" ] || fail "no $data/vortlebee/scores.ini"
[ "$(stat -c %a "$data" "$data/vortlebee" | paste -sd' ')" = "700 700" ] ||
  fail "the per-user folders are not the user's alone"
grep -Eq "openat\(.*\"$sounds/(slow|med|fast|vfast)[1-4]\.mid\", [^)]*\) = [0-9]" "$tmp/first.trace" ||
  fail "the installed program did not open its tunes in $sounds"
! grep -Eq "openat\(.*\"$root/[^\"]*\", [^)]*O_(WRONLY|RDWR|CREAT)" "$tmp/first.trace" ||
  fail "the installed program opened a file in its install tree for writing"
# The tune it played was rendered into the player's cache; a game that ended
# before the tune was whole leaves nothing half written there.
tunes="$home/.cache/vortlebee/tunes"
grep -Eq "openat\(.*\"$tunes/[^\"]*\.tune[^\"]*\", [^)]*O_CREAT[^)]*\) = [0-9]" "$tmp/first.trace" ||
  fail "first run: the tune it played was not rendered into $tunes"
[ "$(stat -c %a "$home/.cache" "$home/.cache/vortlebee" "$tunes" | paste -sd' ')" = "700 700 700" ] ||
  fail "the cache folders are not the user's alone"
[ -z "$(ls -A "$tunes" | grep -v '^[a-z]*[1-4]-[0-9a-f]\{16\}\.tune$')" ] ||
  fail "first run: a half-written tune was left in $tunes"
echo "first run: high score $first saved in $data/vortlebee/scores.ini; tunes read from $sounds"
echo "the tune it played was rendered into $tunes, and nothing half written is left there"

play second XDG_DATA_HOME="$data"
[ "$(menu_scores second | cut -d' ' -f1)" = "$first" ] ||
  fail "second run: menu showed $(menu_scores second), not the saved $first"
echo "second run: the menu showed the saved high score $first"

step "the per-user folder cannot be made"
# A file in its place.
blocked="$home/blocked"
mkdir -p "$blocked"
echo "not a folder" >"$blocked/vortlebee"
[ "$(id -u)" -ne 0 ] || chown -R nobody:nogroup "$blocked"
play file-in-place XDG_DATA_HOME="$blocked"
expect_messages file-in-place "$(unsaved "$blocked/vortlebee" "a file stands where the folder should be")"
[ "$(cat "$blocked/vortlebee")" = "not a folder" ] || fail "the file in the folder's place changed"
# No permission to make it.
locked="$home/locked"
mkdir -p "$locked"
[ "$(id -u)" -ne 0 ] || chown nobody:nogroup "$locked"
chmod 555 "$locked"
play no-permission XDG_DATA_HOME="$locked"
expect_messages no-permission "$(unsaved "$locked/vortlebee" "permission denied")"
[ -z "$(ls -A "$locked")" ] || fail "something was made in a folder without permission"
echo "both: the game played on to the menu, saved nothing and said so once"

step "no sound font: the game plays silently"
play no-soundfont XDG_DATA_HOME="$home/silent" SDL_SOUNDFONTS=/nonexistent/none.sf2
expect_messages no-soundfont

step "a full disk"
full="$home/full"
mkdir -p "$full"
if mount -t tmpfs -o size=256k,uid=$(id -u nobody),gid=$(id -g nobody),mode=700 tmpfs "$full" \
  2>/dev/null; then
  mounted="$full"
  mkdir "$full/vortlebee"
  printf '[GEN]\nDIF=2\nGAMETYPE=1\n' >"$full/vortlebee/scores.ini"
  chown -R nobody:nogroup "$full/vortlebee"
  dd if=/dev/zero of="$full/filler" bs=4k 2>/dev/null || true
  before=$(md5sum <"$full/vortlebee/scores.ini")
  play full-disk XDG_DATA_HOME="$full"
  expect_messages full-disk "$(unsaved "$full/vortlebee" "the disk is full")"
  [ "$(md5sum <"$full/vortlebee/scores.ini")" = "$before" ] || fail "the old scores.ini changed"
  # Besides scores.ini, at most the hall of fame's replays folder, empty.
  [ -z "$(ls -A "$full/vortlebee" | grep -vx -e scores.ini -e replays)" ] &&
    [ -z "$(ls -A "$full/vortlebee/replays" 2>/dev/null)" ] ||
    fail "a half-written file was left behind"
  echo "the game played on; the old scores.ini is whole"
else
  echo "skipped: a small tmpfs cannot be mounted here (needs root); the unit tests show a full disk"
fi

step "the install tree"
snapshot >"$tmp/tree-after"
diff "$tmp/tree-before" "$tmp/tree-after" || fail "the game wrote into its install tree"
echo "nothing was written into the install tree"
