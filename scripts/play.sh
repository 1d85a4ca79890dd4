#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 Brackenhall
#
# SPDX-License-Identifier: GPL-3.0-or-later

# Sets everything up on a fresh Debian machine, builds the game and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVORTLEBEE_TESTS=OFF -DVORTLEBEE_BENCH=OFF
cmake --build build --target vortlebee
exec ./build/bin/vortlebee "$@"
