// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// A gamepad that exists only in SDL: a virtual joystick with every button and
// axis of a game controller, which SDL's controller layer maps as such. Needs
// SDL's game controllers started (an SdlPads does that) and no hardware.

#include <SDL.h>
#include <gtest/gtest.h>

namespace testing_support {

class VirtualPad {
 public:
  VirtualPad() {
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "Vortlebee test pad";
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    EXPECT_GE(index, 0) << SDL_GetError();
    joystick_ = SDL_JoystickOpen(index);
    EXPECT_NE(joystick_, nullptr) << SDL_GetError();
    EXPECT_TRUE(SDL_IsGameController(index));
  }
  ~VirtualPad() { Unplug(); }
  VirtualPad(const VirtualPad&) = delete;
  VirtualPad& operator=(const VirtualPad&) = delete;

  // SDL reports a button's or axis's new state at the next read of the pads.
  void Press(SDL_GameControllerButton button) { Set(button, SDL_PRESSED); }
  void Release(SDL_GameControllerButton button) { Set(button, SDL_RELEASED); }
  void StickX(int16_t x) { SDL_JoystickSetVirtualAxis(joystick_, SDL_CONTROLLER_AXIS_LEFTX, x); }

  // Pulls the pad out.
  void Unplug() {
    if (joystick_ == nullptr) return;
    const SDL_JoystickID id = SDL_JoystickInstanceID(joystick_);
    SDL_JoystickClose(joystick_);
    joystick_ = nullptr;
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
      if (SDL_JoystickGetDeviceInstanceID(i) == id) SDL_JoystickDetachVirtual(i);
  }

 private:
  void Set(SDL_GameControllerButton button, Uint8 state) {
    SDL_JoystickSetVirtualButton(joystick_, button, state);
  }

  SDL_Joystick* joystick_ = nullptr;
};

}  // namespace testing_support
