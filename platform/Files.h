#pragma once
#include <string>

namespace platform {

// The folder that holds the running program file.
std::string ExecutableFolder();
// folder + separator + name.
std::string JoinPath(const std::string& folder, const std::string& name);
// This file system has no short names: the path itself when it exists,
// the empty text when it does not.
std::string ShortPathOf(const std::string& path);

}  // namespace platform
