// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

// A game that ends while the settings folder can't take the new high score:
// not writable, full, gone, or a file in its place. The game plays on to the
// menu with only its usual messages, the score stays in memory, and the old
// scores.ini is kept whole; nothing is left behind in the folder.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "hall/HallStore.h"
#include "menu/Storage.h"
#include "platform/IniFile.h"
#include "platform/SaveFailures.h"
#include "sim/ArenaHarness.h"
#include "tests/FullDisk.h"
#include "tests/NamedCases.h"
#include "tests/TempFolder.h"

namespace {

using testing_support::ArenaHarness;
using testing_support::FolderNames;
using testing_support::FullDisk;
using testing_support::GameChoice;
using testing_support::ReadBytes;
using testing_support::TempFolder;
using testing_support::WriteBytes;
namespace fs = std::filesystem;

const std::string kOldFile = "[GEN]\nDIF=1\nGAMETYPE=5\n";

// The folder can't be written: root may write anywhere, so it plays a
// user without rights for a while; any other user takes their own rights.
class NotWritable {
 public:
  explicit NotWritable(const fs::path& folder) : folder_(folder) {
    if (::geteuid() == 0) {
      asNobody_ = ::seteuid(kNobody) == 0;
    } else {
      ::chmod(folder_.c_str(), 0555);
    }
  }
  ~NotWritable() {
    if (asNobody_) {
      if (::seteuid(0) != 0) std::abort();
    } else {
      ::chmod(folder_.c_str(), 0755);
    }
  }
  NotWritable(const NotWritable&) = delete;
  NotWritable& operator=(const NotWritable&) = delete;

 private:
  static constexpr uid_t kNobody = 65534;
  fs::path folder_;
  bool asNobody_ = false;
};

enum class Fault { kNotWritable, kDiskFull, kVanished, kFileInPlace };

// The folder spoiled for as long as this lives.
class Spoiled {
 public:
  Spoiled(Fault fault, const fs::path& folder) {
    switch (fault) {
      case Fault::kNotWritable:
        notWritable_.emplace(folder);
        break;
      case Fault::kDiskFull:
        full_.emplace();
        break;
      case Fault::kVanished:
        fs::remove_all(folder);
        break;
      case Fault::kFileInPlace:
        fs::remove_all(folder);
        WriteBytes(folder.string(), "not a folder");
        break;
    }
  }

 private:
  std::optional<NotWritable> notWritable_;
  std::optional<FullDisk> full_;
};

using testing_support::PrintTo;

struct FaultCase {
  const char* name;
  Fault fault;
  bool userFolder;               // the user's own folder, which a write makes when missing
  bool saved;                    // the new score reaches the file after all
  const char* reason = nullptr;  // what the player is told, when it is not saved
};

// The settings folder holding the old file, and the game that plays in it.
class SaveFault : public ::testing::TestWithParam<FaultCase> {
 protected:
  void SetUp() override {
    fs::create_directory(folder);
    WriteBytes(file, kOldFile);
    if (GetParam().userFolder) platform::SetFolderMadeOnFirstWrite(folder.string());
    h.os.settingsFolder = folder.string();
  }
  void TearDown() override {
    platform::SetFolderMadeOnFirstWrite("");
    platform::TellSaveFailuresTo(nullptr);
  }

  TempFolder root;
  const fs::path folder = root.Path() / "vortlebee";
  const std::string file = (folder / "scores.ini").string();
  ArenaHarness h;
};

TEST_P(SaveFault, GamePlaysOnToTheMenuAndTheOldFileStays) {
  const FaultCase& c = GetParam();
  h.Start(GameChoice{.gameType = game::kSurvival});
  h.RunFrames(3);
  ASSERT_FALSE(h.GameEnded());
  const int32_t score = h.State().score;
  ASSERT_GT(score, 0) << "a Survival game scores from its first step";

  {
    const Spoiled spoiled(c.fault, folder);
    h.State().running = true;
    h.arena.GameOver();
  }

  std::vector<std::string> messages;
  for (const auto& m : h.dialogs.messages) messages.push_back(m.text);
  EXPECT_EQ(messages,
            (std::vector<std::string>{"You lose!  Your score was " + std::to_string(score),
                                      "You got a new highscore!"}));
  EXPECT_TRUE(h.GameEnded());
  EXPECT_TRUE(h.menu.host.visible);
  EXPECT_EQ(h.settings.highScores[game::kSurvival], score);

  if (c.saved) {
    EXPECT_EQ(game::LoadScore(file, "5", "5L"), std::to_string(score));
    EXPECT_EQ(FolderNames(folder), std::vector<std::string>{"scores.ini"});
  } else if (c.fault == Fault::kFileInPlace) {
    EXPECT_EQ(ReadBytes(folder.string()), "not a folder");
  } else if (c.fault == Fault::kVanished) {
    EXPECT_FALSE(fs::exists(folder)) << "only the user's own folder is made again";
  } else {
    EXPECT_EQ(ReadBytes(file), kOldFile);
    EXPECT_EQ(FolderNames(folder), std::vector<std::string>{"scores.ini"})
        << "a half-written file was left behind";
  }
}

// The player is told once, after the game's own messages, where the score
// could not be kept and why; a second failing save in the same run says
// nothing more, and the old file is still whole.
TEST_P(SaveFault, IsSaidOnceNamingTheFolderAndWhy) {
  const FaultCase& c = GetParam();
  // Told in the order the player would see it, among the game's messages.
  platform::TellSaveFailuresTo([this](const std::string& text) { h.dialogs.MessageBox(text); });
  h.Start(GameChoice{.gameType = game::kSurvival});
  h.RunFrames(3);
  ASSERT_FALSE(h.GameEnded());
  const std::string score = std::to_string(h.State().score);
  {
    const Spoiled spoiled(c.fault, folder);
    h.State().running = true;
    h.arena.GameOver();
    // A later save of the same run: the sound switch.
    game::SaveSoundOn(false, file);
  }

  std::vector<std::string> messages;
  for (const auto& m : h.dialogs.messages) messages.push_back(m.text);
  std::vector<std::string> expected{"You lose!  Your score was " + score,
                                    "You got a new highscore!"};
  if (!c.saved)
    expected.push_back("Vortlebee could not save your scores in " + folder.string() + ": " +
                       c.reason + ".");
  EXPECT_EQ(messages, expected);
  if (c.fault == Fault::kFileInPlace) {
    EXPECT_EQ(ReadBytes(folder.string()), "not a folder");
  } else if (c.fault != Fault::kVanished) {
    EXPECT_EQ(ReadBytes(file), kOldFile);
    EXPECT_EQ(FolderNames(folder), std::vector<std::string>{"scores.ini"})
        << "a half-written file or a lock was left behind";
  }
}

// A game kept in the hall of fame under the same faults: the problem is
// said, the old hall.ini stays whole and nothing half-written is left.
TEST_P(SaveFault, HallOfFameKeepsItsOldFileWhole) {
  const FaultCase& c = GetParam();
  TempFolder root;
  const fs::path folder = root.Path() / "vortlebee";
  fs::create_directory(folder);
  const game::HallStore store(folder.string());
  game::GameRecord first;
  first.gameType = game::kSurvival;
  first.multiplier = 1;
  first.shownScore = 10;
  first.name = "first";
  ASSERT_EQ(store.Keep(first), "");
  const std::string oldHall = ReadBytes(store.HallFile());
  const std::vector<std::string> oldReplays = FolderNames(store.ReplayFolder());
  if (c.userFolder) platform::SetFolderMadeOnFirstWrite(folder.string());

  game::GameRecord second = first;
  second.shownScore = 20;
  second.name = "second";
  std::string problems;
  {
    const Spoiled spoiled(c.fault, folder);
    problems = store.Keep(second);
  }
  std::string loadProblem;
  if (c.saved) {
    EXPECT_EQ(problems, "");
    const game::Hall hall = store.Load(loadProblem);
    ASSERT_FALSE(hall[game::kSurvival].empty());
    EXPECT_EQ(hall[game::kSurvival].front().name, "second");
  } else if (c.fault == Fault::kFileInPlace) {
    EXPECT_NE(problems, "");
    EXPECT_EQ(ReadBytes(folder.string()), "not a folder");
  } else if (c.fault == Fault::kVanished) {
    EXPECT_NE(problems, "");
    EXPECT_FALSE(fs::exists(folder)) << "only the user's own folder is made again";
  } else {
    EXPECT_NE(problems, "");
    EXPECT_EQ(ReadBytes(store.HallFile()), oldHall);
    EXPECT_EQ(FolderNames(folder), (std::vector<std::string>{"hall.ini", "replays"}))
        << "a half-written file was left behind";
    EXPECT_EQ(FolderNames(store.ReplayFolder()), oldReplays);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Faults, SaveFault,
    ::testing::Values(
        FaultCase{"ProgramFolderNotWritable", Fault::kNotWritable, false, false,
                  "permission denied"},
        FaultCase{"UserFolderNotWritable", Fault::kNotWritable, true, false, "permission denied"},
        FaultCase{"ProgramFolderDiskFull", Fault::kDiskFull, false, false, "the disk is full"},
        FaultCase{"UserFolderDiskFull", Fault::kDiskFull, true, false, "the disk is full"},
        FaultCase{"ProgramFolderVanished", Fault::kVanished, false, false,
                  "the folder is not there"},
        FaultCase{"UserFolderVanishedIsMadeAgain", Fault::kVanished, true, true},
        FaultCase{"FileInPlaceOfTheUserFolder", Fault::kFileInPlace, true, false,
                  "a file stands where the folder should be"}),
    testing_support::CaseName());

}  // namespace
