// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/IniFile.h"

#include "platform/Files.h"
#include "platform/KeptFile.h"
#include "platform/WholeNumber.h"

// SimpleIni in its byte-for-byte form: no character conversion, so every byte
// of a value comes back exactly as it is stored. The library is used from
// its header alone.
#define SI_NO_CONVERSION
#define SI_IMPLEMENTATION
#include <SimpleIni.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <system_error>
#include <vector>

namespace platform {

namespace {

namespace fs = std::filesystem;

// Room for 255 characters with the terminator.
constexpr std::size_t kMaxValueLength = 254;

enum class LineKind { kOther, kSection, kKey };

struct Line {
  std::size_t begin = 0;  // its first byte
  std::size_t end = 0;    // one past its last byte, before the line break
  std::size_t next = 0;   // the first byte of the next line
  LineKind kind = LineKind::kOther;
  std::string name;  // the section's or the key's
  std::string value;
};

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const auto lower = [](char c) {
      return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// What one line holds, as SimpleIni reads it.
void Classify(std::string_view content, Line& line) {
  line.kind = LineKind::kOther;
  // SimpleIni ends its text at a NUL; a line holding one can't be read whole.
  if (content.find('\0') != std::string_view::npos) return;
  CSimpleIniA ini(/*a_bIsUtf8=*/false, /*a_bMultiKey=*/false, /*a_bMultiLine=*/false);
  if (ini.LoadData(content.data(), content.size()) < 0) return;
  CSimpleIniA::TNamesDepend sections;
  ini.GetAllSections(sections);
  if (sections.size() != 1) return;
  const char* section = sections.front().pItem;
  CSimpleIniA::TNamesDepend keys;
  ini.GetAllKeys(section, keys);
  if (keys.empty()) {
    line.kind = LineKind::kSection;
    line.name = section;
  } else if (keys.size() == 1) {
    const char* value = ini.GetValue(section, keys.front().pItem);
    line.kind = LineKind::kKey;
    line.name = keys.front().pItem;
    line.value = value != nullptr ? value : "";
  }
}

// The lines of a text; a line ends at "\r\n", "\n" or "\r", as in SimpleIni.
std::vector<Line> Lines(std::string_view text) {
  std::vector<Line> lines;
  std::size_t at = 0;
  while (at < text.size()) {
    Line line;
    line.begin = at;
    line.end = text.find_first_of("\r\n", at);
    if (line.end == std::string_view::npos) line.end = text.size();
    line.next = line.end;
    if (line.next < text.size()) {
      const bool crlf =
          text[line.next] == '\r' && line.next + 1 < text.size() && text[line.next + 1] == '\n';
      line.next += crlf ? 2 : 1;
    }
    Classify(text.substr(line.begin, line.end - line.begin), line);
    lines.push_back(std::move(line));
    at = lines.back().next;
  }
  return lines;
}

}  // namespace

namespace ini {

std::optional<std::string> FindValue(std::string_view text, std::string_view section,
                                     std::string_view key) {
  std::string current;  // lines before any header belong to the unnamed section
  for (const Line& line : Lines(text)) {
    if (line.kind == LineKind::kSection) {
      current = line.name;
    } else if (line.kind == LineKind::kKey && SameName(current, section) &&
               SameName(line.name, key)) {
      return line.value;
    }
  }
  return std::nullopt;
}

std::optional<std::string> WithValue(std::string_view text, std::string_view section,
                                     std::string_view key, std::string_view value) {
  // The lines a write may add must read back as exactly what was given.
  std::string header = "[" + std::string(section) + "]";
  std::string entry = std::string(key) + "=" + std::string(value);
  Line check;
  Classify(header, check);
  if (check.kind != LineKind::kSection || check.name != section) return std::nullopt;
  Classify(entry, check);
  if (check.kind != LineKind::kKey || check.name != key || check.value != value)
    return std::nullopt;

  const std::vector<Line> lines = Lines(text);
  const std::string_view lineBreak =
      !lines.empty() && lines.front().next > lines.front().end
          ? text.substr(lines.front().end, lines.front().next - lines.front().end)
          : std::string_view("\n");

  std::string current;
  bool inFirstSection = SameName(current, section);
  bool sectionSeen = inFirstSection;
  const Line* insertAfter = nullptr;  // none: at the very start of the text
  for (const Line& line : lines) {
    if (line.kind == LineKind::kSection) {
      current = line.name;
      inFirstSection = !sectionSeen && SameName(current, section);
      if (inFirstSection) {
        sectionSeen = true;
        insertAfter = &line;
      }
    } else if (line.kind == LineKind::kKey && SameName(current, section)) {
      if (SameName(line.name, key)) {
        // The key's first line is rewritten, keeping the key as the file
        // spells it; a byte order mark in front of the file's first line stays.
        std::size_t begin = line.begin;
        if (begin == 0 && text.substr(0, 3) == "\xEF\xBB\xBF") begin = 3;
        std::string result(text.substr(0, begin));
        result += line.name;
        result += '=';
        result += value;
        result += text.substr(line.end);
        return result;
      }
      if (inFirstSection) insertAfter = &line;
    }
  }

  std::string result;
  if (sectionSeen) {
    std::size_t at = insertAfter != nullptr ? insertAfter->next : 0;
    result.assign(text.substr(0, at));
    if (insertAfter != nullptr && insertAfter->next == insertAfter->end) result += lineBreak;
    result += entry;
    // The break of the line above, where it has one: a lone "\r" put before
    // a blank "\n" line would join it into one "\r\n" and the blank line
    // would be gone.
    result += insertAfter != nullptr && insertAfter->next > insertAfter->end
                  ? text.substr(insertAfter->end, insertAfter->next - insertAfter->end)
                  : lineBreak;
    result += text.substr(at);
    return result;
  }
  result.assign(text);
  if (!result.empty() && result.back() != '\n' && result.back() != '\r') result += lineBreak;
  result += header;
  result += lineBreak;
  result += entry;
  result += lineBreak;
  return result;
}

constexpr std::string_view kNewFileMark = ".new-";

std::string WriteBeside(const std::string& file, std::string_view bytes) {
  static std::atomic<unsigned> serial{0};
  struct stat old {};
  const bool hadFile = ::stat(file.c_str(), &old) == 0 && S_ISREG(old.st_mode);
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string name = file + std::string(kNewFileMark) + std::to_string(::getpid()) + "-" +
                             std::to_string(serial.fetch_add(1));
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return {};
    }
    bool ok = !hadFile || ::fchmod(fd, old.st_mode & 07777) == 0;
    ok = ok && WriteAll(fd, bytes) && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    if (ok) return name;
    const int error = errno;  // what the caller is told, not the clean-up's
    ::unlink(name.c_str());
    errno = error;
    return {};
  }
  return {};
}

bool ReplaceWith(const std::string& newFile, const std::string& file) {
  if (std::rename(newFile.c_str(), file.c_str()) != 0) {
    const int error = errno;
    ::unlink(newFile.c_str());
    errno = error;
    return false;
  }
  // Make the rename itself last; a folder that can't be synced changes nothing.
  std::string folder = fs::path(file).parent_path().string();
  if (folder.empty()) folder = ".";
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return true;
}

std::optional<std::string> LeftByGoneCopy(std::string_view newFileName) {
  const std::size_t mark = newFileName.rfind(kNewFileMark);
  if (mark == std::string_view::npos || mark == 0) return std::nullopt;
  const std::string_view numbers = newFileName.substr(mark + kNewFileMark.size());
  const std::size_t dash = numbers.find('-');
  if (dash == std::string_view::npos) return std::nullopt;
  const auto pid =
      num::WholeNumberIn<pid_t>(numbers.substr(0, dash), 1, std::numeric_limits<pid_t>::max());
  const auto serial = num::WholeNumber<unsigned>(numbers.substr(dash + 1));
  if (!pid || !serial || *pid == ::getpid()) return std::nullopt;
  // A process that is there, even one not ours to signal, may be writing it.
  if (::kill(*pid, 0) == 0 || errno != ESRCH) return std::nullopt;
  return std::string(newFileName.substr(0, mark));
}

}  // namespace ini

std::string GetPrivateProfileString(const std::string& section, const std::string& key,
                                    const std::string& file) {
  const FileText text = ReadKeptFile(file);
  if (text.state != FileState::kRead) return {};
  std::string value = ini::FindValue(text.bytes, section, key).value_or(std::string());
  if (value.size() > kMaxValueLength) value.resize(kMaxValueLength);
  return value;
}

bool WritePrivateProfileString(const std::string& section, const std::string& key,
                               const std::string& value, const std::string& file) {
  return WritePrivateProfileStrings(section, {{key, value}}, file);
}

bool WritePrivateProfileStrings(const std::string& section, const KeyValues& values,
                                const std::string& file) {
  bool allStored = true;
  const bool saved = ChangeKeptFile(file, [&](const std::string& bytes) {
    std::string updated = bytes;
    allStored = true;
    for (const auto& [key, value] : values) {
      std::optional<std::string> next = ini::WithValue(updated, section, key, value);
      if (next)
        updated = std::move(*next);
      else
        allStored = false;
    }
    return updated != bytes ? std::optional<std::string>(std::move(updated)) : std::nullopt;
  });
  return saved && allStored;
}

}  // namespace platform
