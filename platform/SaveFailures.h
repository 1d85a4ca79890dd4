// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// A file the game keeps that could not be saved is said to the player once a
// run, naming the folder and why in plain words. Later failures in the same
// run stay silent: the game plays on as it always has, and the old file is
// still whole.

#include <functional>
#include <string>

namespace platform {

// Why a save failed, in the player's words, from the system's error number.
std::string SaveFailureReason(int error);
// The reason when another copy of the game kept the file locked too long.
std::string LockedByAnotherCopyReason();
// "Vortlebee could not save your scores in FOLDER: REASON."
std::string SaveFailureMessage(const std::string& folder, const std::string& reason);

// Who says it: the game's message box, the driver's standard error. Until
// one is set, failures pass silently. Setting one starts the count anew.
using SaveFailureTeller = std::function<void(const std::string& message)>;
void TellSaveFailuresTo(SaveFailureTeller teller);

// A save into folder failed; said when it is the first of the run.
void SaveFailed(const std::string& folder, const std::string& reason);

}  // namespace platform
