// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/Files.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

namespace platform {

namespace {

namespace fs = std::filesystem;

// One of the sounds: where it lies, the others lie too.
constexpr const char* kSoundBesideProgram = "gulp.wav";
constexpr const char* kInstalledData = "share/games/vortlebee";
constexpr const char* kFolderName = "vortlebee";
// Debian's name for "no home": a folder that is never there.
constexpr const char* kNoHome = "/nonexistent";

std::string Environment(const char* name) {
  // A variable that is unset and one set to nothing both come back as an empty string.
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

std::string PasswordFileHome() {
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  // A user without an entry gives 0 with `found` left null, so both are checked. The strings of
  // the entry lie in `buffer`, and the return copies the home out before that goes.
  if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 ||
      found == nullptr || found->pw_dir == nullptr)
    return {};
  return found->pw_dir;
}

// The folder as one spelling: no "..", no doubled or trailing separator.
std::string Tidy(const fs::path& folder) {
  fs::path tidy = folder.lexically_normal();
  // "/a/b/" has no file name, so its parent "/a/b" is taken; "/" has no relative part and stays as
  // it is.
  if (!tidy.has_filename() && tidy.has_relative_path()) tidy = tidy.parent_path();
  return tidy.string();
}

// Relative paths in these variables mean nothing stable; they count as unset.
bool Usable(const std::string& folder) {
  return !folder.empty() && fs::path(folder).is_absolute();
}

}  // namespace

std::string ExecutableFolder() {
  std::error_code ec;
  // The kernel's link names the running program whatever the working folder; if it can't be read,
  // the current folder stands in.
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return ".";
  return exe.parent_path().string();
}

std::string JoinPath(const std::string& folder, const std::string& name) {
  return folder + "/" + name;
}

std::string ShortPathOf(const std::string& path) {
  std::error_code ec;
  return std::filesystem::exists(path, ec) ? path : std::string();
}

UserEnvironment CurrentUserEnvironment() {
  UserEnvironment user{Environment("XDG_DATA_HOME"), Environment("HOME"),
                       Environment("XDG_CACHE_HOME")};
  if (user.home.empty()) user.home = PasswordFileHome();
  return user;
}

GameFolders FindGameFolders(const std::string& executableFolder, const UserEnvironment& user) {
  std::error_code ec;
  // With the sound beside the program, both folders are the program's own and the user's
  // environment is not consulted.
  if (fs::exists(fs::path(executableFolder) / kSoundBesideProgram, ec))
    return {executableFolder, executableFolder, false};
  // Tidied first, because the parent of "/usr/bin/" would be "/usr/bin". As it is, "/usr/bin"
  // gives "/usr" and then "/usr/share/games/vortlebee".
  const fs::path prefix = fs::path(Tidy(executableFolder)).parent_path();
  const fs::path dataHome = Usable(user.xdgDataHome) ? fs::path(user.xdgDataHome)
                            : Usable(user.home)      ? fs::path(user.home) / ".local/share"
                                                     : fs::path(kNoHome) / ".local/share";
  return {Tidy(prefix / kInstalledData), Tidy(dataHome / kFolderName), true};
}

std::string UserCacheFolder(const UserEnvironment& user) {
  if (Usable(user.xdgCacheHome)) return Tidy(fs::path(user.xdgCacheHome) / kFolderName);
  if (Usable(user.home)) return Tidy(fs::path(user.home) / ".cache" / kFolderName);
  return {};
}

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      // A signal came before anything was written, so the same bytes are tried again.
      if (errno == EINTR) continue;
      return false;
    }
    // A write may take only part: if 4 of 10 bytes went out, the next pass starts at the fifth.
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

FileRead ReadFileUpTo(const std::string& path, std::size_t limit, std::string& bytes) {
  std::error_code ec;
  const fs::file_status status = fs::status(path, ec);
  if (!fs::exists(status))
    return ec && ec != std::errc::no_such_file_or_directory ? FileRead::Unreadable
                                                            : FileRead::Absent;
  // Folders, pipes and devices stop here, before an open or a read that could block or never end.
  if (!fs::is_regular_file(status)) return FileRead::NotAFile;
  const std::uintmax_t size = fs::file_size(path, ec);
  if (ec) return FileRead::Unreadable;
  // A file of exactly `limit` bytes is still read. Up to here `bytes` keeps what the caller had in
  // it.
  if (size > limit) return FileRead::TooLong;
  std::ifstream in(path, std::ios::binary);
  if (!in) return FileRead::Unreadable;
  bytes.clear();
  bytes.reserve(static_cast<std::size_t>(size));
  std::array<char, 65536> chunk{};
  // The last, short chunk makes read fail yet still counts: 70000 bytes arrive as 65536 and then
  // 4464, and the next pass gets 0 and ends.
  while (in.read(chunk.data(), static_cast<std::streamsize>(chunk.size())) || in.gcount() > 0) {
    bytes.append(chunk.data(), static_cast<std::size_t>(in.gcount()));
    // Checked again because the file may have grown since its size was taken; `bytes` then holds
    // the part read so far.
    if (bytes.size() > limit) return FileRead::TooLong;
  }
  return in.bad() ? FileRead::Unreadable : FileRead::Read;
}

bool RenameWithoutReplacing(const std::string& from, const std::string& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  // Only these two errors mean that the flag or the call is not supported; others, such as a name
  // already taken, are final.
  if (errno != EINVAL && errno != ENOSYS) return false;
  // A file system that can't be asked not to replace: the link is refused
  // when the name is taken, and the old name goes only once the new one holds.
  if (::link(from.c_str(), to.c_str()) != 0) return false;
  if (::unlink(from.c_str()) != 0) {
    // Kept because taking the new link away again may overwrite errno, and the caller should see
    // why the first unlink failed.
    const int error = errno;
    ::unlink(to.c_str());
    errno = error;
    return false;
  }
  return true;
}

bool MakeUserFolder(const std::string& folder) {
  fs::path made;
  for (const fs::path& part : fs::path(folder)) {
    if (part.empty()) continue;  // after a trailing separator
    made /= part;
    // Builds the path from the top: for "/a/b" it tries "/", "/a" and "/a/b". Folders already
    // there keep their mode; new ones are open to the user alone.
    if (::mkdir(made.c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  std::error_code ec;
  // EEXIST is also what a plain file of that name gives, so the end result is checked to be a
  // folder.
  return fs::is_directory(folder, ec);
}

}  // namespace platform
