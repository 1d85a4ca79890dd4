// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The hall of fame: the ten best finished games of each game type by the
// score shown, each with the replay it is kept as. Kept in hall.ini:
//
//   [5.1]                 game type 5 (Survival), first place
//   name=Ann Example
//   score=12345           the score shown, multiplier included
//   level=1
//   length=321            the worm's length at the end
//   date=2026-12-16 07:42
//   speed=1               the menu's choices (as in scores.ini) and multiplier
//   size=1
//   difficulty=1
//   control=1
//   multiplier=1
//   replay=type5-1.txt    in the folder replays/ beside hall.ini

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "hall/GameRecord.h"
#include "menu/Settings.h"

namespace game {

inline constexpr const char* kHallFileName = "hall.ini";
inline constexpr const char* kReplayFolderName = "replays";
inline constexpr std::size_t kHallPlaces = 10;

struct HallEntry {
  std::string name;
  int32_t score = 0;
  int32_t level = 1;
  int32_t wormLength = 0;
  std::string date;
  int32_t speed = 0;
  int32_t arenaSize = 0;
  int32_t difficulty = 0;
  int32_t controlStyle = 0;
  int32_t multiplier = 0;
  std::string replay;  // a plain file name in the replays folder
  bool operator==(const HallEntry&) const = default;
};

// Best first; index: the game type.
using Hall = std::array<std::vector<HallEntry>, kGameTypeCount>;

// The entry a finished game would be, with its replay's file name.
HallEntry EntryFor(const GameRecord& record, std::string replay);

// Where a score would stand among the entries: after every entry with that
// score or more, so the earlier game stays higher. Nothing when it is out,
// and for a score of 0, which every game that ends at once reaches.
std::optional<std::size_t> PlaceFor(const std::vector<HallEntry>& entries, int32_t score);
// Puts the entry at its place; returns the entries that fell out.
std::vector<HallEntry> Enter(std::vector<HallEntry>& entries, HallEntry entry);

// A name a replay may have in the replays folder: letters, digits, '-', '_'
// and '.', not first, ending in ".txt"; never a path.
bool IsReplayName(std::string_view name);

// A replay exported from the hall ends so: the desktop knows the file by it
// as a Vortlebee replay and opens it with the game, where a ".txt" would
// open in a text editor. The hall's own replays keep ".txt".
inline constexpr const char* kReplayExtension = ".vortlebee";
// The name an entry is offered to be exported as, the game type, the score
// and the date in it, and nothing a file name can't hold on any desktop:
// "The-Diet-of-Worms-12345-2026-12-16-07-42.vortlebee".
std::string ExportName(int32_t gameType, const HallEntry& entry);
// The file, with kReplayExtension added when its name has no extension.
std::string WithReplayExtension(const std::string& file);

std::string HallText(const Hall& hall);
// Nothing when the text is not a hall of fame this program wrote. Empty text
// is an empty hall; other text with no entry in it is not a hall.
std::optional<Hall> ReadHall(std::string_view text);

}  // namespace game
