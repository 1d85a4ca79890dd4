// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

// The folder that holds the running program file.
std::string ExecutableFolder();
// folder + separator + name.
std::string JoinPath(const std::string& folder, const std::string& name);
// This file system has no short names: the path itself when it exists,
// the empty text when it does not.
std::string ShortPathOf(const std::string& path);

// Where the game finds its sounds and keeps its settings file.
struct GameFolders {
  std::string data;      // the sounds and the music
  std::string settings;  // scores.ini
  // The settings folder is the user's own and may not be there yet: the
  // first write makes it.
  bool settingsMadeOnWrite = false;
};

// What of the user's surroundings places the per-user folder.
struct UserEnvironment {
  std::string xdgDataHome;        // $XDG_DATA_HOME; empty when unset
  std::string home;               // $HOME, else the home of the password file; may be empty
  std::string xdgCacheHome = {};  // $XDG_CACHE_HOME; empty when unset
};

UserEnvironment CurrentUserEnvironment();

// The user's folder for what the game can make again and keeps only to save
// the work ($XDG_CACHE_HOME/vortlebee, ~/.cache/vortlebee), whichever copy
// of the game runs; empty when the user has no home.
std::string UserCacheFolder(const UserEnvironment& user);

// A copy with its sounds beside the program (a build tree, an unpacked
// portable copy) keeps everything in its own folder, as it always has. An
// installed copy's folders are shared and read-only: it reads the sounds from
// share/games/vortlebee under its own prefix and keeps each user's scores in
// that user's data folder ($XDG_DATA_HOME/vortlebee, ~/.local/share/vortlebee).
GameFolders FindGameFolders(const std::string& executableFolder, const UserEnvironment& user);

enum class FileRead { Read, Absent, NotAFile, TooLong, Unreadable };

// Reads a whole file of at most `limit` bytes into bytes. Only a regular file
// is opened: a pipe would block the reader for ever, a device never end. Its
// size is looked at before anything is read, and no more than limit bytes
// are read even when it grows meanwhile.
FileRead ReadFileUpTo(const std::string& path, std::size_t limit, std::string& bytes);

// Makes folder and every missing folder above it, each open to the user
// alone (0700). True when folder is a folder afterwards.
bool MakeUserFolder(const std::string& folder);

// Renames from as to, never over something already there: false with errno
// EEXIST then, and from stays as it was. Where the file system can't rename
// that way, a hard link and an unlink do it; where it has neither, false.
bool RenameWithoutReplacing(const std::string& from, const std::string& to);

// Writes all of bytes at the file's offset, going on after a short count or
// an interrupted call. False when the system refused them.
bool WriteAll(int fd, std::string_view bytes);

}  // namespace platform
