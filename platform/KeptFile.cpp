// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/KeptFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <system_error>
#include <thread>
#include <utility>

#include "platform/Files.h"
#include "platform/IniFile.h"
#include "platform/SaveFailures.h"

namespace platform {

namespace {

namespace fs = std::filesystem;

std::string& FolderMadeOnFirstWrite() {
  static std::string folder;
  return folder;
}

// Where a symbolic link leads, when that is out of the folder the link is in
// (over any number of links); nothing for a link that stays in it, or no link.
std::optional<fs::path> LinkOutOfItsFolder(const std::string& path) {
  std::error_code ec;
  if (!fs::is_symlink(fs::symlink_status(path, ec))) return std::nullopt;
  const fs::path target = fs::weakly_canonical(path, ec);
  if (ec) return std::nullopt;  // a loop: renaming over it replaces the link
  const fs::path parent = fs::path(path).parent_path();
  const fs::path folder = fs::weakly_canonical(parent.empty() ? fs::path(".") : parent, ec);
  if (!ec && target.parent_path() == folder) return std::nullopt;
  return target;
}

// The file a change must replace: where a symbolic link leads, so that the
// link itself stays; nothing when that is out of the link's own folder. The
// game writes only in its folder: following the link would overwrite a file
// elsewhere and leave the lock and new files beside it, and replacing the link
// would cut off, unasked, a file the player linked on purpose.
std::optional<std::string> WriteTarget(const std::string& file) {
  if (LinkOutOfItsFolder(file)) return std::nullopt;
  std::error_code ec;
  if (!fs::is_symlink(fs::symlink_status(file, ec))) return file;
  const fs::path target = fs::weakly_canonical(file, ec);
  return ec ? file : target.string();
}

constexpr const char* kLinkOutReason = "a link there leads out of the folder";

std::string FolderOf(const std::string& file) {
  const std::string folder = fs::path(file).parent_path().string();
  return folder.empty() ? "." : folder;
}

bool Failed(const std::string& file, const std::string& reason) {
  SaveFailed(FolderOf(file), reason);
  return false;
}

// The lock of a kept file: the file NAME.lock beside it, held with flock by
// the copy that saves. Only the hold counts, never what the file holds: one
// left by a copy that was killed (the system lets go of its hold however it
// ends), an empty one or one holding anything else is a lock nobody holds,
// and is taken. The holder removes it when done; a copy that took hold of
// it just before it was removed finds that the name now leads to another
// file, or none, and tries again.
class FileLock {
 public:
  explicit FileLock(std::string path) : path_(std::move(path)) {}
  ~FileLock() {
    if (fd_ < 0) return;
    ::unlink(path_.c_str());
    ::close(fd_);
  }
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

  // Tries again every few tenths of a millisecond until kLockWaitMs have
  // passed: the gap between two saves of a copy saving often is about that
  // short, and a longer pause would find it holding the lock each time it
  // looked. Empty when held; otherwise why it could not be.
  std::string Take() {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::milliseconds(kLockWaitMs);
    thread_local std::minstd_rand jitter(static_cast<unsigned>(::getpid()));
    for (;;) {
      Attempt attempt = Attempt::kFailed;
      const std::string why = TryOnce(attempt);
      if (attempt == Attempt::kHeld || attempt == Attempt::kFailed) return why;
      if (std::chrono::steady_clock::now() >= giveUp) return LockedByAnotherCopyReason();
      // A lock let go of just now is free, or just taken: only a busy one is
      // waited for, or the other copy would take it again first every time.
      if (attempt == Attempt::kBusy)
        std::this_thread::sleep_for(std::chrono::microseconds(100 + jitter() % 400));
    }
  }

  // Takes the lock if nobody holds it, without waiting for anybody.
  bool TryTake() {
    for (;;) {
      Attempt attempt = Attempt::kFailed;
      TryOnce(attempt);
      if (attempt != Attempt::kLetGo) return attempt == Attempt::kHeld;
    }
  }

 private:
  std::string NameInFolder() const { return fs::path(path_).filename().string(); }

  enum class Attempt { kHeld, kBusy, kLetGo, kFailed };

  // One attempt; empty but for a failure.
  std::string TryOnce(Attempt& attempt) {
    const int fd = ::open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK,
                          S_IRUSR | S_IWUSR | S_IRGRP | S_IWGRP | S_IROTH | S_IWOTH);
    if (fd < 0) return WhyNot(errno);
    struct stat held {};
    if (::fstat(fd, &held) != 0) {
      const int error = errno;
      ::close(fd);
      return SaveFailureReason(error);
    }
    if (!S_ISREG(held.st_mode)) {
      ::close(fd);
      return WhyNot(S_ISDIR(held.st_mode) ? EISDIR : ENXIO);
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      const int error = errno;
      ::close(fd);
      if (error != EWOULDBLOCK && error != EINTR) return SaveFailureReason(error);
      attempt = Attempt::kBusy;
      return {};
    }
    struct stat named {};
    if (::stat(path_.c_str(), &named) != 0 || named.st_dev != held.st_dev ||
        named.st_ino != held.st_ino) {
      ::close(fd);
      attempt = Attempt::kLetGo;
      return {};
    }
    fd_ = fd;
    attempt = Attempt::kHeld;
    return {};
  }

  std::string WhyNot(int error) const {
    switch (error) {
      case EISDIR:
        return "a folder stands where the lock file " + NameInFolder() + " should be";
      case ELOOP:
        return "a link stands where the lock file " + NameInFolder() + " should be";
      case ENXIO:
      case ENODEV:
      case EOPNOTSUPP:
        return "something that is not a file stands where the lock file " + NameInFolder() +
               " should be";
      default:
        return SaveFailureReason(error);
    }
  }

  std::string path_;
  int fd_ = -1;
};

bool Write(const std::string& target, const std::string& bytes) {
  const std::string newFile = ini::WriteBeside(target, bytes);
  if (newFile.empty()) return Failed(target, SaveFailureReason(errno));
  if (!ini::ReplaceWith(newFile, target)) return Failed(target, SaveFailureReason(errno));
  SaveWentThrough();
  return true;
}

}  // namespace

FileText ReadKeptFile(const std::string& file) {
  FileText result;
  std::error_code ec;
  const fs::file_status status = fs::status(file, ec);
  if (!fs::exists(status)) {
    // Absent, or its folder can't be looked into.
    if (ec && ec != std::errc::no_such_file_or_directory && ec != std::errc::not_a_directory) {
      result.state = FileState::kUnreadable;
      result.error = ec.value();
    }
    return result;
  }
  result.state = FileState::kUnreadable;
  result.error = EISDIR;
  if (!fs::is_regular_file(status)) return result;
  std::FILE* in = std::fopen(file.c_str(), "rb");
  result.error = errno;
  if (in == nullptr) return result;
  char chunk[65536];
  std::size_t got = 0;
  while ((got = std::fread(chunk, 1, sizeof chunk, in)) > 0) result.bytes.append(chunk, got);
  const bool failed = std::ferror(in) != 0;
  result.error = errno;
  std::fclose(in);
  if (!failed) result.state = FileState::kRead;
  return result;
}

void SetFolderMadeOnFirstWrite(const std::string& folder) {
  FolderMadeOnFirstWrite() = folder;
}

namespace {

bool ChangeUnderLock(const std::string& target, const FileChange& change) {
  const std::string& madeOnWrite = FolderMadeOnFirstWrite();
  if (!madeOnWrite.empty() && fs::path(target).parent_path() == fs::path(madeOnWrite) &&
      !MakeUserFolder(madeOnWrite))
    return Failed(target, SaveFailureReason(errno));

  FileLock lock(target + ".lock");
  const std::string notHeld = lock.Take();
  if (!notHeld.empty()) return Failed(target, notHeld);
  // Read again under the lock: another copy may have saved meanwhile.
  const FileText now = ReadKeptFile(target);
  if (now.state == FileState::kUnreadable) return Failed(target, SaveFailureReason(now.error));
  const std::optional<std::string> updated = change(now.bytes);
  return !updated || Write(target, *updated);
}

}  // namespace

bool ChangeKeptFile(const std::string& file, const FileChange& change) {
  const std::optional<std::string> target = WriteTarget(file);
  if (!target) return Failed(file, kLinkOutReason);
  // A file that needs no change is left alone, lock and all.
  const FileText before = ReadKeptFile(*target);
  if (before.state != FileState::kUnreadable && !change(before.bytes)) return true;
  return ChangeUnderLock(*target, change);
}

bool ChangeKeptFileOnce(const std::string& file, const FileChange& change) {
  const std::optional<std::string> target = WriteTarget(file);
  if (!target) return Failed(file, kLinkOutReason);
  return ChangeUnderLock(*target, change);
}

bool WhileNoOtherCopyHolds(const std::string& file, const std::function<void()>& work) {
  const std::optional<std::string> target = WriteTarget(file);
  if (!target) return false;
  FileLock lock(*target + ".lock");
  if (!lock.TryTake()) return false;
  work();
  return true;
}

bool WriteWholeFile(const std::string& file, std::string_view bytes) {
  return ChangeKeptFile(file, [bytes](const std::string& old) -> std::optional<std::string> {
    if (old == bytes) return std::nullopt;
    return std::string(bytes);
  });
}

bool MakeSubfolder(const std::string& folder) {
  const std::string& madeOnWrite = FolderMadeOnFirstWrite();
  if (!madeOnWrite.empty() && fs::path(folder).parent_path() == fs::path(madeOnWrite))
    MakeUserFolder(madeOnWrite);
  // The folder itself is named: it is what could not be made or used.
  const auto failed = [&folder](const std::string& reason) {
    SaveFailed(folder, reason);
    return false;
  };
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
    return failed(SaveFailureReason(errno));
  if (LinkOutOfItsFolder(folder)) return failed(kLinkOutReason);
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) return failed(SaveFailureReason(ENOTDIR));
  return true;
}

}  // namespace platform
