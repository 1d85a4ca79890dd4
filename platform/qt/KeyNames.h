// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Keys by name, as the key table keeps them: Qt's portable names, the same
// on every system and in every language ("Left", "A", "F1", "PgUp", "Ö").

#include <string>
#include <string_view>

namespace platform {

// The name of a Qt key, without the keys held with it; empty for a key that
// has none of its own (a dead key, AltGr, an unknown key).
std::string KeyNameOf(int qtKey);
// The one spelling of a stored name ("left" -> "Left"); empty when the text
// names no single key.
std::string CanonicalKeyName(std::string_view name);

}  // namespace platform
