// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Windows as the game sees them: a form owns its event handlers; a window
// host shows, hides and unloads it and delivers its events.

#include <string>

#include "platform/Surface.h"
#include "platform/WindowGeometry.h"

namespace platform {

// Virtual key codes of the keys the game knows.
enum KeyCode : int {
  kKeyEscape = 27,
  kKeySpace = 32,
  kKeyLeft = 37,
  kKeyUp = 38,
  kKeyRight = 39,
  kKeyDown = 40,
  kKeyM = 77,
  kKeyP = 80,
  kKeyF1 = 112
};

class FormEvents {
 public:
  virtual ~FormEvents() = default;
  virtual void Form_Load() {}
  virtual void Form_Activate() {}
  virtual void Form_Unload() {}
  virtual void Form_KeyDown(int /*keyCode*/, int /*shift*/) {}
  virtual void Form_KeyUp(int /*keyCode*/, int /*shift*/) {}
  // Whether a key-down of the key now would leave the form as it is, so that
  // a held key's repeat may be spared it. When unsure, false.
  virtual bool Form_KeyDownChangesNothing(int /*keyCode*/) const { return false; }
  // The whole program stopped being the active application: the player
  // switched to another program or the desktop locked. Focus moving between
  // the program's own windows, or to one of its message boxes, is not this.
  virtual void Form_AppDeactivate() {}
};

class FormWindow {
 public:
  virtual ~FormWindow() = default;
  // Loads the form first when it is not loaded (its Load handler runs), shows
  // it modeless, and delivers Activate once the caller has returned.
  virtual void Show() = 0;
  virtual void Hide() = 0;
  // Hides the window and runs the Unload handler.
  virtual void Unload() = 0;
};

// The arena window: a form with its geometry, a back buffer that always has
// the client's size, and the score label.
class ArenaWindow : public FormWindow {
 public:
  ArenaWindow();
  ArenaWindow(const ArenaWindow&) = delete;
  ArenaWindow& operator=(const ArenaWindow&) = delete;

  WindowGeometry& Geometry() { return geometry_; }
  Surface& BackBuffer() { return backBuffer_; }

  // Shows the back buffer on the screen.
  virtual void Refresh() = 0;
  virtual void SetScoreLabel(const std::string& caption, bool visible) = 0;

 protected:
  // The real window follows the geometry.
  virtual void OnMoved() {}
  virtual void OnResized() {}

 private:
  WindowGeometry geometry_;
  Surface backBuffer_;
};

}  // namespace platform
