// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "sim/SimOptions.h"

#include <limits>
#include <sstream>

#include "platform/KeyNames.h"
#include "platform/WholeNumber.h"

namespace sim {

namespace {

// The driver's numbers: keys, frames and every option's value.
constexpr auto WholeNumber = num::WholeNumber<int64_t>;

// Any run of whitespace separates words, a trailing carriage return included, and no word is ever
// empty. ParseScriptLine relies on that when it looks at the first character of the first word.
std::vector<std::string> Words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

// Where an option that names a file or folder keeps it, else null.
std::string Options::*PathOption(const std::string& name) {
  if (name == "--script") return &Options::script;
  if (name == "--folder") return &Options::folder;
  if (name == "--png") return &Options::png;
  if (name == "--replay") return &Options::replay;
  return nullptr;
}

// Both ends are allowed values.
struct Range {
  int64_t low;
  int64_t high;
};

}  // namespace

// Names are tried before numbers. A number must lie in 0 to 255, so "37" gives 37 and "300" gives
// nothing, which the callers report as an unknown key.
std::optional<int> ParseKey(const std::string& word) {
  if (const std::optional<int> named = platform::KeyOfName(word)) return named;
  const auto code = WholeNumber(word);
  if (code && *code >= 0 && *code <= 255) return static_cast<int>(*code);
  return std::nullopt;
}

// Arguments are read from left to right and the first error ends the parse. When an option is
// repeated, the last value wins. Rules about options that exclude each other wait until after the
// loop, so their order on the command line does not matter.
Parsed<Options> ParseOptions(const std::vector<std::string>& args) {
  Options o;
  std::string gameGiven;  // an option that chooses the game or its input
  auto fail = [](const std::string& message) { return Parsed<Options>{std::nullopt, message}; };
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& name = args[i];
    if (name == "--help") {
      o.help = true;
      // Returns at once, so what follows is not checked: "--help --bogus" prints the usage, while
      // "--bogus --help" is an error.
      return {o, {}};
    }
    if (name == "--interactive") {
      o.interactive = true;
      continue;
    }
    const bool known = name == "--type" || name == "--speed" || name == "--size" ||
                       name == "--difficulty" || name == "--control" || name == "--seed" ||
                       name == "--frames" || name == "--every" || name == "--script" ||
                       name == "--folder" || name == "--png" || name == "--replay";
    // Tested before the value is looked for, so an unknown option at the end of the line is called
    // unknown and not short of a value.
    if (!known) return fail("unknown option " + name);
    if (i + 1 >= args.size()) return fail("option " + name + " needs a value");
    // Takes the next argument whatever it looks like and steps past it: "--script --help" names a
    // script called "--help".
    const std::string& value = args[++i];
    if (std::string Options::*const path = PathOption(name)) {
      o.*path = value;
      continue;
    }
    // Remembered only to name the clash with --replay below. --every merely changes what is
    // printed, so a replay accepts it, as it does the folder and picture options, which never
    // reach this line.
    if (name != "--every") gameGiven = name;
    const std::optional<int64_t> number = WholeNumber(value);
    if (!number) return fail("option " + name + " needs a whole number, not '" + value + "'");
    // The last case serves --seed, --frames and --every. A negative number is refused there too,
    // which keeps the later cast of the seed to unsigned from changing its value.
    const Range range = name == "--type"         ? Range{0, 5}
                        : name == "--speed"      ? Range{0, 3}
                        : name == "--size"       ? Range{0, 2}
                        : name == "--difficulty" ? Range{0, 2}
                        : name == "--control"    ? Range{0, 3}
                                                 : Range{0, std::numeric_limits<int64_t>::max()};
    if (*number < range.low || *number > range.high)
      return fail("option " + name + " must be between " + std::to_string(range.low) + " and " +
                  std::to_string(range.high) + ", not " + value);
    // Only the five options with small ranges use this. For a large seed or frame count the cast
    // may lose digits, so those read *number instead.
    const auto small = static_cast<int>(*number);
    if (name == "--type") o.type = small;
    if (name == "--speed") o.speed = small;
    if (name == "--size") o.size = small;
    if (name == "--difficulty") o.difficulty = small;
    if (name == "--control") o.control = small;
    if (name == "--seed") o.seed = static_cast<uint64_t>(*number);
    if (name == "--frames") o.frames = *number;
    if (name == "--every") o.every = *number;
  }
  if (o.interactive && !o.script.empty())
    return fail("--script and --interactive cannot be used together");
  // These two are found from the parsed options, since neither sets gameGiven in the loop. At most
  // one applies, as the pair was refused above. With "--replay a --seed 5" the message names
  // --seed.
  if (o.interactive) gameGiven = "--interactive";
  if (!o.script.empty()) gameGiven = "--script";
  if (!o.replay.empty() && !gameGiven.empty())
    return fail("--replay brings its own game; " + gameGiven + " cannot be used with it");
  return {o, {}};
}

// The defaults and ranges here are plain text: a change to the initial values in Options or to the
// ranges in ParseOptions must be made here as well.
std::string Usage() {
  return "usage: vortlebee-sim [--type N] [--speed N] [--size N] [--difficulty N] [--control N]\n"
         "                     [--seed N] [--frames N] [--script FILE | --interactive]\n"
         "                     [--folder DIR] [--every K] [--png FILE]\n"
         "       vortlebee-sim --replay FILE [--folder DIR] [--every K] [--png FILE]\n"
         "Plays Vortlebee on a virtual clock, without a window, and prints its state\n"
         "as JSON lines.\n"
         "  --type N        0 Standard (default), 1 Endless, 2 Shrinking,\n"
         "                  3 The Diet of Worms, 4 Daggar Drop, 5 Survival\n"
         "  --speed N       0 Slow, 1 Medium (default), 2 Fast, 3 Very Fast\n"
         "  --size N        0 Small, 1 Medium (default), 2 Large\n"
         "  --difficulty N  0 Easy, 1 Medium (default), 2 Hard\n"
         "  --control N     0 Loose, 1 Medium (default), 2 Tight, 3 Super Glued\n"
         "  --seed N        seed of the random numbers (default 1)\n"
         "  --frames N      stop after N frames (default 1000)\n"
         "  --script FILE   key events, one a line: FRAME down KEY, FRAME up KEY or\n"
         "                  FRAME close\n"
         "  --interactive   read a line of events (down KEY, up KEY, close) from\n"
         "                  standard input after each frame\n"
         "  --folder DIR    the folder of scores.ini (default: a new empty one)\n"
         "  --every K       print the state every K-th frame (default 1; 0: never)\n"
         "  --png FILE      write the arena's picture as PNG when the run ends\n"
         "  --replay FILE   play a kept game (its options, seed and keys come from the\n"
         "                  file) and check that it ends as it ended when played;\n"
         "                  exits with 1, naming the first frame that differs, if not\n"
         "  --help          print this and play nothing\n"
         "KEY is Left, Right, P, F1, M or a virtual key code.\n";
}

// There are three outcomes: no outer value means an error, an outer value holding an empty
// optional means a line to skip, and otherwise both levels are filled.
Parsed<std::optional<ScriptEvent>> ParseScriptLine(const std::string& line) {
  using Result = Parsed<std::optional<ScriptEvent>>;
  const std::vector<std::string> words = Words(line);
  // The inner optional is spelled out so that the outer one counts as filled. A comment must begin
  // the line: "12 down P # jump" has five words and is refused further down.
  if (words.empty() || words[0][0] == '#') return {std::optional<ScriptEvent>{}, {}};
  const auto frame = WholeNumber(words[0]);
  if (!frame || *frame < 0) return Result{std::nullopt, "a frame number must come first"};
  if (words.size() == 2 && words[1] == "close")
    return {std::optional<ScriptEvent>{ScriptEvent{ScriptEvent::Close, *frame, 0}}, {}};
  // The count is tested first, so words[1] is not touched when the line holds a frame number
  // alone.
  if (words.size() != 3 || (words[1] != "down" && words[1] != "up"))
    return Result{std::nullopt, "expected 'FRAME down KEY', 'FRAME up KEY' or 'FRAME close'"};
  const std::optional<int> key = ParseKey(words[2]);
  if (!key) return Result{std::nullopt, "unknown key " + words[2]};
  const auto kind = words[1] == "down" ? ScriptEvent::Down : ScriptEvent::Up;
  return {std::optional<ScriptEvent>{ScriptEvent{kind, *frame, *key}}, {}};
}

// It is all or nothing: the first bad line discards the events before it. Events keep the order of
// the text and are not sorted, and the simulation looks only at the front one. With "20 down Left"
// followed by "10 up Left", the second therefore waits until frame 20.
Parsed<std::vector<ScriptEvent>> ParseScript(const std::string& text) {
  std::vector<ScriptEvent> events;
  std::istringstream in(text);
  int number = 0;
  for (std::string line; std::getline(in, line);) {
    // Blank and comment lines count too, so the number in an error matches the line in the text.
    ++number;
    const auto parsed = ParseScriptLine(line);
    if (!parsed.value)
      return {std::nullopt, "script line " + std::to_string(number) + ": " + parsed.error};
    if (*parsed.value) events.push_back(**parsed.value);
  }
  return {events, {}};
}

// The events carry frame 0, which is never later than the current frame, so they are due at the
// next pump pass. An empty line gives an empty list and no error, which lets the sender go on
// without pressing a key.
Parsed<std::vector<ScriptEvent>> ParseInteractiveLine(const std::string& line) {
  const std::vector<std::string> words = Words(line);
  std::vector<ScriptEvent> events;
  for (size_t i = 0; i < words.size(); ++i) {
    if (words[i] == "close") {
      events.push_back({ScriptEvent::Close, 0, 0});
      continue;
    }
    if ((words[i] != "down" && words[i] != "up") || i + 1 >= words.size())
      return {std::nullopt, "expected 'down KEY', 'up KEY' or 'close'"};
    const std::optional<int> key = ParseKey(words[i + 1]);
    if (!key) return {std::nullopt, "unknown key " + words[i + 1]};
    events.push_back({words[i] == "down" ? ScriptEvent::Down : ScriptEvent::Up, 0, *key});
    // Steps over the key word just used. In "down Left up P close" the loop starts at words 0, 2
    // and 4 and gives three events.
    ++i;
  }
  return {events, {}};
}

}  // namespace sim
