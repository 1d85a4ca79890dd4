// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

namespace game {

// One point of the worm's body, or one dagger.
struct Segment {
  double x = 0;
  double y = 0;
  bool active = false;
};

}  // namespace game
