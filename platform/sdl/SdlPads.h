// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The gamepads, through SDL's game-controller layer, which knows the buttons
// of hundreds of pads by their place (the south face button is A on most,
// Cross on others). Any number of pads, plugged in before or during play.

#include <map>

#include "platform/Controls.h"

struct _SDL_GameController;

namespace platform {

// Starts SDL's game controllers (and SDL's event queue with them); without
// them, every call does nothing. One instance at a time.
class SdlPads {
 public:
  explicit SdlPads(Controls& controls);
  ~SdlPads();
  SdlPads(const SdlPads&) = delete;
  SdlPads& operator=(const SdlPads&) = delete;

  // Hands what the pads did since the last call to the controls; pads
  // plugged in or pulled out meanwhile are noticed here. Never waits. A pad's
  // press may run the game inside this call, which reads the pads again.
  void Poll();
  // How many pads are open.
  int Count() const { return static_cast<int>(open_.size()); }

 private:
  void Open(int deviceIndex);
  void Close(int pad);

  Controls& controls_;
  bool started_ = false;
  // By SDL's instance number of the pad, which is the controls' pad number.
  std::map<int, _SDL_GameController*> open_;
};

}  // namespace platform
