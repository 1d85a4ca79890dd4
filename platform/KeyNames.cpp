// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/KeyNames.h"

#include <array>
#include <utility>

#include "platform/Forms.h"

namespace platform {

namespace {
// Both lookups walk this one table, so a name given by KeyName leads back through KeyOfName to the
// same code. The match is exact: "left" finds nothing, and an unknown code gives an empty name.
constexpr std::array<std::pair<int, const char*>, 5> kNames{
    {{kKeyLeft, "Left"}, {kKeyRight, "Right"}, {kKeyP, "P"}, {kKeyF1, "F1"}, {kKeyM, "M"}}};
}  // namespace

std::string KeyName(int keyCode) {
  for (const auto& [code, name] : kNames)
    if (code == keyCode) return name;
  return {};
}

std::optional<int> KeyOfName(const std::string& name) {
  for (const auto& [code, known] : kNames)
    if (name == known) return code;
  return std::nullopt;
}

}  // namespace platform
