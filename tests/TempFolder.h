// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// A fresh folder for one test, removed with everything in it afterwards.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace testing_support {

// Names a folder under the test temp directory by process id and a running number, so that neither
// test processes running at once nor two objects in one process share one. The path stays fixed
// for the object's life, and files made through it go with the folder. The free functions move
// whole files as raw bytes.
class TempFolder {
 public:
  TempFolder() {
    static std::atomic<int> serial{0};
    path_ = std::filesystem::path(::testing::TempDir()) /
            ("vortlebee-" + std::to_string(::getpid()) + "-" + std::to_string(serial++));
    // Process ids come round again, so a killed run may have left a folder of this name.
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~TempFolder() {
    std::error_code ec;
    // With an error code a failed removal does not throw, which in a destructor would end the
    // program.
    std::filesystem::remove_all(path_, ec);
  }
  // A copy's destructor would remove the folder still in use.
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  std::string File(const std::string& name) const { return (path_ / name).string(); }
  // The file, written with these bytes first.
  std::string FileHolding(const std::string& name, const std::string& bytes) const;

 private:
  std::filesystem::path path_;
};

inline void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  // The explicit length keeps zero bytes inside the string.
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // A file that cannot be opened reads as empty.
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The names of what a folder holds, in order.
inline std::vector<std::string> FolderNames(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  // Directory iteration has no set order.
  std::sort(names.begin(), names.end());
  return names;
}

inline std::string TempFolder::FileHolding(const std::string& name,
                                           const std::string& bytes) const {
  const std::string path = File(name);
  WriteBytes(path, bytes);
  return path;
}

}  // namespace testing_support
