// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The one place where the player's keys and gamepads become the arena's
// actions. Both arrive between frames, in the event pump's pass, and reach the
// arena's form as the key codes of its actions (Form_KeyDown, Form_KeyUp),
// the same whichever device played.
//
// A pad's buttons are fixed: the d-pad and the left stick turn, Start pauses
// and resumes, Back shows the apple. The south face button (A on most pads)
// is no action of the arena: it starts a game from the menu and answers a
// message box, whatever the owner makes of it.

#include <array>
#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "platform/Forms.h"
#include "platform/KeyTable.h"

namespace platform {

enum class PadButton { DpadLeft, DpadRight, Start, Back, South };

// The pad's buttons beside an action's keys: "D-pad left, left stick",
// empty for an action no button has.
const char* PadButtonsOf(Action action);

class Controls {
 public:
  // How far the left stick must lean before the worm turns: a quarter of its
  // range, so that a stick resting a little off centre does not steer.
  static constexpr int kStickDeadZone = 8192;

  const KeyTable& Keys() const { return keys_; }
  void SetKeys(const KeyTable& keys) { keys_ = keys; }

  // The arena's form, which hears the actions.
  void SetArena(FormEvents* arena) { arena_ = arena; }
  // Whether the pads reach the arena now (by default always). Keys need no
  // such test: they come only to the window that has the focus.
  std::function<bool()> arenaListens;
  // The south button pressed.
  std::function<void()> onSouth;

  // A key of the keyboard, by its name, pressed or let go; shift as the
  // arena's handlers take it. False when the key is none of the actions'.
  bool Key(const std::string& name, bool down, int shift);
  // Whether pressing the key again now would change nothing in the arena.
  bool KeyDownChangesNothing(const std::string& name) const;

  // What a pad did; pads are told apart by a number of the reader's.
  void PadButtonChanged(int pad, PadButton button, bool down);
  // The left stick's horizontal position, -32768 (left) to 32767 (right).
  void PadStickMoved(int pad, int x);
  // A pad pulled out: what it held is let go, and a game in play pauses as
  // it does when the player switches to another program.
  void PadRemoved(int pad);

 private:
  // The controls of a pad that hold an action down while pressed.
  enum PadControl : std::size_t { kDpadLeft, kDpadRight, kStick, kStart, kBack, kPadControls };
  using PadHolds = std::array<std::optional<Action>, kPadControls>;

  void Deliver(Action action, bool down, int shift);
  // The control now holds the wanted action, or none: what it held is let
  // go, and the action pressed while the arena listens.
  void Hold(int pad, PadControl control, std::optional<Action> wanted);
  bool ArenaListens() const { return !arenaListens || arenaListens(); }

  KeyTable keys_ = KeyTable::Defaults();
  FormEvents* arena_ = nullptr;
  std::map<int, PadHolds> pads_;
};

}  // namespace platform
