// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/SaveFailures.h"

#include <cerrno>
#include <cstring>
#include <utility>

namespace platform {

namespace {

struct Telling {
  SaveFailureTeller teller;
  bool said = false;
};

Telling& State() {
  static Telling telling;
  return telling;
}

}  // namespace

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

std::string SaveFailureMessage(const std::string& folder, const std::string& reason) {
  return "Vortlebee could not save your scores in " + folder + ": " + reason + ".";
}

void TellSaveFailuresTo(SaveFailureTeller teller) {
  State() = {std::move(teller), false};
}

void SaveFailed(const std::string& folder, const std::string& reason) {
  Telling& telling = State();
  if (telling.said || !telling.teller) return;
  telling.said = true;
  telling.teller(SaveFailureMessage(folder, reason));
}

}  // namespace platform
