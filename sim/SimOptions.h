// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The headless driver's command line and its input script.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace sim {

struct Options {
  int type = 0;  // the menu's initial selection: Standard, Medium everywhere else
  int speed = 1;
  int size = 1;
  int difficulty = 1;
  int control = 1;
  uint64_t seed = 1;
  int64_t frames = 1000;
  std::string script;
  bool interactive = false;
  std::string folder;
  int64_t every = 1;
  std::string png;
  bool help = false;   // print the usage and play nothing
  std::string replay;  // a kept game to play and check; it brings its own options
};

struct ScriptEvent {
  enum Kind { Down, Up, Close } kind = Down;
  int64_t frame = 0;  // delivered by the first pump pass after this frame
  int key = 0;
};

// Either the parsed value or a one-line error.
template <typename T>
struct Parsed {
  std::optional<T> value;
  std::string error;
};

Parsed<Options> ParseOptions(const std::vector<std::string>& args);
// What --help prints: the command line, each option and the script's lines.
std::string Usage();
// One script line ("12 down Left"); nothing for blank and comment lines.
Parsed<std::optional<ScriptEvent>> ParseScriptLine(const std::string& line);
Parsed<std::vector<ScriptEvent>> ParseScript(const std::string& text);
// An interactive input line: "down Left up P close"; every event is due now.
Parsed<std::vector<ScriptEvent>> ParseInteractiveLine(const std::string& line);
// "Left", "Right", "P", "F1", "M" or a virtual key code.
std::optional<int> ParseKey(const std::string& word);

}  // namespace sim
