// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

// vortlebee-sim: the game run headless, for tests, bots and benchmarks.

#include <QGuiApplication>
#include <QImage>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>

#include "hall/ReplayFile.h"
#include "platform/Files.h"
#include "platform/SaveFailures.h"
#include "sim/ReplayCheck.h"
#include "sim/Simulation.h"

namespace {

int Fail(const std::string& message) {
  std::cerr << "vortlebee-sim: " << message << "\n";
  return 2;
}

// A fresh empty folder that is removed when the run ends.
class TemporaryFolder {
 public:
  TemporaryFolder() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "vortlebee-sim-XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~TemporaryFolder() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

std::optional<std::string> ReadWhole(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Why a replay file is not read, if it is not: the game reads no pipe, no
// device and nothing longer than a replay can be, and neither does the driver.
std::optional<std::string> ReplayRefusal(const std::string& file, std::string& text) {
  switch (platform::ReadFileUpTo(file, game::kMaxReplayBytes, text)) {
    case platform::FileRead::Read:
      return std::nullopt;
    case platform::FileRead::Absent:
      return "no such replay " + file;
    case platform::FileRead::NotAFile:
      return "cannot read replay " + file + ": it is not a file (a folder, a pipe or a device)";
    case platform::FileRead::TooLong:
      return "cannot read replay " + file + ": it is too long for a replay";
    case platform::FileRead::Unreadable:
      break;
  }
  return "cannot read replay " + file;
}

bool WritePng(const platform::Surface& buffer, const std::string& file) {
  const QImage image(reinterpret_cast<const uchar*>(buffer.Bits()), buffer.Width(), buffer.Height(),
                     buffer.Width() * 4, QImage::Format_RGB32);
  return image.save(QString::fromStdString(file), "PNG");
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  auto parsed = sim::ParseOptions(args);
  if (!parsed.value) return Fail(parsed.error);
  sim::Options options = *parsed.value;
  if (options.help) {
    std::cout << sim::Usage();
    return 0;
  }

  std::vector<sim::ScriptEvent> script;
  if (!options.script.empty()) {
    const auto text = ReadWhole(options.script);
    if (!text) return Fail("cannot read script " + options.script);
    auto events = sim::ParseScript(*text);
    if (!events.value) return Fail(events.error);
    script = *events.value;
  }
  std::optional<sim::ReplayGame> replay;
  if (!options.replay.empty()) {
    std::string text;
    if (const auto refused = ReplayRefusal(options.replay, text)) return Fail(*refused);
    auto loaded = sim::LoadReplay(options, text);
    if (!loaded.value) return Fail(options.replay + ": " + loaded.error);
    replay = std::move(loaded.value);
    options = replay->options;
    script = replay->script;
  }

  TemporaryFolder temporary;
  if (options.folder.empty()) {
    if (temporary.Path().empty()) return Fail("cannot make a temporary folder");
    options.folder = temporary.Path();
  } else if (!std::filesystem::is_directory(options.folder)) {
    return Fail("no such folder " + options.folder);
  }

  // Text is drawn with Qt's fonts, which need the application object; no
  // window is ever shown.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
    qputenv("XDG_RUNTIME_DIR", temporary.Path().c_str());
  int qtArgc = 1;
  char name[] = "vortlebee-sim";
  char* qtArgv[] = {name, nullptr};
  QGuiApplication app(qtArgc, qtArgv);

  // The game's output stays as it is; a save that failed is said beside it.
  platform::TellSaveFailuresTo(
      [](const std::string& message) { std::cerr << "vortlebee-sim: " << message << "\n"; });
  sim::Simulation simulation(options, std::move(script), std::cout,
                             options.interactive ? &std::cin : nullptr, &std::cerr);
  std::optional<sim::ReplayCheck> check;
  if (replay) check.emplace(simulation, replay->kept);
  simulation.Run();
  if (!options.png.empty() && !WritePng(simulation.arenaWindow.BackBuffer(), options.png))
    return Fail("cannot write " + options.png);
  if (check) {
    if (const auto difference = check->Difference()) {
      std::cerr << "vortlebee-sim: " << *difference << "\n";
      return 1;
    }
  }
  return 0;
}
