#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 Brackenhall
#
# SPDX-License-Identifier: GPL-3.0-or-later

# The long-running checks of the test command, in their short forms: a slice
# of the soak in the sanitizer build (build-sanitize, which scripts/test.sh
# builds first) and each fuzz target for half a minute, as many at once as
# the machine has cores. Longer forms:
#   SOAK_FRAMES=1000000 bash scripts/robustness.sh     # or run the soak alone
#   FUZZ_SECONDS=60 bash scripts/robustness.sh          # a minute each
#   bash scripts/fuzz.sh 900                            # fifteen minutes each
set -euo pipefail
cd "$(dirname "$0")/.."

export QT_QPA_PLATFORM=offscreen
export SDL_AUDIODRIVER=dummy
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export LSAN_OPTIONS=suppressions=$PWD/scripts/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

echo "== soak, ${SOAK_FRAMES:-100000} frames under the sanitizers"
build-sanitize/bin/vortlebee-soak --frames "${SOAK_FRAMES:-100000}" --seed "${SOAK_SEED:-1}"

bash scripts/fuzz.sh "${FUZZ_SECONDS:-30}"
