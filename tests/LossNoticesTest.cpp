// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

// What a failed save lost is said in its own words: the scores, the replay
// of the last game, a game's place in the hall of fame. Each kind is said
// once while its trouble lasts and again when it comes back after a save of
// that kind went through; a file the player exported elsewhere is said by the
// Hall of Fame window at once and keeps nothing else from being said.
//
// And the lock beside a kept file: only a hold on it counts, so an empty or
// garbled one that nobody holds is taken at once, and one that can't be a
// lock at all is said as what stands there.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "hall/HallStore.h"
#include "menu/qt/HallWindow.h"
#include "platform/IniFile.h"
#include "platform/SaveFailures.h"
#include "tests/BoxAnswerer.h"
#include "tests/FullDisk.h"
#include "tests/NamedCases.h"
#include "tests/ShortGame.h"
#include "tests/TempFolder.h"

namespace {

using testing_support::BoxAnswerer;
using testing_support::FolderNames;
using testing_support::FullDisk;
using testing_support::PrintTo;
using testing_support::ReadBytes;
using testing_support::TempFolder;
using testing_support::WriteBytes;
namespace fs = std::filesystem;

// Another copy of the game holding a kept file's lock, as it does while it
// saves.
class HeldByAnotherCopy {
 public:
  explicit HeldByAnotherCopy(const std::string& lock)
      : fd_(::open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644)) {
    EXPECT_GE(fd_, 0);
    EXPECT_EQ(::flock(fd_, LOCK_EX | LOCK_NB), 0);
  }
  ~HeldByAnotherCopy() { ::close(fd_); }
  HeldByAnotherCopy(const HeldByAnotherCopy&) = delete;
  HeldByAnotherCopy& operator=(const HeldByAnotherCopy&) = delete;

 private:
  int fd_;
};

// A settings folder with a game played, and what the player is told.
struct Scene {
  Scene() {
    fs::create_directory(settings);
    platform::TellSaveFailuresTo([this](const std::string& text) { told.push_back(text); });
  }
  ~Scene() { platform::TellSaveFailuresTo(nullptr); }
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  bool SaveAScore() const { return platform::WritePrivateProfileString("GEN", "5", "z", scores); }
  std::string Said(const std::string& what, const fs::path& folder, const std::string& why) const {
    return "Vortlebee could not " + what + " in " + folder.string() + ": " + why + ".";
  }

  TempFolder root, played;
  const fs::path settings = root.Path() / "vortlebee";
  const fs::path replays = settings / "replays";
  const std::string scores = (settings / "scores.ini").string();
  const game::HallStore store{settings.string()};
  const game::GameRecord game = testing_support::ShortSurvivalGame(played.Path().string());
  std::vector<std::string> told;
};

struct LossCase {
  const char* name;
  std::function<void(Scene&)> play;
  std::function<std::vector<std::string>(const Scene&)> said;
};

class Losses : public ::testing::TestWithParam<LossCase> {};

TEST_P(Losses, EachIsSaidInItsOwnWords) {
  Scene scene;
  GetParam().play(scene);
  EXPECT_EQ(scene.told, GetParam().said(scene));
}

INSTANTIATE_TEST_SUITE_P(
    Saves, Losses,
    ::testing::Values(
        // The Hall of Fame window says a failed export itself, with its
        // reason; the scores lost afterwards are still said.
        LossCase{"AFailedExportLeavesTheScoresToBeSaid",
                 [](Scene& s) {
                   ASSERT_EQ(s.store.Keep(s.game), "");
                   BoxAnswerer boxes;
                   ui::HallWindow window{[&s] { return s.settings.string(); }};
                   window.Show();
                   window.Tabs().setCurrentIndex(game::kSurvival);
                   window.Table(game::kSurvival).selectRow(0);
                   const std::string chosen = s.root.File("gone") + "/best.txt";
                   window.askExportFile = [&chosen](const std::string&) { return chosen; };
                   window.ExportButton().click();
                   ASSERT_EQ(boxes.seen.size(), 1u);
                   EXPECT_EQ(boxes.seen[0].text, "The replay could not be written to " + chosen +
                                                     ": the folder is not there.");
                   fs::remove_all(s.settings);
                   EXPECT_FALSE(s.SaveAScore());
                 },
                 [](const Scene& s) -> std::vector<std::string> {
                   return {s.Said("save your scores", s.settings, "the folder is not there")};
                 }},
        // The game ends on a full disk: its replay, its place in the hall
        // and its high score are all lost, and all said.
        LossCase{"AGameEndingOnAFullDisk",
                 [](Scene& s) {
                   const FullDisk full;
                   EXPECT_NE(s.store.Keep(s.game), "");
                   EXPECT_FALSE(s.SaveAScore());
                 },
                 [](const Scene& s) -> std::vector<std::string> {
                   return {
                       s.Said("keep the replay of your last game", s.replays, "the disk is full"),
                       s.Said("keep your game in the hall of fame", s.replays, "the disk is full"),
                       s.Said("save your scores", s.settings, "the disk is full")};
                 }},
        // Another copy keeps a game meanwhile: the hall entry is lost, the
        // scores are saved.
        LossCase{"AHallHeldByAnotherCopy",
                 [](Scene& s) {
                   const HeldByAnotherCopy other(s.store.HallFile() + ".lock");
                   EXPECT_NE(s.store.Keep(s.game), "");
                   EXPECT_TRUE(s.SaveAScore());
                 },
                 [](const Scene& s) -> std::vector<std::string> {
                   return {s.Said("keep your game in the hall of fame", s.settings,
                                  "another copy of the game kept the file busy")};
                 }},
        // Said once while the folder is gone, not at every save; said again
        // when it goes after a save went through.
        LossCase{"TheSameLossAfterASaveWentThrough",
                 [](Scene& s) {
                   fs::remove_all(s.settings);
                   EXPECT_FALSE(s.SaveAScore());
                   EXPECT_FALSE(s.SaveAScore());
                   fs::create_directory(s.settings);
                   EXPECT_TRUE(s.SaveAScore());
                   fs::remove_all(s.settings);
                   EXPECT_FALSE(s.SaveAScore());
                   EXPECT_FALSE(s.SaveAScore());
                 },
                 [](const Scene& s) -> std::vector<std::string> {
                   const std::string gone =
                       s.Said("save your scores", s.settings, "the folder is not there");
                   return {gone, gone};
                 }}),
    testing_support::CaseName());

// ---------------------------------------------------------------------------
// What stands where the lock should be

struct LockCase {
  const char* name;
  std::function<void(const std::string& lock)> place;
  const char* why;  // nullptr: the save goes through
};

class LockInTheWay : public ::testing::TestWithParam<LockCase> {
 protected:
  void SetUp() override {
    platform::TellSaveFailuresTo([this](const std::string& text) { told.push_back(text); });
  }
  void TearDown() override { platform::TellSaveFailuresTo(nullptr); }

  TempFolder folder;
  const std::string file = folder.FileHolding("scores.ini", "[GEN]\nDIF=2\n");
  const std::string lock = file + ".lock";
  std::vector<std::string> told;
};

TEST_P(LockInTheWay, IsTakenOrSaidAsWhatItIs) {
  const LockCase& c = GetParam();
  c.place(lock);
  const auto started = std::chrono::steady_clock::now();
  const bool saved = platform::WritePrivateProfileString("GEN", "SOUND", "0", file);
  const auto waited = std::chrono::steady_clock::now() - started;
  if (c.why == nullptr) {
    EXPECT_TRUE(saved);
    EXPECT_LT(waited, std::chrono::milliseconds(platform::kLockWaitMs / 2))
        << "waited for a lock nobody holds";
    EXPECT_EQ(ReadBytes(file), "[GEN]\nDIF=2\nSOUND=0\n");
    EXPECT_EQ(FolderNames(folder.Path()), std::vector<std::string>{"scores.ini"});
    EXPECT_TRUE(told.empty()) << told.front();
  } else {
    EXPECT_FALSE(saved);
    EXPECT_EQ(ReadBytes(file), "[GEN]\nDIF=2\n");
    EXPECT_TRUE(fs::exists(fs::symlink_status(lock))) << "what stood there is left";
    EXPECT_EQ(told, std::vector<std::string>{"Vortlebee could not save your scores in " +
                                             folder.Path().string() + ": " + c.why + "."});
  }
}

INSTANTIATE_TEST_SUITE_P(
    Locks, LockInTheWay,
    ::testing::Values(
        LockCase{"AnEmptyFileNobodyHolds", [](const std::string& l) { WriteBytes(l, ""); },
                 nullptr},
        LockCase{"AGarbledFileNobodyHolds",
                 [](const std::string& l) { WriteBytes(l, "\x7f\x01 not a lock\n"); }, nullptr},
        LockCase{"AFolder", [](const std::string& l) { fs::create_directory(l); },
                 "a folder stands where the lock file scores.ini.lock should be"},
        LockCase{"ANamedPipe", [](const std::string& l) { ::mkfifo(l.c_str(), 0644); },
                 "something that is not a file stands where the lock file scores.ini.lock "
                 "should be"},
        LockCase{"ALink", [](const std::string& l) { fs::create_symlink(l + ".elsewhere", l); },
                 "a link stands where the lock file scores.ini.lock should be"}),
    testing_support::CaseName());

}  // namespace
