// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// A whole INI text read at once, as SimpleIni reads it: for files the game
// writes whole (the hall of fame), not for scores.ini, whose every byte the
// profile calls keep.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

struct IniSection {
  std::string name;
  std::vector<std::pair<std::string, std::string>> keys;  // in file order
};

// The sections in file order; nothing when the text can't be read whole (a
// NUL byte, text SimpleIni refuses, or a key given twice in a section, which
// a repeated section also does: one of its values would be lost).
std::optional<std::vector<IniSection>> ReadIniSections(std::string_view text);

}  // namespace platform
