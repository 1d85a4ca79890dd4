// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/KeyTable.h"

#include <algorithm>
#include <cstddef>
#include <utility>

#include "platform/Forms.h"
#include "platform/IniFile.h"

namespace platform {

namespace {

// Keeps the player's keys as a table of actions by places and carries it to and from the INI file.
// Bind lets a name in only if it is not reserved and no other action holds it, so a key stands in
// one place at most. ReadKeyTable fills an empty table through Bind, first from the file and then
// from the defaults, while WriteKeyTable stores the empty places too. RefusalText puts a refused
// Binding into words.
constexpr const char* kKeysSection = "KEYS";

// The names, titles and places are all indexed by this value, so their order must follow the order
// of Action.
std::size_t IndexOf(Action action) {
  return static_cast<std::size_t>(action);
}

// The INI key of a place: the first key's name, and the name with "2" for
// the second key.
std::string EntryName(Action action, int slot) {
  // These spellings are what a saved file holds: PAUSE in slot 1 is read and written as PAUSE2.
  static constexpr const char* kNames[] = {"LEFT", "RIGHT", "PAUSE", "APPLE", "SOUND"};
  return std::string(kNames[IndexOf(action)]) + (slot == 0 ? "" : "2");
}

// The use is worded to finish RefusalText's sentence: "F11 is kept for full screen; choose another
// key."
struct KeptKey {
  std::string_view name;
  std::string_view use;
};

constexpr KeptKey kKeptKeys[] = {
    {"Esc", "leaving full screen"},     {"F11", "full screen"},
    {"+", "zooming in (Ctrl++)"},       {"-", "zooming out (Ctrl+-)"},
    {"0", "the normal size (Ctrl+0)"},  {"Control", "the program's shortcuts"},
    {"Alt", "the program's shortcuts"}, {"Meta", "the program's shortcuts"},
};

const KeptKey* KeptKeyNamed(std::string_view name) {
  for (const KeptKey& kept : kKeptKeys)
    if (kept.name == name) return &kept;
  return nullptr;
}

bool HasAnyKey(const KeyTable& table, Action action) {
  for (int slot = 0; slot < kKeySlots; ++slot)
    if (!table.Key(action, slot).empty()) return true;
  return false;
}

}  // namespace

int KeyCodeOf(Action action) {
  switch (action) {
    case Action::TurnLeft:
      return kKeyLeft;
    case Action::TurnRight:
      return kKeyRight;
    case Action::Pause:
      return kKeyP;
    case Action::ShowApple:
      return kKeyF1;
    case Action::Sound:
      break;
  }
  return kKeyM;
}

bool IsActionCode(int code) {
  return std::any_of(kActions.begin(), kActions.end(),
                     [code](Action action) { return KeyCodeOf(action) == code; });
}

const char* ActionTitle(Action action) {
  static constexpr const char* kTitles[] = {"Turn left", "Turn right", "Pause", "Show the apple",
                                            "Sound on/off"};
  return kTitles[IndexOf(action)];
}

KeyTable KeyTable::Defaults() {
  KeyTable table;
  table.keys_ = {{{"Left", "A"}, {"Right", "D"}, {"P", ""}, {"F1", ""}, {"M", ""}}};
  return table;
}

const std::string& KeyTable::Key(Action action, int slot) const {
  return keys_[IndexOf(action)][static_cast<std::size_t>(slot)];
}

std::optional<Action> KeyTable::ActionOf(std::string_view name) const {
  // Empty places hold an empty string, so without this an empty name would seem bound to the first
  // action that has one.
  if (name.empty()) return std::nullopt;
  for (const Action action : kActions)
    for (const std::string& key : keys_[IndexOf(action)])
      if (key == name) return action;
  return std::nullopt;
}

Binding KeyTable::Bind(Action action, int slot, const std::string& name) {
  std::string& place = keys_[IndexOf(action)][static_cast<std::size_t>(slot)];
  // A key already in this place counts as bound, before any other rule is asked.
  if (place == name) return {};
  if (IsReservedKey(name)) return {Binding::Reserved};
  // With slots 0 and 1 only, 1 - slot is the action's other place. Binding A to slot 0 of Left/A
  // gives A/Left.
  std::string& other = keys_[IndexOf(action)][static_cast<std::size_t>(1 - slot)];
  if (!name.empty() && other == name) {
    // The action's other key: the two change places.
    std::swap(place, other);
    return {};
  }
  // Both places of this action are ruled out by now, so a holder found here is another action.
  if (const std::optional<Action> holder = ActionOf(name)) return {Binding::Taken, *holder};
  place = name;
  return {};
}

void KeyTable::ClearSecondKey(Action action) {
  keys_[IndexOf(action)][1].clear();
}

bool IsReservedKey(std::string_view name) {
  return KeptKeyNamed(name) != nullptr;
}

std::string RefusalText(const std::string& name, const Binding& binding) {
  switch (binding.outcome) {
    case Binding::Reserved:
      // The lookup is not checked for null: a Reserved outcome must come with the same name that
      // Bind refused.
      return name + " is kept for " + std::string(KeptKeyNamed(name)->use) +
             "; choose another key.";
    case Binding::Taken:
      return name + " is already the key for " + ActionTitle(binding.takenBy) +
             "; choose another key.";
    case Binding::Bound:
      break;
  }
  return {};
}

KeyTable ReadKeyTable(const std::string& file, const KeyNameCheck& check) {
  const KeyTable defaults = KeyTable::Defaults();
  KeyTable table;
  // A key goes into an empty place only where no place holds it yet.
  const auto put = [&table](Action action, int slot, const std::string& name) {
    // The outcome of Bind is dropped: a reserved name leaves the place empty, for the defaults to
    // fill.
    if (!name.empty() && !table.ActionOf(name)) table.Bind(action, slot, name);
  };
  // A second key the player cleared is kept as an entry with nothing in it,
  // and stays none; a first key is never cleared.
  const FileText text = ReadKeptFile(file);
  // LEFT2= with nothing after it stays empty, while a file without a LEFT2 entry gets A back.
  const auto cleared = [&text](Action action, int slot) {
    if (slot == 0 || text.state != FileState::kRead) return false;
    const std::optional<std::string> value =
        ini::FindValue(text.bytes, kKeysSection, EntryName(action, slot));
    return value && value->empty();
  };
  // What the file holds, where it may stand; then the defaults in the places
  // left empty.
  for (const Action action : kActions)
    for (int slot = 0; slot < kKeySlots; ++slot)
      put(action, slot,
          check(GetPrivateProfileString(kKeysSection, EntryName(action, slot), file)));
  // A second round, so that the file's keys go before any default. With only LEFT=D kept, LEFT2
  // becomes A and RIGHT becomes Right, but RIGHT2 stays empty because D is held.
  for (const Action action : kActions)
    for (int slot = 0; slot < kKeySlots; ++slot)
      if (table.Key(action, slot).empty() && !cleared(action, slot))
        put(action, slot, defaults.Key(action, slot));
  // With only LEFT=P kept, PAUSE can't have its default P and has no second one, so the whole
  // table falls back.
  for (const Action action : kActions)
    if (!HasAnyKey(table, action)) return defaults;
  return table;
}

bool WriteKeyTable(const KeyTable& table, const std::string& file) {
  KeyValues values;
  // Empty places are written as well, since an empty entry is how a cleared second key is told
  // from a missing one.
  for (const Action action : kActions)
    for (int slot = 0; slot < kKeySlots; ++slot)
      values.emplace_back(EntryName(action, slot), table.Key(action, slot));
  return WritePrivateProfileStrings(kKeysSection, values, file);
}

}  // namespace platform
