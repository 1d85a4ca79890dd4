// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/Forms.h"

namespace platform {

// Ties geometry changes to the window's handlers, resizing the back buffer first so that OnResized
// already finds it at the new scale size.
ArenaWindow::ArenaWindow() {
  geometry_.onMoved = [this] { OnMoved(); };
  geometry_.onResized = [this] {
    backBuffer_.Resize(geometry_.ScaleWidth(), geometry_.ScaleHeight());
    OnResized();
  };
}

}  // namespace platform
