// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The program's command line: --help and --version answer and end, even on a
// machine without a display, and a mistake is said with the usage and ends
// with status 2.

#include <gtest/gtest.h>

#include <QProcess>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/CommandLine.h"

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

}  // namespace
