// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/SaveFailures.h"

#include <array>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <utility>

namespace platform {

namespace {

// Counts the kinds from the last enumerator, 3 + 1 = 4, so kToldAtOnce must stay last in Loss.
constexpr std::size_t kLossKinds = static_cast<std::size_t>(Loss::kToldAtOnce) + 1;

struct Telling {
  SaveFailureTeller teller;
  std::array<bool, kLossKinds> said{};  // by loss: said, and nothing saved since
};

Telling& State() {
  static Telling telling;
  return telling;
}

// Saves are made on the thread that asks for them, the game's own.
thread_local SavingFor* innermost = nullptr;

std::string WhatWasLost(Loss loss) {
  switch (loss) {
    case Loss::kLastGame:
      return "keep the replay of your last game";
    case Loss::kHallEntry:
      return "keep your game in the hall of fame";
    case Loss::kScores:
    case Loss::kToldAtOnce:
      break;
  }
  return "save your scores";
}

}  // namespace

// The scopes living on a thread form a stack linked through outer_. They must end in the reverse
// order of their making, on the same thread, as local variables do.
SavingFor::SavingFor(Loss loss) : outer_(innermost), loss_(loss) {
  innermost = this;
}

SavingFor::~SavingFor() {
  innermost = outer_;
}

std::string SaveFailureReason(int error) {
  switch (error) {
    case EACCES:
    case EPERM:
      return "permission denied";
    case EROFS:
      return "the disk is read-only";
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return "the disk is full";
    case ENOENT:
      return "the folder is not there";
    case ENOTDIR:
    case EEXIST:
      return "a file stands where the folder should be";
    case EISDIR:
      return "a folder stands where the file should be";
    default: {
      // The system's own words, as a sentence's middle.
      std::string words = std::strerror(error);
      // Lowers a lone leading capital, so "No data" becomes "no data"; words that open with two
      // capitals, such as an abbreviation, stay as they are.
      if (!words.empty() && words[0] >= 'A' && words[0] <= 'Z' &&
          (words.size() < 2 || words[1] < 'A' || words[1] > 'Z'))
        words[0] = static_cast<char>(words[0] - 'A' + 'a');
      return words;
    }
  }
}

std::string LockedByAnotherCopyReason() {
  return "another copy of the game kept the file busy";
}

std::string SaveFailureMessage(Loss loss, const std::string& folder, const std::string& reason) {
  return "Vortlebee could not " + WhatWasLost(loss) + " in " + folder + ": " + reason + ".";
}

void TellSaveFailuresTo(SaveFailureTeller teller) {
  // Clears the flags with the change of teller, so a loss the old one has said is said again to
  // the new one.
  State() = {std::move(teller), {}};
}

void SaveFailed(const std::string& folder, const std::string& reason) {
  const Loss loss = innermost != nullptr ? innermost->loss_ : Loss::kScores;
  // Noted before the returns below, so the asker can read Failure() even when the teller stays
  // silent.
  if (innermost != nullptr) innermost->failure_ = reason;
  if (loss == Loss::kToldAtOnce) return;
  Telling& telling = State();
  bool& said = telling.said[static_cast<std::size_t>(loss)];
  // With no teller set, said stays false, so a failure that passed silently does not use up the
  // one telling.
  if (said || !telling.teller) return;
  // Set before the call, so another failure of the same kind while the teller is still running is
  // not said again.
  said = true;
  telling.teller(SaveFailureMessage(loss, folder, reason));
}

void SaveWentThrough() {
  const Loss loss = innermost != nullptr ? innermost->loss_ : Loss::kScores;
  // For kToldAtOnce this changes nothing, since SaveFailed returns before setting that flag.
  State().said[static_cast<std::size_t>(loss)] = false;
}

void TellAboutKeptFiles(const std::string& message) {
  const Telling& telling = State();
  // Neither reads nor sets the said flags, so these messages repeat and do not silence a failed
  // save.
  if (telling.teller) telling.teller(message);
}

}  // namespace platform
