// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The two sound effects, synthesised: no samples are read from anywhere.

#include <vector>

namespace sounds {

constexpr int kWaveRate = 44100;

// Mono samples from -1 to 1 at `rate`.
std::vector<double> MakeGulp(int rate);
std::vector<double> MakeExplosion(int rate);

}  // namespace sounds
