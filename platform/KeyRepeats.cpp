// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/KeyRepeats.h"

#include <utility>

namespace platform {

// Pairs a held-back release with the press that follows it. Released stores the release, and
// Pressed drops both when code, window and time are equal. Any other event hands the release on
// through letGo; Settle does too, unless the key is still down.
bool KeyRepeats::Pressed(const Key& key) {
  const bool spared = heldRelease_ == key || awaitedPress_ == key;
  // Emptied before OtherEvent, which would otherwise hand the spared release on.
  if (spared) heldRelease_.reset();
  OtherEvent();
  return !spared;
}

bool KeyRepeats::Released(const Key& key) {
  OtherEvent();
  if (!changesNothing || !changesNothing(key)) return true;
  heldRelease_ = key;
  return false;
}

void KeyRepeats::OtherEvent() {
  awaitedPress_.reset();
  LetGoOfHeldRelease();
}

void KeyRepeats::Settle() {
  if (heldRelease_ && stillDown && stillDown(*heldRelease_))
    awaitedPress_ = std::exchange(heldRelease_, std::nullopt);
  LetGoOfHeldRelease();
}

void KeyRepeats::LetGoOfHeldRelease() {
  if (!heldRelease_) return;
  const Key key = *std::exchange(heldRelease_, std::nullopt);
  if (letGo) letGo(key);
}

}  // namespace platform
