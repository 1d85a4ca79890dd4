// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/WhoAndWhen.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <vector>

namespace platform {

// Reads the user database and then the environment for a name, and the system clock for a time. A
// lookup that fails leads to the next source or to an empty string.
std::string PlayerName() {
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 &&
      found != nullptr) {
    // The full name is the first of the comment field's comma-separated parts.
    const std::string comment = found->pw_gecos != nullptr ? found->pw_gecos : "";
    // Without a comma, find gives npos and the whole field is taken; ",Room 2" gives an empty name
    // and falls through to the login name.
    const std::string fullName = comment.substr(0, comment.find(','));
    if (!fullName.empty()) return fullName;
    if (found->pw_name != nullptr && *found->pw_name != '\0') return found->pw_name;
  }
  const char* user = std::getenv("USER");
  return user != nullptr ? user : "";
}

std::string NowText() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  char text[32] = "";
  if (::localtime_r(&now, &local) != nullptr)
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &local);
  return text;
}

}  // namespace platform
