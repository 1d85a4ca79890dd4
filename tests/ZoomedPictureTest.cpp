// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

// How the arena's pixels are laid out on a window's device pixels, the zoom a
// screen gets when the player has chosen none, and the zoom kept in
// scores.ini.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "menu/Storage.h"
#include "platform/IniFile.h"
#include "platform/ZoomedPicture.h"
#include "tests/TempFolder.h"

namespace {

using platform::ArenaLayout;
using platform::Backdrop;
using platform::MakeRgb;
using platform::PixelBox;
using platform::Rgb;

// A buffer whose every pixel differs from its neighbours.
platform::Surface Pattern(int width, int height) {
  platform::Surface buffer(width, height);
  std::vector<Rgb> pixels;
  // Row by row from the top, the order in which Expected indexes Bits(), so pixel (x, y) lands at
  // y * width + x.
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) pixels.push_back(MakeRgb(x * 7, y * 11, (x + y) * 13));
  const platform::Picture picture(width, height, pixels);
  buffer.BitBlt(0, 0, width, height, picture, 0, 0, platform::RasterOp::SRCCOPY);
  return buffer;
}

// The device pixel (x, y) worked out on its own, from real division.
Rgb Expected(const platform::Surface& buffer, const ArenaLayout& layout, const Backdrop& backdrop,
             int x, int y) {
  // Floor, not integer division, which rounds towards zero: with originX 5 and zoom 2, device x 4
  // gives -0.5, which floors to column -1, outside the arena. Truncation would give 0 and smear
  // the first column to the left.
  const int ax = static_cast<int>(std::floor(double(x - layout.originX) / layout.zoom));
  const int ay = static_cast<int>(std::floor(double(y - layout.originY) / layout.zoom));
  if (ax >= 0 && ay >= 0 && ax < buffer.Width() && ay < buffer.Height())
    return buffer.Bits()[size_t(ay) * size_t(buffer.Width()) + size_t(ax)];
  // Looked up in arena pixels, so the tiles are magnified with the zoom and line up with the
  // arena's origin. ax and ay may be negative or past the picture here, and the result is
  // dereferenced, so the tiles must be made with Beyond::Tile.
  if (backdrop.tiles != nullptr) return *backdrop.tiles->At(ax, ay) | platform::kOpaque;
  return backdrop.colour | platform::kOpaque;
}

TEST(ZoomedPicture, EveryDevicePixelShowsItsArenaPixelOrTheBackdrop) {
  const platform::Surface buffer = Pattern(13, 9);
  const platform::Picture tiles(3, 2, {1, 2, 3, 4, 5, 6}, platform::Beyond::Tile);
  const Backdrop plain{MakeRgb(0, 0, 0), nullptr};
  const Backdrop tiled{MakeRgb(0, 0, 0), &tiles};
  // The origins cover partly shown arena pixels as well as whole ones: at zoom 2, origin -3 puts
  // the second half of arena column 1 at device x 0, while -zoom * 3 always starts exactly on
  // column 3.
  for (const int zoom : {1, 2, 3, 4})
    for (const auto& [ox, oy] : {std::pair{0, 0}, {5, -7}, {-3, 2}, {-zoom * 3, -zoom * 3}})
      for (const Backdrop* backdrop : {&plain, &tiled}) {
        const ArenaLayout layout{zoom, ox, oy};
        // A box that reaches past the arena on every side, and one inside it.
        for (const PixelBox box : {PixelBox{-4, -5, 13 * zoom + 9, 9 * zoom + 6},
                                   PixelBox{zoom + 1, 1, 2 * zoom + 3, zoom + 2}}) {
          const int width = box.x1 - box.x0;
          // Three spare elements follow the box's rows; the last keeps its filler value unless the
          // renderer runs that far past the end.
          std::vector<uint32_t> out(size_t(width) * size_t(box.y1 - box.y0) + 3, 0xdeadbeef);
          platform::RenderZoomed(buffer, layout, *backdrop, box, out.data(), size_t(width));
          int wrong = 0;
          for (int y = box.y0; y < box.y1; ++y)
            for (int x = box.x0; x < box.x1; ++x)
              wrong += out[size_t(y - box.y0) * size_t(width) + size_t(x - box.x0)] !=
                       Expected(buffer, layout, *backdrop, x, y);
          EXPECT_EQ(wrong, 0) << "zoom " << zoom << " origin " << ox << "," << oy;
          EXPECT_EQ(out.back(), 0xdeadbeef) << "written past the box";
        }
      }
}

// Six tenths of 1080 is 648, and 648 / 275 = 2.36 gives zoom 2; 1440 gives 864 / 275 = 3.14, so 3.
// At 300 and 0 not even one window fits, and the zoom stays at its minimum of 1.
TEST(ZoomedPicture, TheScreensOwnZoomFitsTheLargestWindowInSixTenthsOfItsHeight) {
  struct Case {
    int available, zoom;
  };
  // The largest arena's window is 275 pixels high.
  for (const Case c :
       {Case{1080, 2}, Case{1440, 3}, Case{2160, 4}, Case{768, 1}, Case{300, 1}, Case{0, 1}})
    EXPECT_EQ(platform::DefaultZoom(275, c.available), c.zoom) << c.available;
}

// The tighter side decides. For 344 by 248 on 1920 by 1080 the width would allow 5 but the height
// only 4; on 1024 by 768 the height allows 3 but the width only 2. An arena larger than the screen
// still gets 1.
TEST(ZoomedPicture, AFullScreenTakesTheLargestZoomAtWhichTheArenaFits) {
  EXPECT_EQ(platform::FittingZoom(344, 248, 1920, 1080), 4);
  EXPECT_EQ(platform::FittingZoom(214, 148, 1920, 1080), 7);
  EXPECT_EQ(platform::FittingZoom(344, 248, 1024, 768), 2);
  EXPECT_EQ(platform::FittingZoom(344, 248, 300, 200), 1);
}

TEST(ZoomKept, RoundTripsThroughScoresIniWithTheRestKept) {
  testing_support::TempFolder folder;
  const std::string file =
      folder.FileHolding("scores.ini", "[GEN]\r\nSOUND=0\r\nGAMETYPE=3\r\n[OTHER]\r\nZOOM=9\r\n");
  // The ZOOM=9 under [OTHER] must not be picked up: only the key in [GEN] counts.
  EXPECT_EQ(game::LoadZoom(file), 0) << "no zoom kept yet";
  game::SaveZoom(3, file);
  EXPECT_EQ(game::LoadZoom(file), 3);
  // The first save added the key; this one has to replace its value.
  game::SaveZoom(2, file);
  EXPECT_EQ(game::LoadZoom(file), 2);
  EXPECT_EQ(game::ReadIni("GEN", "SOUND", file), "0");
  EXPECT_EQ(game::ReadIni("GEN", "GAMETYPE", file), "3");
  EXPECT_EQ(game::ReadIni("OTHER", "ZOOM", file), "9");
}

TEST(ZoomKept, AMissingOrDamagedZoomMeansTheDefault) {
  testing_support::TempFolder folder;
  const std::string file = folder.File("scores.ini");
  EXPECT_EQ(game::LoadZoom(file), 0) << "no file";
  // 0 and 17 lie just outside the accepted range of 1 to 16, "3x" starts with a valid number, and
  // the last value is too large for 64 bits.
  for (const char* damaged : {"", "0", "17", "abc", "3x", "-2", "99999999999999999999"}) {
    game::WriteIni("GEN", "ZOOM", damaged, file);
    EXPECT_EQ(game::LoadZoom(file), 0) << '"' << damaged << '"';
  }
  // The upper limit itself is accepted, which also shows that the zeros above came from the values
  // and not from a file that could not be read.
  game::WriteIni("GEN", "ZOOM", "16", file);
  EXPECT_EQ(game::LoadZoom(file), 16);
}

}  // namespace
