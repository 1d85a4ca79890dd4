// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The files the game keeps between runs: scores.ini and any it keeps beside
// it. Every change of one is a read-modify-write that holds the file's lock,
// a lock file beside it, from the read to the rename: two copies of the game
// saving at once take turns, and neither undoes what the other saved. A lock
// left by a copy that was killed is taken over. The new bytes go into a new
// file beside the old one, which is then renamed over it, so the old file
// stays whole until the new one is complete. A change that can't be saved is
// said as its kind of loss (SaveFailures.h).

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

enum class FileState { kAbsent, kRead, kUnreadable };

struct FileText {
  FileState state = FileState::kAbsent;
  std::string bytes;
  int error = 0;  // the system's error number when unreadable
};

// The whole file as it is now. Absent also when its folder is missing.
FileText ReadKeptFile(const std::string& file);

// The file's new bytes made from its present ones (empty when it is absent);
// nothing when it needs no change.
using FileChange = std::function<std::optional<std::string>(const std::string& bytes)>;

// How long a change waits for another copy to let go of the file.
inline constexpr int kLockWaitMs = 1000;

// Applies change to file (to where it leads when it is a symbolic link to a
// file in the same folder; a link that leads out of its folder is refused).
// True when the file holds the change afterwards, or needed none; false when
// it could not be saved, which has then been said. A file that is there but
// can't be read is never replaced: its content would be lost.
bool ChangeKeptFile(const std::string& file, const FileChange& change);
// As ChangeKeptFile, for a change that does more than make the new bytes
// (writes another file that the new bytes name, say): it is made once, with
// the lock held, and never beforehand to see whether it is needed.
bool ChangeKeptFileOnce(const std::string& file, const FileChange& change);

// Replaces file with exactly these bytes, as a change does (lock, new file
// beside it, rename; a failure said once). The replays are written through
// here.
bool WriteWholeFile(const std::string& file, std::string_view bytes);
// Makes a folder inside a folder that is there (or is the settings folder
// made on first write, which is made first). True when it is there afterwards,
// a folder and not a link out of its parent; false when not, which has then
// been said as a failed save.
bool MakeSubfolder(const std::string& folder);

// Does work holding file's lock, as a change would, when no other copy of
// the game holds it at this moment; true then. Never waits.
bool WhileNoOtherCopyHolds(const std::string& file, const std::function<void()>& work);

// The one folder that a change makes first when it is missing (with its
// missing parents, open to the user alone): the per-user settings folder,
// which comes into being with the first thing the game saves. Empty: none;
// a change in any other missing folder fails.
void SetFolderMadeOnFirstWrite(const std::string& folder);

}  // namespace platform
