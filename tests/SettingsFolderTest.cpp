// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

// What the game writes lies in its settings folder and nowhere else: a link
// that leads out of it is refused, and said as a failed save. What a copy
// killed while saving left there is removed when the next one starts, but
// never what another copy may still be writing.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "hall/HallStore.h"
#include "platform/IniFile.h"
#include "platform/KeptFile.h"
#include "platform/SaveFailures.h"
#include "tests/NamedCases.h"
#include "tests/TempFolder.h"

namespace {

using game::GameRecord;
using game::HallStore;
using testing_support::CaseName;
using testing_support::FolderNames;
using testing_support::PrintTo;
using testing_support::ReadBytes;
using testing_support::TempFolder;
using testing_support::WriteBytes;
namespace fs = std::filesystem;

GameRecord Finished(int32_t type, int32_t score) {
  GameRecord r;
  r.gameType = type;
  r.multiplier = 1;
  r.randomState = 7;
  r.rawScore = score;
  r.shownScore = score;
  r.wormLength = 40;
  r.frames = 100;
  r.date = "2026-12-16 07:42";
  r.name = "player";
  return r;
}

// Says the failed saves into a list while it lives.
class ToldFailures {
 public:
  ToldFailures() {
    platform::TellSaveFailuresTo([this](const std::string& text) { told.push_back(text); });
  }
  ~ToldFailures() { platform::TellSaveFailuresTo(nullptr); }
  ToldFailures(const ToldFailures&) = delete;
  ToldFailures& operator=(const ToldFailures&) = delete;
  std::vector<std::string> told;
};

struct LinkOut {
  const char* name;
  const char* link;  // in the settings folder, in place of what the game writes
  bool toFolder;     // the link leads to a folder, else to a file
  std::function<void(const std::string& settings)> save;
  size_t losses = 1;  // what the save loses, each said
};

void KeepAGame(const std::string& settings) {
  HallStore(settings).Keep(Finished(game::kSurvival, 30));
}

class LinkOutOfTheFolder : public ::testing::TestWithParam<LinkOut> {};

TEST_P(LinkOutOfTheFolder, IsNotFollowedAndTheFailureIsSaid) {
  TempFolder settings;
  TempFolder elsewhere;
  const LinkOut& c = GetParam();
  fs::create_directories(settings.Path() / game::kReplayFolderName);
  // A hall the game reads, so that hall.ini is to be changed, not set aside.
  const std::string hall = game::HallText(game::Hall{});
  const std::string target = c.toFolder ? elsewhere.File("theirs") : elsewhere.File("theirs.txt");
  if (c.toFolder)
    fs::create_directory(target);
  else
    WriteBytes(target, hall);
  const fs::path link = settings.Path() / c.link;
  fs::remove_all(link);
  fs::create_symlink(target, link);
  const auto before = FolderNames(elsewhere.Path());

  ToldFailures failures;
  c.save(settings.Path().string());

  EXPECT_EQ(FolderNames(elsewhere.Path()), before) << "no lock or new file beside it";
  if (c.toFolder)
    EXPECT_TRUE(fs::is_empty(target));
  else
    EXPECT_EQ(ReadBytes(target), hall);
  EXPECT_TRUE(fs::is_symlink(link)) << "the player's link stays";
  ASSERT_EQ(failures.told.size(), c.losses);
  for (const std::string& told : failures.told) {
    EXPECT_NE(told.find(settings.Path().string()), std::string::npos);
    EXPECT_NE(told.find("a link there leads out of the folder"), std::string::npos) << told;
  }
}

INSTANTIATE_TEST_SUITE_P(InPlaceOf, LinkOutOfTheFolder,
                         ::testing::Values(LinkOut{"TheScores", "scores.ini", false,
                                                   [](const std::string& settings) {
                                                     platform::WritePrivateProfileString(
                                                         "GEN", "DIF", "1",
                                                         settings + "/scores.ini");
                                                   }},
                                           LinkOut{"TheHall", "hall.ini", false, KeepAGame},
                                           LinkOut{"TheLastGame", "replays/last.txt", false,
                                                   KeepAGame},
                                           LinkOut{"TheReplayFolder", "replays", true, KeepAGame,
                                                   2}),  // the last game and its place
                         CaseName());

// A leftover and whether the start removes it, all of them in one folder.
struct Leftover {
  const char* name;
  std::string file;  // in the settings folder
  bool removed;
};

// The id of a process that has ended: a child that was waited for.
const std::string& Gone() {
  static const std::string pid = [] {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return std::to_string(child);
  }();
  return pid;
}

// The test's runner, which runs as long as the test does.
std::string Running() {
  return std::to_string(::getppid());
}

std::string ThisCopy() {
  return std::to_string(::getpid());
}

class LeftoversAtStart : public ::testing::Test {
 protected:
  // A hall naming replays/type5-1.txt, a hall set aside naming type5-2.txt,
  // and every kind of leftover beside them.
  void SetUp() override {
    ASSERT_EQ(store.Keep(Finished(game::kSurvival, 30)), "");
    std::string problem;
    ASSERT_EQ(store.Load(problem)[game::kSurvival].front().replay, "type5-1.txt");
    WriteBytes(store.HallFile() + ".damaged-3", "[5.1]\nname=x\nreplay = type5-2.txt\n");
    for (const Leftover& c : Cases()) WriteBytes(folder.File(c.file), "left");
  }

  static std::vector<Leftover> Cases() {
    return {
        {"NewScoresOfAGoneCopy", "scores.ini.new-" + Gone() + "-0", true},
        {"NewHallOfAGoneCopy", "hall.ini.new-" + Gone() + "-12", true},
        {"NewReplayOfAGoneCopy", "replays/type5-4.txt.new-" + Gone() + "-1", true},
        {"NewLastGameOfAGoneCopy", "replays/last.txt.new-" + Gone() + "-2", true},
        {"ReplayNoEntryNames", "replays/type5-3.txt", true},
        {"NewScoresOfARunningCopy", "scores.ini.new-" + Running() + "-0", false},
        {"NewReplayOfARunningCopy", "replays/type5-4.txt.new-" + Running() + "-0", false},
        {"NewHallOfThisCopy", "hall.ini.new-" + ThisCopy() + "-0", false},
        {"NewFileOfAnotherProgram", "notes.ini.new-" + Gone() + "-0", false},
        {"NotANewFile", "scores.ini.new-" + Gone(), false},
        {"ReplayASetAsideHallNames", "replays/type5-2.txt", false},
        {"ReplaySetAside", "replays/type5-5.txt.damaged", false},
        {"AFileNotAReplay", "replays/notes.md", false},
        {"AnotherLastGame", "replays/last.old.txt", false},
        {"APlayersOwnReplay", "replays/best-run.txt", false},
        {"NotAHallReplayName", "replays/type5-x.txt", false},
    };
  }

  std::vector<std::string> Remaining() const {
    std::vector<std::string> left;
    for (const Leftover& c : Cases())
      if (fs::exists(folder.File(c.file))) left.push_back(c.name);
    return left;
  }

  TempFolder folder;
  const HallStore store{folder.Path().string()};
};

TEST_F(LeftoversAtStart, OnlyThoseOfGoneCopiesAndUnnamedReplaysGo) {
  EXPECT_TRUE(store.RemoveLeftovers());
  std::vector<std::string> kept;
  for (const Leftover& c : Cases())
    if (!c.removed) kept.push_back(c.name);
  EXPECT_EQ(Remaining(), kept);
  // What the hall names, and the last game, stay.
  EXPECT_EQ(ReadBytes(store.ReplayPath("type5-1.txt")).substr(0, 16), "Vortlebee replay");
  EXPECT_TRUE(fs::exists(store.ReplayPath(game::kLastReplayName)));
  EXPECT_TRUE(fs::exists(store.HallFile()));
}

TEST_F(LeftoversAtStart, NothingGoesWhileAnotherCopyHoldsTheHall) {
  std::optional<bool> done;
  // The lock held by a change of the hall, as by another copy keeping a game.
  platform::ChangeKeptFileOnce(store.HallFile(),
                               [&](const std::string&) -> std::optional<std::string> {
                                 done = store.RemoveLeftovers();
                                 return std::nullopt;
                               });
  EXPECT_EQ(done, false);
  EXPECT_EQ(Remaining().size(), Cases().size());
}

TEST_F(LeftoversAtStart, AHallThatDoesNotReadKeepsEveryReplay) {
  WriteBytes(store.HallFile(), "this is my diary\n");
  EXPECT_TRUE(store.RemoveLeftovers());
  EXPECT_TRUE(fs::exists(folder.File("replays/type5-3.txt")));
  EXPECT_TRUE(fs::exists(store.ReplayPath("type5-1.txt")));
  EXPECT_FALSE(fs::exists(folder.File("scores.ini.new-" + Gone() + "-0")));
}

}  // namespace
