// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// A file the game keeps that could not be saved is said to the player, naming
// what was lost, the folder and why in plain words. Each kind of loss is said
// once, and again only after a save of that kind has gone through since: a
// read-only disk fails every game's saves, and the player hears of it once,
// while a loss of another kind (the hall of fame after the high score), or a
// new trouble after the old one ended, is still news. A file the player asked
// for elsewhere (an export) is said at once where it was asked for, so it
// neither goes to the teller nor keeps a later loss from being said.

#include <functional>
#include <string>

namespace platform {

// What a failed save loses for the player.
enum class Loss {
  kScores,     // scores.ini: the high scores and the menu's choices
  kLastGame,   // the replay of the game just played
  kHallEntry,  // a game's place in the hall of fame, with its replay
  kToldAtOnce  // a file saved where the player chose, said by the asker
};

// Saves made while one lives lose what it names; saves made outside any lose
// the scores. The innermost one counts.
class SavingFor {
 public:
  explicit SavingFor(Loss loss);
  ~SavingFor();
  SavingFor(const SavingFor&) = delete;
  SavingFor& operator=(const SavingFor&) = delete;

  // Why the last save made under it failed; empty while none has.
  const std::string& Failure() const { return failure_; }

 private:
  friend void SaveFailed(const std::string& folder, const std::string& reason);
  friend void SaveWentThrough();
  SavingFor* outer_;
  Loss loss_;
  std::string failure_;
};

// Why a save failed, in the player's words, from the system's error number.
std::string SaveFailureReason(int error);
// The reason when another copy of the game kept the file locked too long.
std::string LockedByAnotherCopyReason();
// "Vortlebee could not save your scores in FOLDER: REASON.", with the words
// of the loss.
std::string SaveFailureMessage(Loss loss, const std::string& folder, const std::string& reason);

// Who says it: the game's message box, the driver's standard error. Until
// one is set, failures pass silently. Setting one starts the count anew.
using SaveFailureTeller = std::function<void(const std::string& message)>;
void TellSaveFailuresTo(SaveFailureTeller teller);

// A save into folder failed; said when its loss is not said yet.
void SaveFailed(const std::string& folder, const std::string& reason);
// A save went through: a later failure of its kind is news again.
void SaveWentThrough();

// Something else about the kept files that the player should read but not in
// the middle of play (a damaged file set aside): told as a failed save is,
// every time.
void TellAboutKeptFiles(const std::string& message);

}  // namespace platform
