// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "hall/HallStore.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "hall/ReplayFile.h"
#include "platform/Files.h"
#include "platform/IniFile.h"
#include "platform/KeptFile.h"
#include "platform/SaveFailures.h"

namespace game {

namespace {

namespace fs = std::filesystem;

enum class Got { Absent, Read, TooLong, Unreadable };

// The file's bytes, up to a limit no file of ours reaches.
Got ReadLimited(const std::string& path, std::string& bytes) {
  std::error_code ec;
  const fs::file_status status = fs::status(path, ec);
  if (!fs::exists(status)) return Got::Absent;
  if (!fs::is_regular_file(status)) return Got::Unreadable;
  if (fs::file_size(path, ec) > kMaxReplayBytes || ec) return ec ? Got::Unreadable : Got::TooLong;
  std::ifstream in(path, std::ios::binary);
  if (!in) return Got::Unreadable;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return in.bad() ? Got::Unreadable : Got::Read;
}

void Append(std::string& problems, const std::string& problem) {
  if (problem.empty()) return;
  if (!problems.empty()) problems += "\n";
  problems += problem;
}

}  // namespace

HallStore::HallStore(std::string settingsFolder) : folder_(std::move(settingsFolder)) {}

std::string HallStore::HallFile() const {
  return platform::JoinPath(folder_, kHallFileName);
}

std::string HallStore::ReplayFolder() const {
  return platform::JoinPath(folder_, kReplayFolderName);
}

std::string HallStore::ReplayPath(const std::string& replayName) const {
  return platform::JoinPath(ReplayFolder(), replayName);
}

std::string HallStore::SetAside(const std::string& file, const std::string& what,
                                const std::string& why) const {
  std::error_code ec;
  std::string aside = file + ".damaged";
  for (int n = 2; fs::exists(fs::symlink_status(aside, ec)) && n < 1000; ++n)
    aside = file + ".damaged-" + std::to_string(n);
  if (std::rename(file.c_str(), aside.c_str()) != 0)
    return "The " + what + " " + file + " cannot be read (" + why +
           ") and could not be set aside; it is left as it is.";
  return "The " + what + " " + file + " cannot be read (" + why + "). It was set aside as " +
         aside + ".";
}

Hall HallStore::Load(std::string& problem) const {
  std::string bytes;
  const Got got = ReadLimited(HallFile(), bytes);
  if (got == Got::Absent) return {};
  if (got == Got::Unreadable) {
    problem = "The hall of fame " + HallFile() + " cannot be read.";
    return {};
  }
  if (got == Got::TooLong) {
    problem = SetHallAside();
    return {};
  }
  return HallIn(bytes, problem);
}

Hall HallStore::HallIn(std::string_view bytes, std::string& problem) const {
  std::optional<Hall> hall = bytes.size() <= kMaxReplayBytes ? ReadHall(bytes) : std::nullopt;
  if (hall) return *hall;
  problem = SetHallAside();
  return {};
}

std::string HallStore::SetHallAside() const {
  return SetAside(HallFile(), "hall of fame", "it is not a hall of fame this game wrote") +
         " A new one is begun.";
}

std::string HallStore::FreshReplayName(const Hall& hall, int32_t gameType) const {
  for (int n = 1;; ++n) {
    const std::string name = "type" + std::to_string(gameType) + "-" + std::to_string(n) + ".txt";
    bool used = false;
    for (const auto& entries : hall)
      for (const HallEntry& e : entries) used = used || e.replay == name;
    std::error_code ec;
    if (!used && !fs::exists(fs::symlink_status(ReplayPath(name), ec))) return name;
  }
}

std::string HallStore::Keep(const GameRecord& record) const {
  std::string problems;
  const std::string text = ReplayText(record);
  platform::MakeSubfolder(ReplayFolder());
  {
    const platform::SavingFor lastGame(platform::Loss::kLastGame);
    if (!platform::WriteWholeFile(ReplayPath(kLastReplayName), text))
      Append(problems, "The last game could not be kept in " + ReplayPath(kLastReplayName) + ".");
  }
  if (record.gameType < 0 || record.gameType >= kGameTypeCount) return problems;

  // A game that has no place in the hall as it stands now has none after
  // another copy's games either: nothing is lost, and the lock is not
  // needed.
  const platform::FileText now = platform::ReadKeptFile(HallFile());
  const std::optional<Hall> standing = ReadHall(now.bytes);
  if (now.state == platform::FileState::kRead && standing &&
      !PlaceFor((*standing)[static_cast<std::size_t>(record.gameType)], record.shownScore))
    return problems;

  // hall.ini is held from its reading to its writing, the new entry's
  // replay written meanwhile: a game another copy of the game keeps at the
  // same time waits its turn and is not lost.
  const platform::SavingFor hallEntry(platform::Loss::kHallEntry);
  std::string name;
  std::vector<HallEntry> out;
  const bool saved = platform::ChangeKeptFileOnce(
      HallFile(), [&](const std::string& bytes) -> std::optional<std::string> {
        std::string setAside;
        Hall hall = HallIn(bytes, setAside);
        Append(problems, setAside);
        auto& entries = hall[static_cast<std::size_t>(record.gameType)];
        if (!PlaceFor(entries, record.shownScore)) return std::nullopt;
        name = FreshReplayName(hall, record.gameType);
        if (!platform::WriteWholeFile(ReplayPath(name), text)) {
          Append(problems, "The game could not be kept in the hall of fame: " + ReplayPath(name) +
                               " could not be written.");
          name.clear();
          return std::nullopt;
        }
        out = Enter(entries, EntryFor(record, name));
        return HallText(hall);
      });
  std::error_code ec;
  if (!saved) {
    Append(problems, "The hall of fame " + HallFile() + " could not be written.");
    if (!name.empty()) fs::remove(ReplayPath(name), ec);
    return problems;
  }
  for (const HallEntry& gone : out)
    if (IsReplayName(gone.replay) && gone.replay != kLastReplayName)
      fs::remove(ReplayPath(gone.replay), ec);
  return problems;
}

std::string HallStore::Rename(int32_t gameType, std::size_t place, const std::string& name) const {
  if (gameType < 0 || gameType >= kGameTypeCount) return "No such game type.";
  // The window that asked says it at once.
  const platform::SavingFor toldAtOnce(platform::Loss::kToldAtOnce);
  std::string problem;
  const bool saved = platform::ChangeKeptFileOnce(
      HallFile(), [&](const std::string& bytes) -> std::optional<std::string> {
        Hall hall = HallIn(bytes, problem);
        if (!problem.empty()) return std::nullopt;
        auto& entries = hall[static_cast<std::size_t>(gameType)];
        if (place >= entries.size()) {
          problem = "No such place in the hall of fame.";
          return std::nullopt;
        }
        entries[place].name = OneLine(name, kNameRoom);
        return HallText(hall);
      });
  if (!saved)
    return "The hall of fame " + HallFile() + " could not be written: " + toldAtOnce.Failure() +
           ".";
  return problem;
}

std::optional<GameRecord> HallStore::ReadReplayFile(const std::string& path,
                                                    std::string& problem) const {
  std::string bytes;
  const Got got = ReadLimited(path, bytes);
  if (got == Got::Absent || got == Got::Unreadable) {
    problem = "The replay " + path + " cannot be read.";
    return std::nullopt;
  }
  ReplayRead read = got == Got::Read ? ReadReplay(bytes)
                                     : ReplayRead{std::nullopt, "it is too long for a replay"};
  if (read.record) return read.record;
  std::error_code ec;
  const bool ours = fs::equivalent(fs::path(path).parent_path(), ReplayFolder(), ec);
  problem = ours ? SetAside(path, "replay", read.error)
                 : "The replay " + path + " cannot be played (" + read.error + ").";
  return std::nullopt;
}

}  // namespace game
