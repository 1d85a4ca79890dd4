// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The program's command line: --help and --version answer and end, even on a
// machine without a display, and a mistake is said with the usage and ends
// with status 2.

#include <gtest/gtest.h>

#include <QProcess>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "hall/HallOfFame.h"
#include "hall/ReplayFile.h"

namespace {

struct Answer {
  std::optional<int> exitNow;
  std::string out;
  std::string err;
};

Answer Read(const std::vector<std::string>& args) {
  std::ostringstream out;
  std::ostringstream err;
  const app::CommandLine command = app::ReadCommandLine(args, out, err);
  return {command.exitNow, out.str(), err.str()};
}

const std::string kVersionLine = std::string("vortlebee ") + VORTLEBEE_VERSION + "\n";

TEST(CommandLine, NoArgumentsPlaysTheGame) {
  const Answer answer = Read({});
  EXPECT_FALSE(answer.exitNow);
  EXPECT_EQ(answer.out, "");
  EXPECT_EQ(answer.err, "");
}

TEST(CommandLine, HelpTellsTheGameItsKeysFilesAndOptions) {
  for (const char* spelling : {"--help", "-h"}) {
    const Answer answer = Read({spelling});
    EXPECT_EQ(answer.exitNow, 0) << spelling;
    EXPECT_EQ(answer.err, "") << spelling;
    EXPECT_EQ(answer.out, app::Usage()) << spelling;
  }
  const std::string usage = app::Usage();
  EXPECT_EQ(usage.rfind("Usage: vortlebee [OPTION]...\n", 0), 0u) << usage;
  for (const char* part : {"worm", "Left, Right", "F1", "scores.ini", "~/.local/share/vortlebee/",
                           "-h, --help", "--version"})
    EXPECT_NE(usage.find(part), std::string::npos) << part << " missing in\n" << usage;
}

TEST(CommandLine, VersionIsTheProjectsOwn) {
  const Answer answer = Read({"--version"});
  EXPECT_EQ(answer.exitNow, 0);
  EXPECT_EQ(answer.out, kVersionLine);
  EXPECT_EQ(answer.err, "");
}

TEST(CommandLine, AMistakeIsSaidWithTheUsageAndEndsWithTwo) {
  struct Case {
    std::vector<std::string> args;
    std::string line;
  };
  for (const Case& c : std::vector<Case>{
           {{"--frobnicate"}, "vortlebee: Unknown option 'frobnicate'.\n"},
           {{"-x"}, "vortlebee: Unknown option 'x'.\n"},
           {{"--help", "--nope"}, "vortlebee: Unknown option 'nope'.\n"},
           {{"scores.ini"}, "vortlebee: unexpected argument 'scores.ini'\n"},
       }) {
    const Answer answer = Read(c.args);
    EXPECT_EQ(answer.exitNow, app::kUsageMistake) << c.line;
    EXPECT_EQ(answer.out, "") << c.line;
    EXPECT_EQ(answer.err, c.line + app::Usage());
  }
}

// The real program, started with no display at all: it never needs one to
// answer.
struct ProgramRun {
  int exitCode;
  QProcess::ExitStatus status;
  std::string out;
  std::string err;
};

ProgramRun RunProgram(const QStringList& args) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) env.remove(name);
  QProcess program;
  program.setProcessEnvironment(env);
  program.start(VORTLEBEE_BIN_DIR "/vortlebee", args);
  if (!program.waitForFinished(10000)) program.kill();
  return {program.exitCode(), program.exitStatus(), program.readAllStandardOutput().toStdString(),
          program.readAllStandardError().toStdString()};
}

TEST(CommandLine, TheRealProgramAnswersWithoutADisplay) {
  const ProgramRun help = RunProgram({"--help"});
  EXPECT_EQ(help.status, QProcess::NormalExit);
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_EQ(help.out, app::Usage());
  EXPECT_EQ(help.err, "");

  const ProgramRun version = RunProgram({"--version"});
  EXPECT_EQ(version.status, QProcess::NormalExit);
  EXPECT_EQ(version.exitCode, 0);
  EXPECT_EQ(version.out, kVersionLine);
  EXPECT_EQ(version.err, "");

  const ProgramRun wrong = RunProgram({"--no-such-option"});
  EXPECT_EQ(wrong.status, QProcess::NormalExit);
  EXPECT_EQ(wrong.exitCode, 2);
  EXPECT_EQ(wrong.out, "");
  EXPECT_EQ(wrong.err, "vortlebee: Unknown option 'no-such-option'.\n" + app::Usage());
}

// The desktop entry's command, as a launcher runs it: with no file (the
// launcher's icon) it starts the game as usual; with a replay file opened
// from the desktop, it watches that file, whatever its name.
struct LauncherCase {
  const char* name;
  const char* file;  // null: none given
};

class DesktopEntryCommand : public ::testing::TestWithParam<LauncherCase> {};

std::string DesktopLine(const std::string& key) {
  std::ifstream in(VORTLEBEE_SOURCE_DIR "/packaging/com.example.vortlebee.desktop.in");
  for (std::string line; std::getline(in, line);)
    if (line.rfind(key + "=", 0) == 0) return line.substr(key.size() + 1);
  return {};
}

TEST_P(DesktopEntryCommand, StartsTheGameOrWatchesTheFile) {
  const std::string exec = DesktopLine("Exec");
  std::istringstream words(exec);
  std::vector<std::string> args;
  bool fileCode = false;
  for (std::string word; words >> word;) {
    const std::size_t code = word.find("%f");
    if (code != std::string::npos) {
      fileCode = true;
      word.replace(code, 2, GetParam().file != nullptr ? GetParam().file : "");
      // A launcher drops a word that was the field code alone.
      if (word.empty()) continue;
    }
    args.push_back(word);
  }
  ASSERT_TRUE(fileCode) << exec;
  ASSERT_FALSE(args.empty());
  EXPECT_EQ(args.front(), "vortlebee");
  args.erase(args.begin());
  const app::CommandLine command = [&args] {
    std::ostringstream out, err;
    return app::ReadCommandLine(args, out, err);
  }();
  EXPECT_FALSE(command.exitNow) << exec;
  EXPECT_EQ(command.replay, GetParam().file != nullptr ? GetParam().file : "");
}

INSTANTIATE_TEST_SUITE_P(
    Launches, DesktopEntryCommand,
    ::testing::Values(LauncherCase{"FromTheLauncher", nullptr},
                      LauncherCase{"AnExportedReplay", "/home/ann/Survival-120.vortlebee"},
                      LauncherCase{"AHallReplay",
                                   "/home/ann/.local/share/vortlebee/replays/last.txt"},
                      LauncherCase{"ANameLikeAnOption", "/tmp/--help"}),
    [](const auto& info) { return std::string(info.param.name); });

// The desktop opens a replay with the game: the entry takes the type the
// package's MIME file gives the extension Export writes.
TEST(DesktopEntry, OpensTheReplayTypeByItsExtensionAndFirstLine) {
  const std::string type = "application/x-vortlebee-replay";
  EXPECT_EQ(DesktopLine("MimeType"), type + ";");
  std::ifstream in(VORTLEBEE_SOURCE_DIR "/packaging/vortlebee-mime.xml");
  const std::string mime((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(mime.find("<mime-type type=\"" + type + "\">"), std::string::npos);
  EXPECT_NE(mime.find(std::string("<glob pattern=\"*") + game::kReplayExtension + "\"/>"),
            std::string::npos);
  EXPECT_NE(mime.find(std::string("value=\"") + game::kReplayFirstLine + "\\n\""),
            std::string::npos);
}

// The keys of the README's key table, each as it is written there: "Left,
// Right (or A, D)" is Left, Right, A and D.
std::vector<std::string> ReadmeKeys() {
  std::ifstream in(VORTLEBEE_SOURCE_DIR "/README.md");
  std::vector<std::string> keys;
  bool inTable = false;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("| key | gamepad | in the arena |", 0) == 0) {
      inTable = true;
      continue;
    }
    if (!inTable) continue;
    if (line.empty() || line[0] != '|') break;
    if (line.find_first_not_of("|- ") == std::string::npos) continue;  // the rule under the head
    const std::string first = line.substr(2, line.find('|', 1) - 2);
    std::string word;
    for (const char c : first + ",") {
      if (c == ',' || c == '(' || c == ')' || c == ' ') {
        if (!word.empty() && word != "or") keys.push_back(word);
        word.clear();
      } else {
        word += c;
      }
    }
  }
  return keys;
}

// Whether the key stands in the text as a key of its own, not inside a word.
bool NamesKey(const std::string& text, const std::string& key) {
  for (std::size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + 1)) {
    const auto edge = [](char c) {
      return c == ' ' || c == ',' || c == '(' || c == ')' || c == '\n';
    };
    const bool before = at == 0 || edge(text[at - 1]);
    const bool after = at + key.size() == text.size() || edge(text[at + key.size()]);
    if (before && after) return true;
  }
  return false;
}

// --help and the manual page tell every key the README's table tells.
TEST(CommandLine, HelpAndTheManualNameEveryKeyOfTheReadme) {
  const std::vector<std::string> keys = ReadmeKeys();
  ASSERT_GE(keys.size(), 12u) << "the README's key table was not found";
  const std::string usage = app::Usage();
  const std::string helpKeys =
      usage.substr(usage.find("Keys in the arena:"), usage.find("Files:") - usage.find("Keys in"));
  std::ifstream in(VORTLEBEE_SOURCE_DIR "/packaging/vortlebee.6");
  std::string manual((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::size_t from = manual.find(".SH KEYS");
  ASSERT_NE(from, std::string::npos);
  manual = manual.substr(from, manual.find(".SH", from + 1) - from);
  // The manual's words as a reader sees them: "Ctrl+\-" is Ctrl+-, and the
  // quotes around ".BR" words go.
  for (std::size_t at; (at = manual.find("\\-")) != std::string::npos;) manual.replace(at, 2, "-");
  for (char& c : manual) c = c == '"' ? ' ' : c;
  for (const std::string& key : keys) {
    EXPECT_TRUE(NamesKey(helpKeys, key)) << key << " missing in --help:\n" << helpKeys;
    EXPECT_TRUE(NamesKey(manual, key)) << key << " missing in the manual's KEYS";
  }
}

}  // namespace
