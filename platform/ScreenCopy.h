// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// What the screen shows of the back buffer. A frame draws the walls, the
// apple and the score again over themselves and moves the worm by a few
// pixels; comparing the boxes drawn into with what the screen was last sent
// leaves only the pixels that really changed to be sent again.

#include <cstdint>
#include <vector>

#include "platform/Surface.h"

namespace platform {

class ScreenCopy {
 public:
  // Takes the buffer's pixels inside the boxes drawn into and gives the
  // boxes the screen must be sent: around the pixels that differ from the
  // copy, row by row, the rows of a drawn box joined into one box while that
  // is worth it; none where nothing differs. When the buffer has shrunk, the
  // screen is taken to keep the top left of what it showed, as a window that
  // shrinks does; the whole buffer when it has grown or after Forget().
  void Update(const Surface& buffer, const std::vector<PixelBox>& drawn,
              std::vector<PixelBox>& changed);
  // The screen was painted by other means: what it shows is not known.
  void Forget() { width_ = height_ = 0; }

 private:
  void TakeChanges(const Surface& buffer, PixelBox box, std::vector<PixelBox>& changed);

  int width_ = 0;
  int height_ = 0;
  std::vector<uint32_t> pixels_;
};

}  // namespace platform
