// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "hall/HallStore.h"

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <set>
#include <system_error>

#include "hall/ReplayFile.h"
#include "menu/Storage.h"
#include "platform/Files.h"
#include "platform/IniFile.h"
#include "platform/KeptFile.h"
#include "platform/SaveFailures.h"
#include "platform/WholeNumber.h"

namespace game {

namespace {

namespace fs = std::filesystem;

enum class Got { Absent, Read, TooLong, Unreadable };

// The file's bytes, up to a limit no file of ours reaches.
Got ReadLimited(const std::string& path, std::string& bytes) {
  switch (platform::ReadFileUpTo(path, kMaxReplayBytes, bytes)) {
    case platform::FileRead::Read:
      return Got::Read;
    case platform::FileRead::Absent:
      return Got::Absent;
    case platform::FileRead::TooLong:
      return Got::TooLong;
    case platform::FileRead::NotAFile:
    case platform::FileRead::Unreadable:
      break;
  }
  return Got::Unreadable;
}

// Whether an entry of the hall names the replay.
bool Names(const Hall& hall, const std::string& replay) {
  for (const auto& entries : hall)
    for (const HallEntry& e : entries)
      if (e.replay == replay) return true;
  return false;
}

// Adds the replays a hall that was set aside named, so that it can still be
// put back by hand: each value of a "replay" key, line by line, since the
// file was set aside for not reading as a hall. False when it can't be read.
bool AddNamedInSetAside(const std::string& file, std::set<std::string>& names) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  const auto trimmed = [](std::string_view text) {
    const std::size_t begin = text.find_first_not_of(" \t\r");
    if (begin == std::string_view::npos) return std::string_view();
    return text.substr(begin, text.find_last_not_of(" \t\r") + 1 - begin);
  };
  for (std::string line; std::getline(in, line);) {
    const std::size_t equals = line.find('=');
    if (equals == std::string::npos) continue;
    std::string key(trimmed(std::string_view(line).substr(0, equals)));
    for (char& c : key) c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    if (key == "replay") names.emplace(trimmed(std::string_view(line).substr(equals + 1)));
  }
  return !in.bad();
}

// A name FreshReplayName gives: "type5-12.txt". A replay of another name in
// the folder was put there by the player, not left by a copy of the game.
bool IsHallReplayName(std::string_view name) {
  constexpr std::string_view kStart = "type", kEnd = ".txt";
  if (name.size() <= kStart.size() + kEnd.size() || name.substr(0, kStart.size()) != kStart ||
      name.substr(name.size() - kEnd.size()) != kEnd)
    return false;
  name = name.substr(kStart.size(), name.size() - kStart.size() - kEnd.size());
  const std::size_t dash = name.find('-');
  return dash != std::string_view::npos && num::WholeNumber<int32_t>(name.substr(0, dash)) &&
         num::WholeNumber<int32_t>(name.substr(dash + 1));
}

bool IsRegularFile(const fs::directory_entry& entry) {
  std::error_code ec;
  return entry.is_regular_file(ec) && !entry.is_symlink(ec);
}

// Removes the new files in folder that a copy killed while saving left of the
// files `ours` accepts.
template <typename Ours>
void RemoveNewFilesOfGoneCopies(const std::string& folder, const Ours& ours) {
  std::error_code ec;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder, ec)) {
    const std::string name = entry.path().filename().string();
    const std::optional<std::string> of = platform::ini::LeftByGoneCopy(name);
    if (of && ours(*of) && IsRegularFile(entry)) fs::remove(entry.path(), ec);
  }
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
  // The first free name, however many were set aside before: none of them
  // is ever put over.
  std::string aside = file + ".damaged";
  for (long long n = 2; !platform::RenameWithoutReplacing(file, aside); ++n) {
    if (errno != EEXIST)
      return "The " + what + " " + file + " cannot be read (" + why +
             ") and could not be set aside; it is left as it is.";
    aside = file + ".damaged-" + std::to_string(n);
  }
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
    std::error_code ec;
    if (!Names(hall, name) && !fs::exists(fs::symlink_status(ReplayPath(name), ec))) return name;
  }
}

std::string HallStore::Keep(const GameRecord& record) const {
  std::string problems;
  const std::string text = ReplayText(record);
  // Where replays/ can't hold the game (a link out of the folder in its
  // place, say), none is written, and a hall entry would name nothing.
  std::string replaysUnusable;
  {
    const platform::SavingFor lastGame(platform::Loss::kLastGame);
    if (!platform::MakeSubfolder(ReplayFolder())) {
      Append(problems, "The game could not be kept: " + ReplayFolder() + " could not be used.");
      replaysUnusable = lastGame.Failure();
    } else if (!platform::WriteWholeFile(ReplayPath(kLastReplayName), text)) {
      Append(problems, "The last game could not be kept in " + ReplayPath(kLastReplayName) + ".");
    }
  }
  if (record.gameType < 0 || record.gameType >= kGameTypeCount) return problems;
  // A game with no place is not worth taking hall.ini's lock, nor reading a
  // damaged one to set it aside.
  if (!PlaceFor({}, record.shownScore)) return problems;

  // A game that has no place in the hall as it stands now has none after
  // another copy's games either: nothing is lost, and the lock is not
  // needed.
  const platform::FileText now = platform::ReadKeptFile(HallFile());
  const std::optional<Hall> standing = ReadHall(now.bytes);
  if (now.state == platform::FileState::kRead && standing &&
      !PlaceFor((*standing)[static_cast<std::size_t>(record.gameType)], record.shownScore))
    return problems;
  if (!replaysUnusable.empty()) {
    const platform::SavingFor hallEntry(platform::Loss::kHallEntry);
    platform::SaveFailed(folder_, replaysUnusable);
    return problems;
  }

  // hall.ini is held from its reading to its writing, the new entry's
  // replay written meanwhile: a game another copy of the game keeps at the
  // same time waits its turn and is not lost.
  const platform::SavingFor hallEntry(platform::Loss::kHallEntry);
  std::string name;
  std::vector<HallEntry> out;
  Hall kept;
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
        kept = hall;
        return HallText(hall);
      });
  std::error_code ec;
  if (!saved) {
    Append(problems, "The hall of fame " + HallFile() + " could not be written.");
    if (!name.empty()) fs::remove(ReplayPath(name), ec);
    return problems;
  }
  // A replay another entry still names stays (a hall put together by hand
  // may name one file more than once).
  for (const HallEntry& gone : out)
    if (IsReplayName(gone.replay) && gone.replay != kLastReplayName && !Names(kept, gone.replay))
      fs::remove(ReplayPath(gone.replay), ec);
  return problems;
}

bool HallStore::RemoveLeftovers() const {
  std::error_code ec;
  if (!fs::is_directory(folder_, ec)) return false;
  return platform::WhileNoOtherCopyHolds(HallFile(), [this] {
    RemoveNewFilesOfGoneCopies(folder_, [](const std::string& of) {
      return of == kSettingsFileName || of == kHallFileName;
    });
    // A link in place of replays/ leads elsewhere: nothing there is ours.
    std::error_code ec;
    if (!fs::is_directory(fs::symlink_status(ReplayFolder(), ec))) return;
    RemoveNewFilesOfGoneCopies(ReplayFolder(),
                               [](const std::string& of) { return IsReplayName(of); });

    // With the lock held, no copy is between writing a new entry's replay and
    // renaming the hall that names it: a hall replay no entry names was left
    // by a copy killed there, or by an entry removed by hand. Only when the hall
    // reads as one: a hall that does not is set aside, its entries with it.
    std::string bytes;
    const Got got = ReadLimited(HallFile(), bytes);
    if (got != Got::Absent && got != Got::Read) return;
    const std::optional<Hall> hall = got == Got::Absent ? Hall{} : ReadHall(bytes);
    if (!hall) return;
    std::set<std::string> named;
    for (const auto& entries : *hall)
      for (const HallEntry& e : entries) named.insert(e.replay);
    const std::string setAside = std::string(kHallFileName) + ".damaged";
    for (const fs::directory_entry& entry : fs::directory_iterator(folder_, ec)) {
      const std::string name = entry.path().filename().string();
      if (name.rfind(setAside, 0) == 0 && !AddNamedInSetAside(entry.path().string(), named)) return;
    }
    if (ec) return;
    for (const fs::directory_entry& entry : fs::directory_iterator(ReplayFolder(), ec)) {
      const std::string name = entry.path().filename().string();
      if (IsHallReplayName(name) && named.count(name) == 0 && IsRegularFile(entry))
        fs::remove(entry.path(), ec);
    }
  });
}

std::string HallStore::Rename(int32_t gameType, std::size_t place, const std::string& name) const {
  if (gameType < 0 || gameType >= kGameTypeCount) return "No such game type.";
  const std::string oneLine = OneLine(name, kNameRoom);
  if (oneLine.empty()) return kEmptyNameProblem;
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
        entries[place].name = oneLine;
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
