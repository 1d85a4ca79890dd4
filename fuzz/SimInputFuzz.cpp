// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Any bytes as the headless driver's input: as a script file and as the lines
// of its interactive mode.
//
// What must hold, whatever the text:
// - a script with a line that cannot be read is refused as a whole, naming
//   the first such line by its number; an accepted script holds exactly the
//   events of its lines, in order, each one valid;
// - in interactive mode, the real driver refuses each bad line whole and
//   names it by its number, and never applies part of it: the game goes
//   exactly as if that line had been blank.

#include <unistd.h>

#include <QGuiApplication>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "sim/SimOptions.h"
#include "sim/Simulation.h"

namespace {

namespace fs = std::filesystem;

// Interactive runs take one line per frame; a few frames cover every
// kind of line without slowing the search down much.
constexpr size_t kInteractiveLines = 8;

using fuzz::Check;
using fuzz::Fail;

// The lines std::getline reads from the text.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

bool SameEvent(const sim::ScriptEvent& a, const sim::ScriptEvent& b) {
  return a.kind == b.kind && a.frame == b.frame && a.key == b.key;
}

// The event as a script line spells it.
std::string Spelt(const sim::ScriptEvent& e) {
  const std::string frame = std::to_string(e.frame);
  if (e.kind == sim::ScriptEvent::Close) return frame + " close";
  return frame + (e.kind == sim::ScriptEvent::Down ? " down " : " up ") + std::to_string(e.key);
}

void CheckScript(const std::string& text) {
  const std::vector<std::string> lines = Lines(text);
  const auto whole = sim::ParseScript(text);
  std::vector<sim::ScriptEvent> events;
  for (size_t i = 0; i < lines.size(); ++i) {
    const auto line = sim::ParseScriptLine(lines[i]);
    if (!line.value) {
      Check(!whole.value, "a script with a bad line was accepted");
      const std::string named = "script line " + std::to_string(i + 1) + ": ";
      Check(whole.error.rfind(named, 0) == 0,
            "the refusal names another line: " + whole.error + " (expected " + named + ")");
      return;
    }
    if (!*line.value) continue;
    const sim::ScriptEvent& e = **line.value;
    Check(e.frame >= 0, "an event before frame 0");
    Check(e.kind == sim::ScriptEvent::Close || (e.key >= 0 && e.key <= 255), "a key beyond 255");
    const auto again = sim::ParseScriptLine(Spelt(e));
    Check(again.value && *again.value && SameEvent(**again.value, e), "an event reads differently");
    events.push_back(e);
  }
  Check(whole.value.has_value(), "a script of good lines was refused: " + whole.error);
  Check(whole.value->size() == events.size(), "the script lost or gained events");
  for (size_t i = 0; i < events.size(); ++i)
    Check(SameEvent((*whole.value)[i], events[i]), "the script's events are out of order");
}

struct Run {
  std::string out;
  std::string errors;
  size_t linesRead = 0;
};

Run Interactive(const std::string& input) {
  sim::Options options;
  options.interactive = true;
  options.folder = fuzz::EmptiedScratchFolder();
  options.frames = static_cast<int64_t>(kInteractiveLines) + 1;
  std::istringstream in(input);
  std::ostringstream out;
  std::ostringstream errors;
  sim::Simulation simulation(options, {}, out, &in, &errors);
  simulation.Run();
  // A game that ends early leaves the rest of its input unread.
  const std::streamoff at = in.tellg();
  const size_t read = at < 0 ? input.size() : static_cast<size_t>(at);
  const auto linesRead = static_cast<size_t>(std::count(input.begin(), input.begin() + read, '\n'));
  return {out.str(), errors.str(), linesRead};
}

void CheckInteractive(const std::string& text) {
  std::vector<std::string> lines = Lines(text);
  if (lines.size() > kInteractiveLines) lines.resize(kInteractiveLines);
  std::string input;
  std::string blanked;  // each bad line left empty
  std::vector<std::string> refusals;
  for (size_t i = 0; i < lines.size(); ++i) {
    const auto parsed = sim::ParseInteractiveLine(lines[i]);
    input += lines[i] + "\n";
    blanked += (parsed.value ? lines[i] : std::string()) + "\n";
    refusals.push_back(parsed.value ? std::string()
                                    : "vortlebee-sim: input line " + std::to_string(i + 1) + ": " +
                                          parsed.error + "\n");
  }
  const Run real = Interactive(input);
  std::string expectedErrors;
  for (size_t i = 0; i < real.linesRead && i < refusals.size(); ++i) expectedErrors += refusals[i];
  Check(real.errors == expectedErrors,
        "refusals named wrongly:\n" + real.errors + "expected:\n" + expectedErrors);
  if (expectedErrors.empty()) return;
  const Run reference = Interactive(blanked);
  Check(reference.errors.empty(), "a blank line was refused");
  Check(reference.linesRead == real.linesRead, "a refused line changed how much was read");
  Check(real.out == reference.out, "a refused line changed the game");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The arena writes its score with Qt's fonts; no window is ever shown.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static int argc = 1;
  static char name[] = "fuzz-sim-input";
  static char* argv[] = {name, nullptr};
  static QGuiApplication app(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  CheckScript(text);
  CheckInteractive(text);
  return 0;
}
