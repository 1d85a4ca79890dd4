// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The real program started where it has no display to open a window on: one
// plain line on the standard error and status 1, not Qt's abort with its
// core dump, nor the complaints of the libraries under it beside the line.

#include <gtest/gtest.h>

#include <QProcess>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/qt/WindowSystem.h"
#include "tests/NamedCases.h"
#include "tests/TempFolder.h"

namespace {

using testing_support::TempFolder;

using testing_support::PrintTo;

struct NoDisplayCase {
  const char* name;
  std::vector<std::pair<const char*, const char*>> set;  // the rest is unset
  bool runtimeFolder = true;                             // XDG_RUNTIME_DIR set to one
  const char* line = platform::kNoDisplayLine;
};

class NoDisplay : public ::testing::TestWithParam<NoDisplayCase> {};

TEST_P(NoDisplay, SaysSoInOneLineAndEndsWithOne) {
  TempFolder folder;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "WAYLAND_SOCKET", "QT_QPA_PLATFORM"})
    env.remove(name);
  env.remove("XDG_RUNTIME_DIR");
  if (GetParam().runtimeFolder)
    env.insert("XDG_RUNTIME_DIR", QString::fromStdString(folder.Path().string()));
  for (const auto& [name, value] : GetParam().set) env.insert(name, value);
  QProcess program;
  program.setProcessEnvironment(env);
  program.setWorkingDirectory(QString::fromStdString(folder.Path().string()));
  program.start(VORTLEBEE_BIN_DIR "/vortlebee", {});
  ASSERT_TRUE(program.waitForFinished(20000));
  EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << "ended by a signal";
  EXPECT_EQ(program.exitCode(), 1);
  // Built up rather than added to a temporary: GCC 12 sees the memcpy of a
  // temporary's `+` overrun its short buffer (-Warray-bounds), wrongly.
  std::string line = GetParam().line;
  line += '\n';
  EXPECT_EQ(program.readAllStandardError().toStdString(), line);
  EXPECT_EQ(program.readAllStandardOutput().toStdString(), "");
  EXPECT_FALSE(std::filesystem::exists(folder.Path() / "core"));
}

INSTANTIATE_TEST_SUITE_P(
    Displays, NoDisplay,
    ::testing::Values(NoDisplayCase{"XcbWithoutDisplay", {{"QT_QPA_PLATFORM", "xcb"}}},
                      NoDisplayCase{"XcbWithADisplayThatIsNotThere",
                                    {{"QT_QPA_PLATFORM", "xcb"}, {"DISPLAY", ":4711"}}},
                      NoDisplayCase{"WaylandWithoutCompositor",
                                    {{"QT_QPA_PLATFORM", "wayland"}, {"WAYLAND_DISPLAY", "w-0"}}},
                      NoDisplayCase{"WaylandWithoutRuntimeFolder",
                                    {{"QT_QPA_PLATFORM", "wayland"}, {"WAYLAND_DISPLAY", "w-0"}},
                                    false,
                                    platform::kNoRuntimeFolderLine},
                      NoDisplayCase{"DesktopsOwnWaylandWithoutRuntimeFolder",
                                    {{"WAYLAND_DISPLAY", "w-0"}},
                                    false,
                                    platform::kNoRuntimeFolderLine},
                      NoDisplayCase{"NothingSet", {}}),
    testing_support::CaseName());

}  // namespace
