// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The keys the player has chosen for the arena's five actions: a first and a
// second key for each, kept in the [KEYS] section of scores.ini.
//
// A key is known by its name, the one the window system's adapter gives it
// (Qt's portable names: "Left", "A", "F1", "Space", "PgUp", "Ö"). Here names
// are only compared, so the table needs no toolkit. A name is stored as it is
// spelt, one INI key per place:
//
//   [KEYS]
//   LEFT=Left
//   LEFT2=A
//   RIGHT=Right
//   RIGHT2=D
//   PAUSE=P
//   PAUSE2=
//   APPLE=F1
//   APPLE2=
//   SOUND=M
//   SOUND2=

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// What the player can do in the arena.
enum class Action { TurnLeft, TurnRight, Pause, ShowApple, Sound };
inline constexpr std::array<Action, 5> kActions = {Action::TurnLeft, Action::TurnRight,
                                                   Action::Pause, Action::ShowApple, Action::Sound};

// The key code the arena knows the action by.
int KeyCodeOf(Action action);
// Whether the arena knows a key code as one of the actions.
bool IsActionCode(int code);
// The action as the player reads it: "Turn left", "Show the apple".
const char* ActionTitle(Action action);

// The first key of an action and its second one.
inline constexpr int kKeySlots = 2;

// Why a key could not be bound: none (it was), a key the program keeps for
// itself, or a key another place in the table already holds.
struct Binding {
  enum Outcome { Bound, Reserved, Taken } outcome = Bound;
  Action takenBy = Action::TurnLeft;  // when Taken
};

class KeyTable {
 public:
  // The arrows, P, F1 and M, with A and D as second keys to turn.
  static KeyTable Defaults();

  // The key in a place, empty when there is none.
  const std::string& Key(Action action, int slot) const;
  // The action a key is bound to.
  std::optional<Action> ActionOf(std::string_view name) const;
  // Binds the key to a place, unless the program keeps it or another action
  // holds it. The action's own other key changes places with this one.
  Binding Bind(Action action, int slot, const std::string& name);
  // The action's second key becomes none; the first is never cleared, so
  // that every action keeps a key.
  void ClearSecondKey(Action action);

  bool operator==(const KeyTable&) const = default;

 private:
  std::array<std::array<std::string, kKeySlots>, kActions.size()> keys_;
};

// Whether the program keeps a key for itself: Esc and F11 (full screen), the
// keys that zoom together with Ctrl (+, -, 0), and Ctrl, Alt and Meta, which
// make the program's shortcuts. Shift, Ctrl and Alt never change what an
// action's key does, so a key is kept whatever it is pressed with.
bool IsReservedKey(std::string_view name);
// One line telling the player why the key was not bound.
std::string RefusalText(const std::string& name, const Binding& binding);

// Spells a stored name the one way the adapter does ("left" -> "Left");
// empty when the text names no single key.
using KeyNameCheck = std::function<std::string(std::string_view)>;

// The table kept in file. A place whose entry is missing, names no key, a key
// the program keeps, or a key an earlier place already holds gets its default
// key, unless an entry holds that one; should an action be left without any
// key, the whole table is the default one.
KeyTable ReadKeyTable(const std::string& file, const KeyNameCheck& check);
// Stores all ten places in one change of the file, leaving every other byte
// of it as it was. False when the file could not be written.
bool WriteKeyTable(const KeyTable& table, const std::string& file);

}  // namespace platform
