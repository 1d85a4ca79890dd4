// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/Controls.h"

#include <utility>

namespace platform {

// Turns key names and gamepad changes into key-down and key-up events for the arena's form. Keys
// go through the key table straight to Deliver, while pad buttons and the stick pass through Hold,
// which remembers what each control of each pad holds down and sends on only the changes. The
// wording here must agree with the switch in PadButtonChanged.
const char* PadButtonsOf(Action action) {
  switch (action) {
    case Action::TurnLeft:
      return "D-pad left, left stick";
    case Action::TurnRight:
      return "D-pad right, left stick";
    case Action::Pause:
      return "Start";
    case Action::ShowApple:
      return "Back";
    case Action::Sound:
      break;
  }
  return "";
}

bool Controls::Key(const std::string& name, bool down, int shift) {
  const std::optional<Action> action = keys_.ActionOf(name);
  if (!action) return false;
  Deliver(*action, down, shift);
  return true;
}

bool Controls::KeyDownChangesNothing(const std::string& name) const {
  const std::optional<Action> action = keys_.ActionOf(name);
  return action && arena_ != nullptr && arena_->Form_KeyDownChangesNothing(KeyCodeOf(*action));
}

void Controls::PadButtonChanged(int pad, PadButton button, bool down) {
  switch (button) {
    case PadButton::DpadLeft:
      return Hold(pad, kDpadLeft, down ? std::optional(Action::TurnLeft) : std::nullopt);
    case PadButton::DpadRight:
      return Hold(pad, kDpadRight, down ? std::optional(Action::TurnRight) : std::nullopt);
    case PadButton::Start:
      return Hold(pad, kStart, down ? std::optional(Action::Pause) : std::nullopt);
    case PadButton::Back:
      return Hold(pad, kBack, down ? std::optional(Action::ShowApple) : std::nullopt);
    case PadButton::South:
      if (down && onSouth) onSouth();
      return;
  }
}

void Controls::PadStickMoved(int pad, int x) {
  std::optional<Action> turn;
  // The edges of the dead zone count as centred: -8192 gives no turn, -8193 turns left.
  if (x < -kStickDeadZone) turn = Action::TurnLeft;
  if (x > kStickDeadZone) turn = Action::TurnRight;
  Hold(pad, kStick, turn);
}

void Controls::PadRemoved(int pad) {
  for (std::size_t control = 0; control < kPadControls; ++control)
    Hold(pad, static_cast<PadControl>(control), std::nullopt);
  // Erased only after the releases, as Hold looks the pad up with operator[] and would create its
  // entry again.
  pads_.erase(pad);
  if (arena_ != nullptr) arena_->Form_AppDeactivate();
}

// The pad's state changes before the arena hears of it: a press may resume
// the game, whose loop then runs inside this call and reads the pads again.
void Controls::Hold(int pad, PadControl control, std::optional<Action> wanted) {
  // A press the arena does not hear becomes "holds nothing", but a release still passes, so no
  // arrow stays stuck down.
  if (wanted && !ArenaListens()) wanted.reset();
  std::optional<Action>& holder = pads_[pad][control];
  // A stick moving from 9000 to 9500 still wants TurnRight and sends nothing new.
  if (holder == wanted) return;
  // From here on only the copy is used, since a nested call could change or erase the entry.
  const std::optional<Action> held = std::exchange(holder, wanted);
  if (held) Deliver(*held, false, 0);
  if (wanted) Deliver(*wanted, true, 0);
}

void Controls::Deliver(Action action, bool down, int shift) {
  if (arena_ == nullptr) return;
  if (down)
    arena_->Form_KeyDown(KeyCodeOf(action), shift);
  else
    arena_->Form_KeyUp(KeyCodeOf(action), shift);
}

}  // namespace platform
