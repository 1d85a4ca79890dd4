// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Who is playing and when, as a kept game notes it.

#include <string>

namespace platform {

// The account's full name, else its login name; empty when neither is known.
std::string PlayerName();
// The local date and time to the minute: "2026-12-16 07:42".
std::string NowText();

}  // namespace platform
