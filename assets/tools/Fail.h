// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// How the sound tool gives up: one line on standard error, exit status 1.

#include <cstdlib>
#include <iostream>
#include <string>

namespace sounds {

[[noreturn]] inline void Fail(const std::string& why) {
  std::cerr << "make-sounds: " << why << "\n";
  std::exit(1);
}

}  // namespace sounds
