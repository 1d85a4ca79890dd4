// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// What the player may ask of the program as it starts: read before anything
// of Qt's windows is touched, so that --help and --version answer on a
// machine without a display.

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace app {

// What the command line asked for.
struct CommandLine {
  // The status the program ends with at once (after --help, --version or a
  // mistake); the game runs only when there is none.
  std::optional<int> exitNow;
  // A replay file to watch before the menu; empty: none.
  std::string replay;
};

// Status of a command line the program can't make sense of.
inline constexpr int kUsageMistake = 2;

// Reads the arguments that follow the program's name. The help and the
// version go to out; a mistake goes to err in one line, then the usage.
CommandLine ReadCommandLine(const std::vector<std::string>& args, std::ostream& out,
                            std::ostream& err);

// What --help prints.
std::string Usage();

}  // namespace app
