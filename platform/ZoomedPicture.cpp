// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/ZoomedPicture.h"

#include <algorithm>
#include <cstring>

namespace platform {

namespace {

// Rounds towards minus infinity: device pixels left of the origin belong to
// arena pixels left of 0.
int FloorDiv(int a, int b) {
  return a >= 0 ? a / b : -((-a + b - 1) / b);
}

Rgb BackdropAt(const Backdrop& backdrop, int arenaX, int arenaY) {
  if (backdrop.tiles == nullptr) return backdrop.colour | kOpaque;
  return backdrop.tiles->At(arenaX, arenaY).value_or(backdrop.colour) | kOpaque;
}

// One device row: the arena's row ay where the arena covers it, else the
// backdrop.
void RenderRow(const Surface& arena, const ArenaLayout& layout, const Backdrop& backdrop, int ay,
               int x0, int x1, uint32_t* out) {
  const bool rowInside = ay >= 0 && ay < arena.Height();
  const uint32_t* source =
      rowInside ? arena.Bits() + static_cast<size_t>(ay) * static_cast<size_t>(arena.Width())
                : nullptr;
  int x = x0;
  while (x < x1) {
    const int ax = FloorDiv(x - layout.originX, layout.zoom);
    // The device pixels of this arena pixel that lie in the box.
    const int end = std::min(x1, layout.originX + (ax + 1) * layout.zoom);
    const bool inside = rowInside && ax >= 0 && ax < arena.Width();
    const uint32_t colour = inside ? source[ax] : BackdropAt(backdrop, ax, ay);
    std::fill(out + (x - x0), out + (end - x0), colour);
    x = end;
  }
}

}  // namespace

void RenderZoomed(const Surface& arena, const ArenaLayout& layout, const Backdrop& backdrop,
                  const PixelBox& box, uint32_t* rows, size_t stride) {
  const auto width = static_cast<size_t>(std::max(0, box.x1 - box.x0));
  int lastRow = 0;
  const uint32_t* last = nullptr;
  for (int y = box.y0; y < box.y1; ++y) {
    uint32_t* out = rows + static_cast<size_t>(y - box.y0) * stride;
    const int ay = FloorDiv(y - layout.originY, layout.zoom);
    // The device rows of one arena row are the same.
    if (last != nullptr && ay == lastRow) {
      std::memcpy(out, last, width * sizeof(uint32_t));
      continue;
    }
    RenderRow(arena, layout, backdrop, ay, box.x0, box.x1, out);
    last = out;
    lastRow = ay;
  }
}

int DefaultZoom(int largestWindowHeight, int availableHeight) {
  if (largestWindowHeight <= 0) return 1;
  return std::max(1, availableHeight * 6 / 10 / largestWindowHeight);
}

int FittingZoom(int arenaWidth, int arenaHeight, int screenWidth, int screenHeight) {
  if (arenaWidth <= 0 || arenaHeight <= 0) return 1;
  return std::max(1, std::min(screenWidth / arenaWidth, screenHeight / arenaHeight));
}

}  // namespace platform
