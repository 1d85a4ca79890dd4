// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Any bytes at all as scores.ini: the menu's start-up load through the real
// INI layer and the real menu form, then a Start and a second start-up.
//
// What must hold, whatever the file:
// - every choice ends in its menu range and matches its selected button;
// - every high score is a whole number of 0 or more;
// - Start changes only the five keys it writes (every other line survives
//   byte for byte, in order), and the next start-up reads back the same
//   choices and the same high scores.

#include <unistd.h>

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "menu/HeadlessMenuView.h"
#include "menu/MenuForm.h"
#include "menu/Storage.h"
#include "platform/Platform.h"
#include "platform/doubles/Doubles.h"

namespace {

namespace fs = std::filesystem;
using game::OptionGroup;

// The keys Start writes. Any other key, ours or not, is content to keep.
constexpr const char* kStartKeys[] = {"DIF", "GAMETYPE", "SPEED", "SIZE", "CONTROL"};

struct Range {
  OptionGroup group;
  int buttons;
};
constexpr Range kGroups[] = {{OptionGroup::GameType, 6},
                             {OptionGroup::Speed, 4},
                             {OptionGroup::Size, 3},
                             {OptionGroup::Difficulty, 3},
                             {OptionGroup::Control, 4}};

using fuzz::Check;
using fuzz::Fail;

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteFile(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Lines without their breaks; a line ends at "\r\n", "\n" or "\r".
std::vector<std::string> Lines(std::string_view text) {
  std::vector<std::string> lines;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find_first_of("\r\n", at);
    if (end == std::string_view::npos) end = text.size();
    lines.emplace_back(text.substr(at, end - at));
    at = end;
    if (at < text.size())
      at += (text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n') ? 2 : 1;
  }
  return lines;
}

bool SameLetters(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

bool ContainsLetters(std::string_view line, std::string_view key) {
  for (size_t at = 0; at + key.size() <= line.size(); ++at)
    if (SameLetters(line.substr(at, key.size()), key)) return true;
  return false;
}

// A line a Start may have written: the header, or one of its keys with a
// digit, the key spelt in any case.
bool StartLine(const std::string& line) {
  if (line == "[GEN]") return true;
  const size_t equals = line.find('=');
  if (equals == std::string::npos || equals + 2 != line.size()) return false;
  if (line[equals + 1] < '0' || line[equals + 1] > '9') return false;
  for (const char* key : kStartKeys)
    if (SameLetters(std::string_view(line).substr(0, equals), key)) return true;
  return false;
}

// A line a Start may have replaced: one that names one of its keys.
bool NamesAStartKey(const std::string& line) {
  for (const char* key : kStartKeys)
    if (ContainsLetters(line, key)) return true;
  return false;
}

// The shortest edit from `before` to `after` (Myers), checked as it goes
// back: every line removed names a key of Start, every line added is one
// Start writes, and there are few of them.
void CheckOnlyStartKeysChanged(const std::vector<std::string>& before,
                               const std::vector<std::string>& after) {
  const int n = static_cast<int>(before.size());
  const int m = static_cast<int>(after.size());
  const int maxEdits = 2 * 6 + 2;  // five keys replaced or added, a header
  const int offset = maxEdits + 1;
  std::vector<std::vector<int>> trace;
  std::vector<int> v(2 * offset + 1, 0);
  int found = -1;
  for (int d = 0; d <= maxEdits && found < 0; ++d) {
    trace.push_back(v);
    for (int k = -d; k <= d; k += 2) {
      int x = (k == -d || (k != d && v[offset + k - 1] < v[offset + k + 1]))
                  ? v[offset + k + 1]
                  : v[offset + k - 1] + 1;
      int y = x - k;
      while (x < n && y < m && before[static_cast<size_t>(x)] == after[static_cast<size_t>(y)])
        ++x, ++y;
      v[offset + k] = x;
      if (x >= n && y >= m) {
        found = d;
        break;
      }
    }
  }
  Check(found >= 0, "Start changed more lines than its five keys can");
  int x = n;
  int y = m;
  for (int d = found; d > 0; --d) {
    const std::vector<int>& w = trace[static_cast<size_t>(d)];
    const int k = x - y;
    const bool down = k == -d || (k != d && w[offset + k - 1] < w[offset + k + 1]);
    const int prevK = down ? k + 1 : k - 1;
    const int prevX = w[offset + prevK];
    const int prevY = prevX - prevK;
    while (x > prevX && y > prevY) --x, --y;
    if (down) {
      Check(StartLine(after[static_cast<size_t>(prevY)]),
            "Start added a line that is none of its keys: " + after[static_cast<size_t>(prevY)]);
    } else {
      Check(NamesAStartKey(before[static_cast<size_t>(prevX)]),
            "Start removed a line that holds none of its keys: " +
                before[static_cast<size_t>(prevX)]);
    }
    x = prevX;
    y = prevY;
  }
}

// The program as far as the menu: its stand-ins, the form and its view.
struct Program {
  platform::doubles::VirtualClock clock{1000};
  platform::Random random{clock, 1};
  platform::doubles::PostedCalls posted;
  platform::doubles::ScriptedPump pump{clock, posted};
  platform::doubles::RecordingDialogs dialogs;
  platform::doubles::RecordingAudio audio;
  platform::Platform os{
      clock, random, pump, dialogs, audio, fuzz::ScratchFolder(), fuzz::ScratchFolder()};
  game::Settings settings;
  game::HeadlessMenuView view;
  platform::doubles::FakeFormWindow menuWindow{posted};
  platform::doubles::FakeFormWindow arenaWindow{posted};  // shown, never played
  game::frmIntro form{settings, os, view};

  Program() {
    menuWindow.host.SetEvents(&form);
    form.SetWindows(&menuWindow, &arenaWindow);
  }
  void StartUp() {
    menuWindow.Show();
    posted.RunPosted();
  }
  std::vector<int> Choices() const {
    return {settings.gameType, settings.speed, settings.arenaSize, settings.difficulty,
            settings.controlStyle};
  }
};

void CheckMenu(const Program& p) {
  const std::vector<int> choices = p.Choices();
  for (size_t g = 0; g < std::size(kGroups); ++g) {
    Check(choices[g] >= 0 && choices[g] < kGroups[g].buttons, "a choice outside its menu range");
    Check(p.view.SelectedIndex(kGroups[g].group) == choices[g], "a choice not on its button");
  }
  for (const int32_t score : p.settings.highScores) Check(score >= 0, "a high score below 0");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string file = fuzz::EmptiedScratchFolder() + "/" + game::kSettingsFileName;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  WriteFile(file, bytes);

  Program first;
  first.StartUp();
  CheckMenu(first);
  Check(ReadFile(file) == bytes, "the start-up load changed the file");

  if (first.settings.multiplier < 1) {
    first.form.cmdStart_Click();
    Check(!first.arenaWindow.host.visible, "Start below a multiplier of 1 began a game");
    Check(ReadFile(file) == bytes, "a refused Start changed the file");
    // The player makes it harder and tries again.
    for (const auto& [group, index] :
         {std::pair{OptionGroup::Difficulty, 2}, std::pair{OptionGroup::Speed, 3}})
      if (first.view.Select(group, index))
        first.form.OptionClick(group, static_cast<int16_t>(index));
  }
  first.form.cmdStart_Click();
  Check(first.arenaWindow.host.visible, "Start did not begin a game");
  const std::vector<int> started = first.Choices();

  const std::string written = ReadFile(file);
  CheckOnlyStartKeysChanged(Lines(bytes), Lines(written));

  Program second;
  second.StartUp();
  CheckMenu(second);
  Check(second.Choices() == started, "the next start-up read other choices than Start wrote");
  Check(second.settings.highScores == first.settings.highScores,
        "the next start-up read other high scores");
  return 0;
}
