// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Where the game finds its sounds and keeps scores.ini: beside the program in
// a build tree or portable copy, in shared read-only folders and the user's
// own data folder when installed; and the user's folder made on first save.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "menu/Storage.h"
#include "platform/Files.h"
#include "platform/IniFile.h"
#include "tests/NamedCases.h"
#include "tests/TempFolder.h"

namespace {

using testing_support::ReadBytes;
using testing_support::TempFolder;
using testing_support::WriteBytes;
namespace fs = std::filesystem;

// ---------------------------------------------------------------------------
// The decision

using testing_support::PrintTo;

// One installed-copy case: where the program lies, what the user's environment says, and the
// folders that must follow. The environment is filled in order as data home, then home; the cache
// home is left out here because these cases don't look at it.
struct FolderCase {
  const char* name;
  std::string executableFolder;
  platform::UserEnvironment user;
  // In order: the folder for sounds, the folder for scores.ini, and whether that second folder is
  // to be made when something is first written.
  platform::GameFolders expected;
};

// Holds no state; TEST_P needs a class to carry the parameter. Its cases run as the suite
// Folders/FindFolders, so the plain TESTs below can use the name FindFolders without mixing
// fixtures.
class FindFolders : public ::testing::TestWithParam<FolderCase> {};

// The program folders in the cases must hold no sounds on the test machine, or the copy would
// count as a portable one and the shared folder would not be chosen.
TEST_P(FindFolders, InstalledCopy) {
  const FolderCase& c = GetParam();
  const platform::GameFolders found = platform::FindGameFolders(c.executableFolder, c.user);
  EXPECT_EQ(found.data, c.expected.data);
  EXPECT_EQ(found.settings, c.expected.settings);
  EXPECT_EQ(found.settingsMadeOnWrite, c.expected.settingsMadeOnWrite);
}

// The shared folder is found from the program's parent: /opt/vortlebee-test/games gives
// /opt/vortlebee-test/share/games/vortlebee. A relative path in the environment is passed over, so
// data home "data" falls back to /home/pat/.local/share. With no usable home the settings path is
// still a full one, under /nonexistent, and still marked to be made on write.
INSTANTIATE_TEST_SUITE_P(
    Folders, FindFolders,
    ::testing::Values(
        FolderCase{"UserDataHome",
                   "/opt/vortlebee-test/games",
                   {"/home/pat/data", "/home/pat"},
                   {"/opt/vortlebee-test/share/games/vortlebee", "/home/pat/data/vortlebee", true}},
        FolderCase{"HomeWhenDataHomeIsUnset",
                   "/opt/vortlebee-test/games",
                   {"", "/home/pat"},
                   {"/opt/vortlebee-test/share/games/vortlebee", "/home/pat/.local/share/vortlebee",
                    true}},
        FolderCase{"RelativeDataHomeCountsAsUnset",
                   "/opt/vortlebee-test/games",
                   {"data", "/home/pat"},
                   {"/opt/vortlebee-test/share/games/vortlebee", "/home/pat/.local/share/vortlebee",
                    true}},
        FolderCase{"TrailingAndDoubledSeparators",
                   "/opt//vortlebee-test/games/",
                   {"/home/pat//data/", "/home/pat"},
                   {"/opt/vortlebee-test/share/games/vortlebee", "/home/pat/data/vortlebee", true}},
        FolderCase{"NoHomeAtAllSavesNowhere",
                   "/opt/vortlebee-test/games",
                   {"", ""},
                   {"/opt/vortlebee-test/share/games/vortlebee",
                    "/nonexistent/.local/share/vortlebee", true}},
        FolderCase{"RelativeHomeCountsAsNone",
                   "/opt/vortlebee-test/games",
                   {"", "pat"},
                   {"/opt/vortlebee-test/share/games/vortlebee",
                    "/nonexistent/.local/share/vortlebee", true}}),
    testing_support::CaseName());

TEST(FindFolders, SoundsBesideTheProgramKeepEverythingThere) {
  TempFolder folder;
  // Four bytes are no playable sound: the file's being there is enough to decide the matter.
  WriteBytes(folder.File("gulp.wav"), "RIFF");
  const std::string beside = folder.Path().string();
  const platform::GameFolders found =
      platform::FindGameFolders(beside, {"/home/pat/data", "/home/pat"});
  // The user's data home is valid here and still ignored: both folders are the program's own, and
  // nothing has to be made before saving.
  EXPECT_EQ(found.data, beside);
  EXPECT_EQ(found.settings, beside);
  EXPECT_FALSE(found.settingsMadeOnWrite);
}

TEST(FindFolders, TheBuildTreeIsACopyWithItsSoundsBeside) {
  const platform::GameFolders found =
      platform::FindGameFolders(VORTLEBEE_BIN_DIR, {"/home/pat/data", "/home/pat"});
  // Compared as text, so the build must define the macro in the same form the function returns,
  // without a trailing separator.
  EXPECT_EQ(found.data, VORTLEBEE_BIN_DIR);
  EXPECT_EQ(found.settings, VORTLEBEE_BIN_DIR);
}

struct CacheCase {
  const char* name;
  platform::UserEnvironment user;
  std::string expected;
};

class CacheFolder : public ::testing::TestWithParam<CacheCase> {};

// UserCacheFolder is given the environment alone, so where the program lies cannot change the
// answer. Without a usable home it returns an empty path, unlike the settings folder, which then
// gets a path under /nonexistent.
TEST_P(CacheFolder, IsTheUsersWhicheverCopyRuns) {
  EXPECT_EQ(platform::UserCacheFolder(GetParam().user), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Folders, CacheFolder,
    ::testing::Values(
        CacheCase{"CacheHome",
                  {"/home/pat/data", "/home/pat", "/home/pat/cache/"},
                  "/home/pat/cache/vortlebee"},
        CacheCase{"HomeWhenCacheHomeIsUnset", {"", "/home/pat", ""}, "/home/pat/.cache/vortlebee"},
        CacheCase{"RelativeCacheHomeCountsAsUnset",
                  {"", "/home/pat", "cache"},
                  "/home/pat/.cache/vortlebee"},
        CacheCase{"NoHomeKeepsNothing", {"", "", ""}, ""},
        CacheCase{"RelativeHomeCountsAsNone", {"", "pat", ""}, ""}),
    testing_support::CaseName());

// ---------------------------------------------------------------------------
// The user's folder, made on first save

mode_t ModeOf(const fs::path& path) {
  // The mask keeps the permission, set-id and sticky bits and drops the file type. A path that
  // cannot be examined gives 0, so a folder that was never made fails the mode checks instead of
  // passing unnoticed.
  struct stat s {};
  return ::stat(path.c_str(), &s) == 0 ? s.st_mode & 07777 : 0;
}

class FirstSave : public ::testing::Test {
 protected:
  // The registered folder is kept outside the fixture and would outlive the test; clearing it
  // keeps one test's folder from affecting the next.
  void TearDown() override { platform::SetFolderMadeOnFirstWrite(""); }

  // The user's folder two levels below ones that are missing too.
  std::string Settings() const { return folder.File("home/.local/share/vortlebee"); }
  std::string File() const { return Settings() + "/scores.ini"; }

  // GoogleTest builds a new fixture for every test, so "home" is missing at the start unless the
  // test makes it.
  TempFolder folder;
};

TEST_F(FirstSave, MakesTheFolderAndItsParentsForTheUserAlone) {
  platform::SetFolderMadeOnFirstWrite(Settings());
  // WriteIni returns 1 when the value was saved and 0 when it was not. ASSERT stops here on
  // failure, since the checks below need the file.
  ASSERT_EQ(game::WriteIni("GEN", "DIF", "2", File()), 1);
  EXPECT_EQ(ReadBytes(File()), "[GEN]\nDIF=2\n");
  for (const char* made :
       {"home", "home/.local", "home/.local/share", "home/.local/share/vortlebee"})
    EXPECT_EQ(ModeOf(folder.Path() / made), 0700u) << made;
  // The second save finds the folder already there and must add to the section, keeping the first
  // key.
  EXPECT_EQ(game::WriteIni("GEN", "SPEED", "3", File()), 1);
  EXPECT_EQ(ReadBytes(File()), "[GEN]\nDIF=2\nSPEED=3\n");
}

TEST_F(FirstSave, FoldersThatAreThereKeepTheirModes) {
  // Made before the save, then given modes by chmod, which the umask does not alter. 0751 and 0755
  // differ from the 0700 of a newly made folder, so a save that reset either mode would show.
  fs::create_directories(Settings());
  ::chmod(folder.File("home").c_str(), 0751);
  ::chmod(Settings().c_str(), 0755);
  platform::SetFolderMadeOnFirstWrite(Settings());
  ASSERT_EQ(game::WriteIni("GEN", "DIF", "2", File()), 1);
  EXPECT_EQ(ModeOf(folder.File("home")), 0751u);
  EXPECT_EQ(ModeOf(Settings()), 0755u);
}

TEST_F(FirstSave, NoOtherFolderIsMade) {
  platform::SetFolderMadeOnFirstWrite(Settings());
  // Its parent folder is missing and is not the registered one, so the write has to fail and leave
  // the disk as it was.
  const std::string elsewhere = folder.File("elsewhere/scores.ini");
  EXPECT_EQ(game::WriteIni("GEN", "DIF", "2", elsewhere), 0);
  EXPECT_FALSE(fs::exists(folder.File("elsewhere")));
  // Not even the user's folder, for a write that goes elsewhere.
  EXPECT_FALSE(fs::exists(folder.File("home")));
}

TEST_F(FirstSave, AFolderThatCannotBeMadeSavesNothing) {
  WriteBytes(folder.File("file"), "not a folder");
  const std::vector<std::string> unmakeable = {
      folder.File("file"),                  // a file where the folder should be
      folder.File("file/share/vortlebee"),  // a file where a parent should be
      "/proc/vortlebee-test/vortlebee",     // a place no one may make folders in
  };
  for (const std::string& settings : unmakeable) {
    // Replaces the folder registered by the previous round, so each path is tried by itself.
    platform::SetFolderMadeOnFirstWrite(settings);
    const std::string file = settings + "/scores.ini";
    EXPECT_EQ(game::WriteIni("GEN", "DIF", "2", file), 0) << settings;
    // Reading after the failed save gives an empty value, not an error: the game can go on without
    // its settings.
    EXPECT_EQ(game::ReadIni("GEN", "DIF", file), "") << settings;
  }
  // The file standing in the way must not be replaced or written to in order to make room for the
  // folder.
  EXPECT_EQ(ReadBytes(folder.File("file")), "not a folder");
  EXPECT_FALSE(fs::exists("/proc/vortlebee-test"));
}

}  // namespace
