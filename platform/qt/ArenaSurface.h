// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The window inside the arena window that the game's pixels are shown in.

#include <QBackingStore>
#include <QRegion>
#include <QSize>
#include <QWindow>
#include <vector>

#include "platform/Surface.h"
#include "platform/ZoomedPicture.h"

namespace platform {

// A child window at the arena window's top left with a store of its own,
// which it shows from. The store never shrinks: when the arena window gets
// smaller, the window system clips this window to it and what it showed stays
// where it was, with nothing sent again. (A top-level window's own store is
// made anew at every new size, and the whole of it is then sent to the
// display: about 160 KB six times a second in Shrinking.)
//
// It takes no clicks and no focus: to the window system the pointer over it
// is over the arena window, so keys and clicks go there.
class ArenaSurface final : public QWindow {
 public:
  explicit ArenaSurface(QWindow& parent);

  // Makes the window at least size big. A store that had to grow has lost
  // what it held: returns true then, and everything must be sent again.
  bool Cover(QSize size);
  // Puts the boxes' device pixels of the buffer, laid out so, into the store
  // and shows them. False, with nothing sent, when the store is not plain
  // 32-bit pixels at one pixel per pixel (a scaled screen).
  bool Send(const Surface& buffer, const ArenaLayout& layout, const Backdrop& backdrop,
            const std::vector<PixelBox>& boxes);

 protected:
  // The window system lost what the window showed: it is shown again from
  // the store, which already holds it; nothing is sent but a copy request.
  void exposeEvent(QExposeEvent* event) override;

 private:
  QBackingStore store_;
};

}  // namespace platform
