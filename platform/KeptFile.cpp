// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/KeptFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QLockFile>
#include <QString>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <system_error>
#include <thread>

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

// Why the lock could not be had. Qt tells only whether another holds it; for
// the rest, the system's error of the attempt says why.
std::string LockFailure(const QLockFile& lock, int error) {
  if (lock.error() == QLockFile::LockFailedError) return LockedByAnotherCopyReason();
  return SaveFailureReason(error != 0 ? error : EACCES);
}

// Tries again every few milliseconds until kLockWaitMs have passed. Qt's own
// wait doubles its pause after each try, starting at a tenth of a second: a
// copy saving often would keep the lock each time the other one looked.
bool TakeLock(QLockFile& lock) {
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::milliseconds(kLockWaitMs);
  thread_local std::minstd_rand jitter(static_cast<unsigned>(::getpid()));
  for (;;) {
    if (lock.tryLock(0)) return true;
    if (lock.error() != QLockFile::LockFailedError) return false;
    if (std::chrono::steady_clock::now() >= giveUp) return false;
    std::this_thread::sleep_for(std::chrono::microseconds(500 + jitter() % 2000));
  }
}

bool Write(const std::string& target, const std::string& bytes) {
  const std::string newFile = ini::WriteBeside(target, bytes);
  if (newFile.empty()) return Failed(target, SaveFailureReason(errno));
  if (!ini::ReplaceWith(newFile, target)) return Failed(target, SaveFailureReason(errno));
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

  QLockFile lock(QString::fromStdString(target + ".lock"));
  errno = 0;
  if (!TakeLock(lock)) return Failed(target, LockFailure(lock, errno));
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
  QLockFile lock(QString::fromStdString(*target + ".lock"));
  if (!lock.tryLock(0)) return false;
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
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
    return Failed(folder, SaveFailureReason(errno));
  if (LinkOutOfItsFolder(folder)) return Failed(folder, kLinkOutReason);
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) return Failed(folder, SaveFailureReason(ENOTDIR));
  return true;
}

}  // namespace platform
