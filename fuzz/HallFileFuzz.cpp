// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Any bytes as hall.ini.
//
// What must hold, whatever the text:
// - it is read as a hall of fame or set aside whole (its bytes kept under
//   the new name) with one message;
// - every entry read names a replay inside the replays folder, and each game
//   type's entries are best first, ten at most;
// - a game kept afterwards finds its place, hall.ini is then one this game
//   reads back, and nothing is written outside the settings folder.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "fuzz/FuzzSupport.h"
#include "hall/HallStore.h"

namespace {

namespace fs = std::filesystem;
using fuzz::Check;

std::string Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void CheckHall(const game::Hall& hall) {
  for (const auto& entries : hall) {
    Check(entries.size() <= game::kHallPlaces, "ten places at most");
    for (std::size_t i = 0; i < entries.size(); ++i) {
      Check(game::IsReplayName(entries[i].replay), "a replay inside the folder");
      Check(i == 0 || entries[i - 1].score >= entries[i].score, "best first");
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const std::string& root = fuzz::EmptiedScratchFolder();
  const std::string settings = root + "/settings";
  fs::create_directory(settings);
  const game::HallStore store(settings);
  {
    std::ofstream out(store.HallFile(), std::ios::binary);
    out << bytes;
  }
  std::string problem;
  const game::Hall hall = store.Load(problem);
  CheckHall(hall);
  if (!problem.empty()) {
    Check(Bytes(store.HallFile() + ".damaged") == bytes, "set aside whole");
    Check(!fs::exists(store.HallFile()), "set aside, not left");
  }

  game::GameRecord record;
  record.gameType = static_cast<int32_t>(size % game::kGameTypeCount);
  record.multiplier = 1;
  record.shownScore = static_cast<int32_t>(size);
  record.name = bytes.substr(0, 80);
  (void)store.Keep(record);
  std::string again;
  const game::Hall kept = store.Load(again);
  Check(again.empty(), "the hall written is read back");
  CheckHall(kept);
  bool found = false;
  for (const game::HallEntry& e : kept[static_cast<std::size_t>(record.gameType)])
    found = found || e.score == record.shownScore;
  // Only a game that scored has a place, and only over a lower score in a
  // full hall.
  const auto& before = hall[static_cast<std::size_t>(record.gameType)];
  const bool belongs = record.shownScore > 0 && (before.size() < game::kHallPlaces ||
                                                 before.back().score < record.shownScore);
  Check(found || !belongs, "a game that belongs in the hall is in it");
  for (const auto& entry : fs::directory_iterator(root))
    Check(entry.path().filename() == "settings", "nothing outside the settings folder");
  return 0;
}
