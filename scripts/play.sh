#!/usr/bin/env bash
# Sets everything up on a fresh Debian machine, builds the game and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVORTLEBEE_TESTS=OFF -DVORTLEBEE_BENCH=OFF
cmake --build build --target vortlebee
exec ./build/bin/vortlebee "$@"
