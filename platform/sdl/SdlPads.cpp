// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/sdl/SdlPads.h"

#include <SDL.h>

#include <optional>

namespace platform {

namespace {

std::optional<PadButton> ButtonOf(uint8_t button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
      return PadButton::DpadLeft;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
      return PadButton::DpadRight;
    case SDL_CONTROLLER_BUTTON_START:
      return PadButton::Start;
    case SDL_CONTROLLER_BUTTON_BACK:
      return PadButton::Back;
    case SDL_CONTROLLER_BUTTON_A:
      return PadButton::South;
    default:
      return std::nullopt;
  }
}

}  // namespace

SdlPads::SdlPads(Controls& controls) : controls_(controls) {
  // SDL would otherwise turn SIGINT and SIGTERM into quit events nobody reads.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // SDL has no window of ours to know the focus by: the game decides itself
  // who hears a pad.
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  started_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
}

SdlPads::~SdlPads() {
  if (!started_) return;
  for (auto& [pad, controller] : open_) SDL_GameControllerClose(controller);
  SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

// SDL reads the devices once, then hands out its events one at a time: a
// press that resumes the game runs the frame loop, whose passes call Poll
// again and go on with the events still waiting.
void SdlPads::Poll() {
  if (!started_) return;
  SDL_PumpEvents();
  SDL_Event event;
  while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1) {
    switch (event.type) {
      case SDL_CONTROLLERDEVICEADDED:
        Open(event.cdevice.which);
        break;
      case SDL_CONTROLLERDEVICEREMOVED:
        Close(event.cdevice.which);
        break;
      case SDL_CONTROLLERBUTTONDOWN:
      case SDL_CONTROLLERBUTTONUP:
        if (const std::optional<PadButton> button = ButtonOf(event.cbutton.button))
          controls_.PadButtonChanged(event.cbutton.which, *button,
                                     event.type == SDL_CONTROLLERBUTTONDOWN);
        break;
      case SDL_CONTROLLERAXISMOTION:
        if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX)
          controls_.PadStickMoved(event.caxis.which, event.caxis.value);
        break;
      default:
        break;  // the joysticks' own events, and everything else SDL tells
    }
  }
}

void SdlPads::Open(int deviceIndex) {
  SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
  if (controller == nullptr) return;
  const int pad = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
  if (!open_.emplace(pad, controller).second) SDL_GameControllerClose(controller);
}

void SdlPads::Close(int pad) {
  const auto found = open_.find(pad);
  if (found == open_.end()) return;
  SDL_GameControllerClose(found->second);
  open_.erase(found);
  controls_.PadRemoved(pad);
}

}  // namespace platform
