#pragma once
// What the screen shows of the back buffer. A frame draws the walls, the
// apple and the score again over themselves and moves the worm by a few
// pixels; comparing the boxes drawn into with what is shown leaves only the
// pixels that really changed to be sent to the screen.

#include <cstdint>
#include <vector>

#include "platform/Surface.h"

namespace platform {

class ScreenCopy {
 public:
  // The buffer's pixels inside box have just been put on the screen.
  void Shown(const Surface& buffer, PixelBox box);
  // For each of the boxes drawn into, the smallest box around its pixels
  // that differ from what is shown; none for a box without a difference.
  // The whole buffer while nothing of its present size has been shown.
  void Changed(const Surface& buffer, const std::vector<PixelBox>& drawn,
               std::vector<PixelBox>& changed) const;

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<uint32_t> pixels_;
};

}  // namespace platform
