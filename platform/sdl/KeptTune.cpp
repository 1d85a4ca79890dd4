// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/sdl/KeptTune.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <utility>

#include "platform/Files.h"

namespace platform {

namespace {

namespace fs = std::filesystem;

// The file: this mark, the number of frames (8 bytes, little-endian, written
// last), then the frames.
constexpr std::string_view kMark = "VTUNE01\n";
constexpr int64_t kHeaderBytes = 16;
constexpr int64_t kFrameBytes = 4;
constexpr const char* kSuffix = ".tune";

// FNV-1a, 64 bits: a name for the key, the same on every machine and build.
uint64_t Hash(uint64_t hash, std::string_view bytes) {
  for (const char c : bytes) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 0x100000001b3ULL;
  }
  return hash;
}

std::array<char, kHeaderBytes> Header(int64_t frames) {
  std::array<char, kHeaderBytes> header{};
  std::memcpy(header.data(), kMark.data(), kMark.size());
  for (int i = 0; i < 8; ++i)
    header[kMark.size() + i] = static_cast<char>(static_cast<uint64_t>(frames) >> (8 * i));
  return header;
}

std::string_view Text(const std::array<char, kHeaderBytes>& header) {
  return std::string_view(header.data(), header.size());
}

// Reads all of `size` bytes at `offset`, going on after a short count or an
// interrupted call; the file's own offset, where frames are written, stays.
bool ReadAt(int fd, char* bytes, int64_t size, int64_t offset) {
  while (size > 0) {
    const ssize_t n = ::pread(fd, bytes, static_cast<size_t>(size), offset);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes += n;
    size -= n;
    offset += n;
  }
  return true;
}

// The name a tune's file has for this key (without the folder).
std::string FileName(const std::string& tuneName, const std::vector<char>& midi,
                     const std::string& synthIdentity) {
  uint64_t hash = Hash(0xcbf29ce484222325ULL, synthIdentity);
  hash = Hash(hash, std::string_view("\0", 1));
  hash = Hash(hash, std::string_view(midi.data(), midi.size()));
  char key[17];
  std::snprintf(key, sizeof key, "%016llx", static_cast<unsigned long long>(hash));
  return tuneName + "-" + key + kSuffix;
}

}  // namespace

KeptTune::KeptTune(const std::string& folder, const std::string& tuneName,
                   const std::vector<char>& midi, const std::string& synthIdentity)
    : folder_(folder), tuneName_(tuneName), name_(FileName(tuneName, midi, synthIdentity)) {
  if (folder.empty()) return;
  if (!OpenWhole(JoinPath(folder, name_))) StartNew();
}

KeptTune::~KeptTune() {
  Forget();
  if (fd_ >= 0) ::close(fd_);
}

bool KeptTune::OpenWhole(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat info {};
  std::array<char, kHeaderBytes> header{};
  if (::fstat(fd, &info) == 0 && ReadAt(fd, header.data(), kHeaderBytes, 0)) {
    int64_t frames = 0;
    for (int i = 7; i >= 0; --i)
      frames = (frames << 8) | static_cast<unsigned char>(header[kMark.size() + i]);
    if (frames > 0 && header == Header(frames) &&
        info.st_size == kHeaderBytes + frames * kFrameBytes) {
      fd_ = fd;
      whole_ = true;
      frames_ = frames;
      return true;
    }
  }
  ::close(fd);
  return false;  // not whole or not ours: it is rendered again and replaced
}

void KeptTune::StartNew() {
  if (!MakeUserFolder(folder_)) return;
  std::string pattern = JoinPath(folder_, "." + name_ + ".XXXXXX");
  const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
  if (fd < 0) return;
  part_ = pattern;
  fd_ = fd;
  if (!WriteAll(fd_, Text(Header(0)))) {
    Forget();
    ::close(std::exchange(fd_, -1));
  }
}

void KeptTune::Append(const int16_t* frames, int count) {
  if (!Writing()) return;
  if (WriteAll(fd_, std::string_view(reinterpret_cast<const char*>(frames),
                                     static_cast<size_t>(count * kFrameBytes)))) {
    frames_ += count;
    return;
  }
  Forget();
}

void KeptTune::Finish() {
  if (!Writing()) return;
  whole_ = true;
  if (frames_ == 0 || ::lseek(fd_, 0, SEEK_SET) != 0 || !WriteAll(fd_, Text(Header(frames_))))
    return;
  const std::string path = JoinPath(folder_, name_);
  if (std::rename(part_.c_str(), path.c_str()) != 0) return;
  part_.clear();
  // The tune's files for other keys will not be read again, nor one a game
  // that was killed left half written long ago.
  const auto longAgo = fs::file_time_type::clock::now() - std::chrono::hours(1);
  std::error_code ec;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder_, ec)) {
    const std::string other = entry.path().filename().string();
    const bool otherKey = other != name_ && other.starts_with(tuneName_ + "-") &&
                          other.ends_with(kSuffix) && other.size() == name_.size();
    const bool leftBehind =
        other.starts_with("." + tuneName_ + "-") && entry.last_write_time(ec) < longAgo && !ec;
    if (otherKey || leftBehind) fs::remove(entry.path(), ec);
  }
}

bool KeptTune::Read(int64_t from, int16_t* out, int count) const {
  if (fd_ < 0 || from < 0 || from + count > frames_) return false;
  return ReadAt(fd_, reinterpret_cast<char*>(out), count * kFrameBytes,
                kHeaderBytes + from * kFrameBytes);
}

// The file being written is taken away; it stays readable while open.
void KeptTune::Forget() {
  if (!part_.empty()) ::unlink(part_.c_str());
  part_.clear();
}

}  // namespace platform
