// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The hall of fame's files in the settings folder: hall.ini and the replays
// beside it. Every write goes through the same safe replacement as scores.ini.
// A file that can't be read as what it should be is set aside under a new
// name, never deleted, and the caller is told once in a message.

#include <optional>
#include <string>
#include <string_view>

#include "hall/GameRecord.h"
#include "hall/HallOfFame.h"

namespace game {

inline constexpr const char* kLastReplayName = "last.txt";
// What a rename to nothing but blanks is answered with.
inline constexpr const char* kEmptyNameProblem =
    "A name cannot be empty: the entry keeps its name.";

class HallStore {
 public:
  explicit HallStore(std::string settingsFolder);

  std::string HallFile() const;
  std::string ReplayFolder() const;
  // The file of a replay name (one IsReplayName accepts) in the replays folder.
  std::string ReplayPath(const std::string& replayName) const;

  // The hall as kept; empty when there is none yet. A damaged or foreign
  // file is set aside and `problem` says so.
  Hall Load(std::string& problem) const;
  // Keeps a finished game: always as replays/last.txt, and with a replay of
  // its own in the hall when it scored and is among the ten best of its type. The
  // replays of entries that fell out are removed. hall.ini is held from its
  // reading to its writing, so a game another copy keeps meanwhile waits and
  // is not lost. Returns the problems met, one line each; empty when none.
  std::string Keep(const GameRecord& record) const;
  // Removes what copies of the game killed while saving left in the settings
  // folder: new files of scores.ini, hall.ini and the replays never renamed
  // into place, and hall replays (typeN-K.txt) that no entry names (a hall
  // set aside keeps those it named; the last game and the player's own files
  // stay). Done only while no other copy
  // holds hall.ini, and never to a new file whose copy still runs. True when
  // it was done.
  bool RemoveLeftovers() const;
  // Gives the entry at `place` (from 0) of a game type another name; a name
  // with nothing but blanks in it is refused, and the entry keeps its own.
  std::string Rename(int32_t gameType, std::size_t place, const std::string& name) const;
  // A replay file's record; a file in the replays folder that is not one is
  // set aside.
  std::optional<GameRecord> ReadReplayFile(const std::string& path, std::string& problem) const;

 private:
  std::string SetAside(const std::string& file, const std::string& what,
                       const std::string& why) const;
  // The hall in hall.ini's bytes; a file that is not one is set aside, and
  // `problem` says so.
  Hall HallIn(std::string_view bytes, std::string& problem) const;
  std::string SetHallAside() const;
  std::string FreshReplayName(const Hall& hall, int32_t gameType) const;

  std::string folder_;
};

}  // namespace game
