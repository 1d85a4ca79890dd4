// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Any bytes as a replay file.
//
// What must hold, whatever the text:
// - it is read as a record or refused with a reason, never both;
// - a record read is written back as text that reads as the same record;
// - kept in the replays folder and read from there, a file that is not a
//   replay is set aside beside it, and nothing appears outside the folder;
// - a record of these rules plays in the headless driver (a few hundred
//   frames of it) and the check of it answers.

#include <QGuiApplication>
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <sstream>
#include <string>
#include <string_view>

#include "fuzz/FuzzSupport.h"
#include "hall/HallStore.h"
#include "hall/ReplayFile.h"
#include "sim/ReplayCheck.h"

namespace {

namespace fs = std::filesystem;
using fuzz::Check;

constexpr int64_t kMostFrames = 300;

bool SameRecord(const game::GameRecord& a, const game::GameRecord& b) {
  return game::ReplayText(a) == game::ReplayText(b);
}

void PlayHeadless(std::string_view text, const std::string& folder) {
  sim::Options given;
  given.every = 0;
  given.folder = folder;
  auto loaded = sim::LoadReplay(given, text);
  if (!loaded.value) return;
  loaded.value->options.frames = std::min(loaded.value->options.frames, kMostFrames);
  std::ostringstream out;
  sim::Simulation simulation(loaded.value->options, loaded.value->script, out);
  sim::ReplayCheck check(simulation, loaded.value->kept);
  simulation.Run();
  (void)check.Difference();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static QGuiApplication app(*argc, *argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const game::ReplayRead read = game::ReadReplay(text);
  Check(read.record.has_value() != !read.error.empty(), "a record or a reason, not both");
  if (read.record) {
    const game::ReplayRead again = game::ReadReplay(game::ReplayText(*read.record));
    Check(again.record && SameRecord(*again.record, *read.record), "written back the same");
  }

  const std::string& root = fuzz::EmptiedScratchFolder();
  const std::string settings = root + "/settings";
  fs::create_directory(settings);
  const game::HallStore store(settings);
  fs::create_directory(store.ReplayFolder());
  const std::string file = store.ReplayPath("type0-1.txt");
  {
    std::FILE* out = std::fopen(file.c_str(), "wb");
    Check(out != nullptr, "the scratch replay can be written");
    std::fwrite(data, 1, size, out);
    std::fclose(out);
  }
  std::string problem;
  const auto fromFile = store.ReadReplayFile(file, problem);
  Check(fromFile.has_value() == read.record.has_value(), "the file reads as its bytes do");
  Check(fromFile.has_value() || fs::exists(file + ".damaged"), "a bad replay is set aside");
  for (const auto& entry : fs::directory_iterator(root))
    Check(entry.path().filename() == "settings", "nothing outside the settings folder");

  PlayHeadless(text, settings);
  return 0;
}
