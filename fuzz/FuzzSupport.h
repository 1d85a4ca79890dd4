// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// What every fuzz target needs: a broken invariant stops the run with a line
// saying which, and one scratch folder that lives as long as the process.

#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace fuzz {

[[noreturn]] inline void Fail(const std::string& what) {
  std::fprintf(stderr, "invariant broken: %s\n", what.c_str());
  std::abort();
}

inline void Check(bool holds, const std::string& what) {
  if (!holds) Fail(what);
}

// A fresh folder, memory-backed when it can be (a Start syncs the settings
// file to disk), removed when the process ends.
inline const std::string& ScratchFolder() {
  // Never destroyed: the removal at exit runs after static objects are gone.
  static const std::string& folder = *new std::string([] {
    namespace fs = std::filesystem;
    const fs::path base =
        fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
    std::string pattern = (base / "vortlebee-fuzz-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) Fail("no temporary folder");
    std::atexit([] {
      std::error_code ec;
      fs::remove_all(ScratchFolder(), ec);
    });
    return pattern;
  }());
  return folder;
}

// The scratch folder with nothing left in it from the input before.
inline const std::string& EmptiedScratchFolder() {
  const std::string& folder = ScratchFolder();
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    std::filesystem::remove_all(entry.path());
  return folder;
}

}  // namespace fuzz
