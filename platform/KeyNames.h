// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The names of the keys the arena acts on, as scripts and kept games spell them.

#include <optional>
#include <string>

namespace platform {

// "Left", "Right", "P", "F1" or "M"; empty for any other key code.
std::string KeyName(int keyCode);
// The key code of one of those names; nothing for any other word.
std::optional<int> KeyOfName(const std::string& name);

}  // namespace platform
