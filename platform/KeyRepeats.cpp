// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/KeyRepeats.h"

#include <utility>

namespace platform {

bool KeyRepeats::Pressed(const Key& key) {
  if (heldRelease_ == key) {
    heldRelease_.reset();
    return false;
  }
  Settle();
  return true;
}

bool KeyRepeats::Released(const Key& key) {
  Settle();
  if (!changesNothing || !changesNothing(key)) return true;
  heldRelease_ = key;
  return false;
}

void KeyRepeats::Settle() {
  if (!heldRelease_) return;
  const Key key = *std::exchange(heldRelease_, std::nullopt);
  if (letGo) letGo(key);
}

}  // namespace platform
