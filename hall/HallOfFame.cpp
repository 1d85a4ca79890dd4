// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "hall/HallOfFame.h"

#include <algorithm>
#include <filesystem>
#include <limits>
#include <sstream>

#include "hall/OptionNames.h"
#include "hall/ReplayFile.h"
#include "platform/IniSections.h"
#include "platform/WholeNumber.h"

namespace game {

namespace {

// Ranks finished games, names their replay files and turns the hall into ini text and back.
// EntryFor makes an entry of a game, Enter puts it where PlaceFor says, and HallText writes the
// lists out. ReadHall goes the other way through SectionPlace and ReadEntry, and gives up the
// whole text at the first section that doesn't fit. Nothing is kept between calls, but HallText
// and ReadEntry must agree on the keys.
constexpr std::size_t kReplayNameRoom = 64;

// "5.1": game type 5, first place.
std::optional<std::pair<int32_t, std::size_t>> SectionPlace(const std::string& name) {
  const std::size_t dot = name.find('.');
  if (dot == std::string::npos) return std::nullopt;
  const auto type = num::WholeNumberIn<int32_t>(name.substr(0, dot), 0, kGameTypeCount - 1);
  // Places count from 1 in the text, so "5.0" and "5.11" are both refused.
  const auto place = num::WholeNumberIn(name.substr(dot + 1), 1, static_cast<int32_t>(kHallPlaces));
  if (!type || !place) return std::nullopt;
  return std::pair{*type, static_cast<std::size_t>(*place)};
}

std::optional<HallEntry> ReadEntry(const platform::IniSection& section) {
  const auto value = [&section](const char* key) -> std::optional<std::string> {
    // The first key of that name counts; a repeated one is passed over, and so are keys nobody
    // asks for.
    for (const auto& [name, text] : section.keys)
      if (name == key) return text;
    return std::nullopt;
  };
  constexpr int32_t kMost = std::numeric_limits<int32_t>::max();
  // A missing key and a number out of range both come out as nothing, so one test below covers
  // them.
  const auto number = [&value](const char* key, int32_t low, int32_t high) {
    const auto text = value(key);
    return text ? num::WholeNumberIn(*text, low, high) : std::nullopt;
  };
  HallEntry e;
  const auto name = value("name");
  const auto date = value("date");
  const auto replay = value("replay");
  const auto score = number("score", 0, kMost);
  const auto level = number("level", 1, kMost);
  const auto length = number("length", kLengthAtStarving, kMost);
  const auto speed = number("speed", 0, 3);
  const auto size = number("size", 0, 2);
  const auto difficulty = number("difficulty", 0, 2);
  const auto control = number("control", 0, 3);
  const auto multiplier = number("multiplier", 1, kMost);
  // One missing or bad value refuses the entry, since defaults would show a game nobody played.
  // The replay name is tested here because it is later joined to a folder path.
  if (!name || !date || !replay || !IsReplayName(*replay) || !score || !level || !length ||
      !speed || !size || !difficulty || !control || !multiplier)
    return std::nullopt;
  // The values go in by position and must follow the order of HallEntry's fields: two swapped
  // int32_t values would still compile.
  return HallEntry{OneLine(*name, kNameRoom),
                   *score,
                   *level,
                   *length,
                   OneLine(*date, kDateRoom),
                   *speed,
                   *size,
                   *difficulty,
                   *control,
                   *multiplier,
                   *replay};
}

}  // namespace

HallEntry EntryFor(const GameRecord& r, std::string replay) {
  return HallEntry{OneLine(r.name, kNameRoom),
                   r.shownScore,
                   r.level,
                   r.wormLength,
                   OneLine(r.date, kDateRoom),
                   r.speed,
                   r.arenaSize,
                   r.difficulty,
                   r.controlStyle,
                   r.multiplier,
                   std::move(replay)};
}

// With scores 500, 300, 300, 100, a new 300 passes three entries and gets index 3, the fourth
// place. In a full hall whose ten scores are all as high, the index reaches 10 and there is no
// place.
std::optional<std::size_t> PlaceFor(const std::vector<HallEntry>& entries, int32_t score) {
  if (score <= 0) return std::nullopt;
  std::size_t place = 0;
  while (place < entries.size() && entries[place].score >= score) ++place;
  if (place >= kHallPlaces) return std::nullopt;
  return place;
}

std::vector<HallEntry> Enter(std::vector<HallEntry>& entries, HallEntry entry) {
  const auto place = PlaceFor(entries, entry.score);
  // An entry without a place comes back as the one that fell out, so the caller learns of its
  // replay either way.
  if (!place) return {std::move(entry)};
  entries.insert(entries.begin() + static_cast<std::ptrdiff_t>(*place), std::move(entry));
  std::vector<HallEntry> out;
  // Putting an entry into a full hall makes eleven; the last one is moved out and returned.
  while (entries.size() > kHallPlaces) {
    out.push_back(std::move(entries.back()));
    entries.pop_back();
  }
  return out;
}

bool IsReplayName(std::string_view name) {
  constexpr std::string_view kEnd = ".txt";
  // The length is tested first, so the substr below can't start before the name. The shortest name
  // that passes has one character before ".txt", as in "a.txt".
  if (name.size() <= kEnd.size() || name.size() > kReplayNameRoom || name.front() == '.' ||
      name.substr(name.size() - kEnd.size()) != kEnd)
    return false;
  for (const char c : name) {
    // No slash, backslash or colon gets through, which keeps the name inside its folder. Ranges
    // are spelled out so that the locale has no say.
    const bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                         (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.';
    if (!allowed) return false;
  }
  return true;
}

namespace {

// Letters and digits as they are; every run of anything else one '-'.
std::string FileNamePart(std::string_view text) {
  std::string part;
  for (const char c : text) {
    const bool kept = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    // "2026-12-16 07:42" becomes "2026-12-16-07-42". A run at the start adds nothing, as part is
    // still empty, and one at the end is taken off after the loop.
    if (kept)
      part += c;
    else if (!part.empty() && part.back() != '-')
      part += '-';
  }
  if (!part.empty() && part.back() == '-') part.pop_back();
  return part;
}

}  // namespace

std::string ExportName(int32_t gameType, const HallEntry& entry) {
  std::string name = FileNamePart(GameTypeName(gameType));
  // A type name without a single plain letter or digit would leave the file name starting with
  // '-'.
  if (name.empty()) name = "Replay";
  name += "-" + std::to_string(entry.score);
  const std::string date = FileNamePart(entry.date);
  if (!date.empty()) name += "-" + date;
  return name + kReplayExtension;
}

std::string WithReplayExtension(const std::string& file) {
  // Any extension counts, so "game.txt" stays as it is and "game" becomes "game.vortlebee".
  return std::filesystem::path(file).extension().empty() ? file + kReplayExtension : file;
}

std::string HallText(const Hall& hall) {
  std::ostringstream out;
  out << "; Vortlebee hall of fame: the ten best games of each game type\n";
  for (std::size_t type = 0; type < hall.size(); ++type) {
    // Places past the tenth are left out, because ReadHall would refuse the whole text over an
    // "[n.11]".
    for (std::size_t i = 0; i < hall[type].size() && i < kHallPlaces; ++i) {
      const HallEntry& e = hall[type][i];
      // The index counts from 0 and the place from 1. OneLine keeps a line break in a name or date
      // from starting a line of its own in the file.
      out << "\n[" << type << "." << i + 1 << "]\n"
          << "name=" << OneLine(e.name, kNameRoom) << "\n"
          << "score=" << e.score << "\n"
          << "level=" << e.level << "\n"
          << "length=" << e.wormLength << "\n"
          << "date=" << OneLine(e.date, kDateRoom) << "\n"
          << "speed=" << e.speed << "\n"
          << "size=" << e.arenaSize << "\n"
          << "difficulty=" << e.difficulty << "\n"
          << "control=" << e.controlStyle << "\n"
          << "multiplier=" << e.multiplier << "\n"
          << "replay=" << e.replay << "\n";
    }
  }
  return out.str();
}

std::optional<Hall> ReadHall(std::string_view text) {
  const auto sections = platform::ReadIniSections(text);
  if (!sections) return std::nullopt;
  Hall hall;
  for (const platform::IniSection& section : *sections) {
    // SimpleIni keeps the keys above the first header in a section of no name.
    if (section.name.empty() && section.keys.empty()) continue;
    // Keys above the first header end here too: their section has no name, so no dot, and the text
    // is refused.
    const auto place = SectionPlace(section.name);
    if (!place) return std::nullopt;
    // SectionPlace has held the type below kGameTypeCount, so the index is in range.
    auto& entries = hall[static_cast<std::size_t>(place->first)];
    // Places come in order, best first, without a gap.
    if (place->second != entries.size() + 1) return std::nullopt;
    const auto entry = ReadEntry(section);
    // Equal scores may follow each other, but 301 after 300 is refused: PlaceFor relies on falling
    // scores to find a place.
    if (!entry || (!entries.empty() && entries.back().score < entry->score)) return std::nullopt;
    entries.push_back(*entry);
  }
  // Text with no entry in it is another file under our name (a diary, a
  // half-written header, comments alone), unless it is the hall this game
  // writes when it has none: it is not read as an empty hall, which the next
  // game kept would write over.
  const bool none = std::all_of(hall.begin(), hall.end(), [](const auto& e) { return e.empty(); });
  // The comparison is exact, so changing the heading HallText writes would make empty halls saved
  // with the old one unreadable.
  if (none && !text.empty() && text != HallText(Hall{})) return std::nullopt;
  return hall;
}

}  // namespace game
