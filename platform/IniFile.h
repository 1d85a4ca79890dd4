// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// INI files by section and key, the way the classic profile calls behave.
//
// A file is read line by line; each line is read as SimpleIni reads it
// (section header, key = value, comment or nothing useful). Names of
// sections and keys compare without regard to ASCII case. What the game reads
// is always the first: the first line holding the key in any section of that
// name, in file order, so repeated sections act as one and a repeated key's
// later lines are shadowed. A line holding a NUL byte, or one that is neither
// a header nor a key line, is unreadable: it counts as absent and is kept as
// it stands.
//
// A write changes the bytes of one line (or adds one or two lines) and leaves
// every other byte of the file exactly as it was: comments, other sections,
// shadowed repeats and junk included. The new text goes into a new file beside
// the old one, which is then renamed over it, so the old file stays whole
// until the new one is complete; the write holds the file's lock and a
// failure is said as for every file the game keeps (KeptFile.h).

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/KeptFile.h"

namespace platform {

// The value of key in section of file, as a 255-character buffer would hold
// it: up to 254 characters. Empty when the file, section or key is absent or
// unreadable. Never creates the file.
std::string GetPrivateProfileString(const std::string& section, const std::string& key,
                                    const std::string& file);

// Stores value under key in section of file, creating the file, section and
// key as needed and replacing the key's value when it is there. False, with
// nothing changed, when the file can't be read or written, or when the names
// or value can't stand on one INI line exactly as given.
bool WritePrivateProfileString(const std::string& section, const std::string& key,
                               const std::string& value, const std::string& file);

// Stores several keys of one section, in the given order, with a single
// replacement of the file: a program stopped while saving leaves either all
// of them or none. A key that can't be stored is skipped and the others still
// are; false when one was skipped or the file could not be written.
using KeyValues = std::vector<std::pair<std::string, std::string>>;
bool WritePrivateProfileStrings(const std::string& section, const KeyValues& values,
                                const std::string& file);

namespace ini {

// The text's value of key in section (all of it), or nothing.
std::optional<std::string> FindValue(std::string_view text, std::string_view section,
                                     std::string_view key);

// The text with key set to value in section, or nothing when they can't be
// stored faithfully. Only the key's first line is rewritten; a new key goes
// after the last key of the first section of that name; a new section goes
// at the end.
std::optional<std::string> WithValue(std::string_view text, std::string_view section,
                                     std::string_view key, std::string_view value);

// The two halves of a safe write. WriteBeside puts the bytes into a new file
// in the same folder as file and returns its path (empty on failure; nothing
// is left behind then). ReplaceWith renames that file over file.
std::string WriteBeside(const std::string& file, std::string_view bytes);
bool ReplaceWith(const std::string& newFile, const std::string& file);

// The name of the file that a new file of this name was to replace, when
// WriteBeside made it in a copy of the game that no longer runs (one killed
// before the rename left it); nothing when it is not such a file, or when its
// copy may still be writing it (a running process, or this one).
std::optional<std::string> LeftByGoneCopy(std::string_view newFileName);

}  // namespace ini

}  // namespace platform
