// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// A held key's repeats, spared where they would change nothing.
//
// An X server repeats a held key about 25 times a second, each time as a
// release and a press at the same moment. A worm turning on a held arrow
// needs none of them: the arrow is down already. Handing each pair to the
// toolkit costs more than a frame of the game does (the toolkit also notes
// the time of every press on the window, which wakes its reader again), so a
// repeat whose press would change nothing is dropped before the toolkit sees
// it: the release is held back, and if the press that follows it at the same
// moment is the same key's, both go. A release with no such press is the
// player letting go, and is handed on at once by the owner.
//
// The toolkit reads the window system on a thread of its own, so a pass of
// the event loop can end between the two halves of a repeat. A release still
// held back then is checked against the window system: if the key is down
// there, the press is on its way, and it goes too when it comes.

#include <cstdint>
#include <functional>
#include <optional>

namespace platform {

class KeyRepeats {
 public:
  // A key event as the window system gives it: the key's code, the window it
  // went to and the server's time of it in milliseconds.
  struct Key {
    uint32_t code = 0;
    uint32_t window = 0;
    uint32_t time = 0;
    bool operator==(const Key&) const = default;
  };

  // Asked at a release: whether pressing the key again now would change
  // nothing. Only then is the release held back.
  std::function<bool(const Key&)> changesNothing;
  // Asked at the end of a pass with a release held back: whether the key is
  // down at the window system still.
  std::function<bool(const Key&)> stillDown;
  // A release held back turned out to be the player's own: it is handed on.
  std::function<void(const Key&)> letGo;

  // Whether the toolkit should see the event: false for the halves of a
  // spared repeat.
  bool Pressed(const Key& key);
  bool Released(const Key& key);
  // Anything else came from the window system: a release still held back was
  // the player's.
  void OtherEvent();
  // A pass of the event loop is over: a release still held back was the
  // player's unless its key is still down.
  void Settle();

 private:
  void LetGoOfHeldRelease();

  std::optional<Key> heldRelease_;
  // The press of a spared repeat whose release came in an earlier pass.
  std::optional<Key> awaitedPress_;
};

}  // namespace platform
