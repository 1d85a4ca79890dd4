#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 Brackenhall
#
# SPDX-License-Identifier: GPL-3.0-or-later

# Builds the fuzz targets with clang (libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer) in build-fuzz and runs each one for a bounded
# time: `bash scripts/fuzz.sh [seconds per target]` (60 by default). A
# libFuzzer run keeps one core busy, so as many targets run at once as the
# machine has cores, each for the whole time.
# What a run learns is kept in build-fuzz/corpus/<target>; a crash leaves its
# input in build-fuzz/artifacts/ and makes the script fail.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
targets=(fuzz-scores-ini fuzz-sim-input fuzz-replay-file fuzz-hall-file)

cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER=clang++-14 -DVORTLEBEE_FUZZ=ON -DVORTLEBEE_TESTS=OFF -DVORTLEBEE_BENCH=OFF
cmake --build build-fuzz -j "$(nproc)" --target "${targets[@]}"

export QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy
export ASAN_OPTIONS=abort_on_error=1:detect_leaks=1
export LSAN_OPTIONS=suppressions=$PWD/scripts/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
mkdir -p build-fuzz/artifacts
# One target's run; its log is build-fuzz/<target>.log, and a fault leaves
# build-fuzz/<target>.failed.
fuzz_one() {
  local target=$1
  local seeds=fuzz/corpus/${target#fuzz-}
  local corpus=build-fuzz/corpus/${target#fuzz-}
  mkdir -p "$corpus"
  "build-fuzz/bin/$target" "$corpus" "$seeds" -max_total_time="$seconds" -max_len=4096 \
    -timeout=20 -rss_limit_mb=4096 -print_final_stats=1 \
    -artifact_prefix="build-fuzz/artifacts/$target-" >"build-fuzz/$target.log" 2>&1 ||
    touch "build-fuzz/$target.failed"
}
for target in "${targets[@]}"; do
  rm -f "build-fuzz/$target.failed"
  while [ "$(jobs -rp | wc -l)" -ge "$(nproc)" ]; do wait -n || true; done
  echo "== $target for ${seconds}s"
  fuzz_one "$target" &
done
wait
status=0
for target in "${targets[@]}"; do
  log=build-fuzz/$target.log
  echo "== $target"
  if [ -e "build-fuzz/$target.failed" ]; then
    tail -n 80 "$log"
    echo "$target found a fault; its input is in build-fuzz/artifacts/" >&2
    status=1
  else
    grep -E '^(#[0-9]+ +DONE|stat::)' "$log" || tail -n 5 "$log"
  fi
done
exit "$status"
