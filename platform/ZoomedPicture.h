// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// How the arena's pixels lie on a window's device pixels: every arena pixel a
// square of zoom x zoom device pixels, copied nearest neighbour, so the look
// stays crisp and no row or column is wider than another; the arena's top left
// at an origin that may lie anywhere (centred on a full screen, moved by a
// shake). What the arena does not cover shows a backdrop.

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "platform/Picture.h"
#include "platform/Surface.h"

namespace platform {

struct ArenaLayout {
  int zoom = 1;
  int originX = 0;  // device pixels
  int originY = 0;

  bool operator==(const ArenaLayout&) const = default;
  // The device pixels the arena pixels of box cover.
  PixelBox Covering(const PixelBox& box) const {
    return PixelBox{originX + box.x0 * zoom, originY + box.y0 * zoom, originX + box.x1 * zoom,
                    originY + box.y1 * zoom};
  }
};

// The part of box inside to.
inline PixelBox Clipped(const PixelBox& box, const PixelBox& to) {
  return PixelBox{std::max(box.x0, to.x0), std::max(box.y0, to.y0), std::min(box.x1, to.x1),
                  std::min(box.y1, to.y1)};
}

// What lies around the arena: a plain colour, or a picture that goes on from
// the arena's edges as the arena's background would.
struct Backdrop {
  Rgb colour = kBlack;
  const Picture* tiles = nullptr;
};

// Writes the device pixels of box into rows, whose first pixel is the box's
// top left and whose rows lie stride pixels apart. Every pixel written is
// opaque (0xffRRGGBB), as the back buffer's are.
void RenderZoomed(const Surface& arena, const ArenaLayout& layout, const Backdrop& backdrop,
                  const PixelBox& box, uint32_t* rows, size_t stride);

// The window's zoom when the player has chosen none: the largest at which the
// largest arena's window takes at most about 60 % of the screen's available
// height, both in device pixels; at least 1.
int DefaultZoom(int largestWindowHeight, int availableHeight);
// The largest zoom at which an arena fits on a screen; at least 1.
int FittingZoom(int arenaWidth, int arenaHeight, int screenWidth, int screenHeight);

}  // namespace platform
