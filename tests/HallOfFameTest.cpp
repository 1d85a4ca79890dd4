// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The hall of fame and its files: places by the score shown, the earlier
// game higher on a tie, ten places a game type with the replays of those that
// fall out removed, renames, and files that are not ours set aside once.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "hall/HallStore.h"
#include "hall/ReplayFile.h"
#include "tests/NamedCases.h"
#include "tests/TempFolder.h"

namespace {

using game::GameRecord;
using game::Hall;
using game::HallEntry;
using game::HallStore;
using testing_support::FolderNames;
using testing_support::ReadBytes;
using testing_support::TempFolder;
using testing_support::WriteBytes;
namespace fs = std::filesystem;

GameRecord Finished(int32_t type, int32_t score, const std::string& name) {
  GameRecord r;
  r.gameType = type;
  r.speed = 1;
  r.arenaSize = 1;
  r.difficulty = 2;
  r.controlStyle = 1;
  r.multiplier = 2;
  r.randomState = 42;
  r.events = {{game::RecordedEvent::Reseed, 0, 100000},
              {game::RecordedEvent::Down, 12, 37},
              {game::RecordedEvent::Up, 20, 37}};
  r.rawScore = score / 2;
  r.shownScore = score;
  r.wormLength = 40 + score;
  r.frames = 300;
  r.date = "2026-12-16 07:42";
  r.name = name;
  return r;
}

std::vector<std::string> Names(const std::vector<HallEntry>& entries) {
  std::vector<std::string> names;
  for (const HallEntry& e : entries) names.push_back(e.name);
  return names;
}

Hall LoadClean(const HallStore& store) {
  std::string problem;
  Hall hall = store.Load(problem);
  EXPECT_EQ(problem, "");
  return hall;
}

TEST(HallOfFame, BestFirstAndTheEarlierGameStaysHigherOnATie) {
  TempFolder folder;
  const HallStore store(folder.Path().string());
  for (const auto& [score, name] : std::vector<std::pair<int, std::string>>{
           {50, "first fifty"}, {30, "thirty"}, {50, "second fifty"}, {40, "forty"}})
    EXPECT_EQ(store.Keep(Finished(game::kSurvival, score, name)), "");
  const Hall hall = LoadClean(store);
  EXPECT_EQ(Names(hall[game::kSurvival]),
            (std::vector<std::string>{"first fifty", "second fifty", "forty", "thirty"}));
  EXPECT_TRUE(hall[game::kStandard].empty());
  // Each entry's replay is the game it names, and the last game is kept too.
  for (const HallEntry& e : hall[game::kSurvival]) {
    const auto read = game::ReadReplay(ReadBytes(store.ReplayPath(e.replay)));
    ASSERT_TRUE(read.record) << read.error;
    EXPECT_EQ(read.record->name, e.name);
    EXPECT_EQ(read.record->shownScore, e.score);
  }
  const auto last = game::ReadReplay(ReadBytes(store.ReplayPath(game::kLastReplayName)));
  ASSERT_TRUE(last.record);
  EXPECT_EQ(last.record->name, "forty");
}

TEST(HallOfFame, TheEleventhGamePushesTheLowestOutWithItsReplay) {
  TempFolder folder;
  const HallStore store(folder.Path().string());
  for (int n = 1; n <= 10; ++n)
    ASSERT_EQ(store.Keep(Finished(game::kEndless, n * 10, "game " + std::to_string(n))), "");
  const std::string lowestReplay = LoadClean(store)[game::kEndless].back().replay;
  ASSERT_TRUE(fs::exists(store.ReplayPath(lowestReplay)));
  ASSERT_EQ(FolderNames(store.ReplayFolder()).size(), 11u) << "ten replays and the last game";

  // Lower than all ten: kept only as the last game.
  EXPECT_EQ(store.Keep(Finished(game::kEndless, 5, "too low")), "");
  EXPECT_EQ(LoadClean(store)[game::kEndless].size(), 10u);
  EXPECT_EQ(FolderNames(store.ReplayFolder()).size(), 11u);

  EXPECT_EQ(store.Keep(Finished(game::kEndless, 55, "eleventh")), "");
  const Hall hall = LoadClean(store);
  ASSERT_EQ(hall[game::kEndless].size(), 10u);
  EXPECT_EQ(hall[game::kEndless][5].name, "eleventh");
  EXPECT_EQ(hall[game::kEndless].back().name, "game 2");
  EXPECT_FALSE(fs::exists(store.ReplayPath(lowestReplay)));
  EXPECT_EQ(FolderNames(store.ReplayFolder()).size(), 11u);
}

TEST(HallOfFame, ARenameKeepsTheNameOnOneLine) {
  TempFolder folder;
  const HallStore store(folder.Path().string());
  ASSERT_EQ(store.Keep(Finished(game::kDaggarDrop, 70, "old name")), "");
  EXPECT_EQ(store.Rename(game::kDaggarDrop, 0, "  New\nname\r[9.1]  "), "");
  EXPECT_EQ(LoadClean(store)[game::kDaggarDrop].front().name, "New name [9.1]");
  EXPECT_NE(store.Rename(game::kDaggarDrop, 1, "nobody"), "");
}

// One entry of hall.ini, as the game writes it.
std::string Entry(int type, int place, int score, const std::string& replay) {
  return "[" + std::to_string(type) + "." + std::to_string(place) + "]\nname=n" +
         std::to_string(place) + "\nscore=" + std::to_string(score) +
         "\nlevel=1\nlength=10\ndate=d\nspeed=1\nsize=1\ndifficulty=1\ncontrol=1\n"
         "multiplier=1\nreplay=" +
         replay + "\n";
}

std::string ManyCommentLines() {
  std::string text;
  for (int n = 0; n < 50000; ++n) text += "; line " + std::to_string(n) + " of my notes\n";
  return text;
}

struct DamagedHall {
  const char* label;
  std::string bytes;
};

class DamagedHallFile : public ::testing::TestWithParam<DamagedHall> {};

TEST_P(DamagedHallFile, IsSetAsideOnceAndANewOneBegun) {
  TempFolder folder;
  const HallStore store(folder.Path().string());
  const std::string& bytes = GetParam().bytes;
  WriteBytes(store.HallFile(), bytes);
  const std::string problem = store.Keep(Finished(game::kStandard, 20, "after"));
  EXPECT_NE(problem.find("set aside as " + store.HallFile() + ".damaged"), std::string::npos)
      << problem;
  EXPECT_EQ(ReadBytes(store.HallFile() + ".damaged"), bytes);
  EXPECT_EQ(store.Keep(Finished(game::kStandard, 10, "later")), "") << "said once";
  EXPECT_EQ(Names(LoadClean(store)[game::kStandard]), (std::vector<std::string>{"after", "later"}));
}

INSTANTIATE_TEST_SUITE_P(
    NotOurs, DamagedHallFile,
    ::testing::Values(
        DamagedHall{"Foreign", "[GEN]\nDIF=1\n"},
        DamagedHall{"PlaceGap",
                    "[0.2]\nname=a\nscore=1\nlevel=1\nlength=1\ndate=d\nspeed=1\n"
                    "size=1\ndifficulty=1\ncontrol=1\nmultiplier=1\nreplay=a.txt\n"},
        DamagedHall{"ReplayOutsideTheFolder",
                    "[0.1]\nname=a\nscore=1\nlevel=1\nlength=1\ndate=d\nspeed=1\n"
                    "size=1\ndifficulty=1\ncontrol=1\nmultiplier=1\nreplay=../../x.txt\n"},
        DamagedHall{"ScoreNotANumber",
                    "[0.1]\nname=a\nscore=lots\nlevel=1\nlength=1\ndate=d\nspeed=1\n"
                    "size=1\ndifficulty=1\ncontrol=1\nmultiplier=1\nreplay=a.txt\n"},
        DamagedHall{"NulByte", std::string("[0.1]\nname=a\0b\n", 15)},
        // Text with no entry at all is another file under our name.
        DamagedHall{"Diary", "this is my diary\nline two\n"},
        DamagedHall{"OnlyAComment", "; only a comment"}, DamagedHall{"HalfAHeader", "[5.1"},
        DamagedHall{"ManyCommentLines", ManyCommentLines()}, DamagedHall{"BlankLines", "\n\n"},
        // The second would be put over the first and lost.
        DamagedHall{"RepeatedPlace", Entry(5, 1, 30, "a.txt") + Entry(5, 1, 20, "b.txt")},
        DamagedHall{"RepeatedKey", Entry(5, 1, 30, "a.txt") + "score=40\n"}),
    [](const auto& info) { return std::string(info.param.label); });

// Text the game reads as a hall with nothing lost: it is not set aside.
class ReadableHallFile : public ::testing::TestWithParam<DamagedHall> {};

TEST_P(ReadableHallFile, IsKeptAndTheGameGoesIn) {
  TempFolder folder;
  const HallStore store(folder.Path().string());
  WriteBytes(store.HallFile(), GetParam().bytes);
  EXPECT_EQ(store.Keep(Finished(game::kSurvival, 10, "after")), "");
  EXPECT_FALSE(fs::exists(store.HallFile() + ".damaged"));
  EXPECT_EQ(Names(LoadClean(store)[game::kSurvival]).back(), "after");
}

INSTANTIATE_TEST_SUITE_P(
    Ours, ReadableHallFile,
    ::testing::Values(DamagedHall{"Empty", ""},
                      DamagedHall{"TheGamesOwnEmptyHall", game::HallText(Hall{})},
                      DamagedHall{"AnEntryWithAKeyOfAnotherVersion",
                                  Entry(5, 1, 30, "a.txt") + "colour=green\n"},
                      DamagedHall{"ARepeatedPlaceAddingOnlyNewKeys",
                                  Entry(5, 1, 30, "a.txt") + "[5.1]\ncolour=green\n"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(HallOfFame, AReplayInTheFolderThatIsNotOneIsSetAside) {
  TempFolder folder;
  const HallStore store(folder.Path().string());
  fs::create_directories(store.ReplayFolder());
  const std::string file = store.ReplayPath("type0-1.txt");
  WriteBytes(file, "Vortlebee replay\nrules 1\n");
  std::string problem;
  EXPECT_FALSE(store.ReadReplayFile(file, problem));
  EXPECT_NE(problem.find("set aside"), std::string::npos) << problem;
  EXPECT_FALSE(fs::exists(file));
  EXPECT_EQ(ReadBytes(file + ".damaged"), "Vortlebee replay\nrules 1\n");

  // One from elsewhere is only refused: the player's own files stay where they are.
  TempFolder elsewhere;
  const std::string theirs = elsewhere.File("notes.txt");
  WriteBytes(theirs, "shopping list");
  EXPECT_FALSE(store.ReadReplayFile(theirs, problem));
  EXPECT_NE(problem.find("cannot be played"), std::string::npos) << problem;
  EXPECT_EQ(ReadBytes(theirs), "shopping list");
}

// However many were set aside before, the next takes a name of its own.
TEST(HallOfFame, NoSetAsideFileIsEverPutOver) {
  TempFolder folder;
  const HallStore store(folder.Path().string());
  fs::create_directories(store.ReplayFolder());
  const std::string file = store.ReplayPath("bad.txt");
  WriteBytes(file + ".damaged", "set aside 1");
  for (int n = 2; n <= 1000; ++n)
    WriteBytes(file + ".damaged-" + std::to_string(n), "set aside " + std::to_string(n));
  WriteBytes(file, "not a replay");
  std::string problem;
  EXPECT_FALSE(store.ReadReplayFile(file, problem));
  EXPECT_NE(problem.find("set aside as " + file + ".damaged-1001"), std::string::npos) << problem;
  EXPECT_EQ(ReadBytes(file + ".damaged-1001"), "not a replay");
  EXPECT_EQ(ReadBytes(file + ".damaged"), "set aside 1");
  for (int n = 2; n <= 1000; ++n)
    ASSERT_EQ(ReadBytes(file + ".damaged-" + std::to_string(n)), "set aside " + std::to_string(n));
}

struct SharedReplay {
  const char* name;
  int otherType;  // the game type of the entry that names the replay too
};

class ReplayNamedTwice : public ::testing::TestWithParam<SharedReplay> {};

// The entry that falls out takes its replay with it only when no entry left
// names it too.
TEST_P(ReplayNamedTwice, StaysWhileAnEntryNamesIt) {
  TempFolder folder;
  const HallStore store(folder.Path().string());
  const int type = game::kEndless;
  const int other = GetParam().otherType;
  // The lowest place names it in every case, and one other entry at least.
  std::string hall = other != type ? Entry(other, 1, 500, "shared.txt") : "";
  for (int place = 1; place <= 10; ++place) {
    const bool shared = other == type || place == 10;
    hall += Entry(type, place, 110 - place * 10,
                  shared ? "shared.txt" : "own" + std::to_string(place) + ".txt");
  }
  WriteBytes(store.HallFile(), hall);
  fs::create_directories(store.ReplayFolder());
  WriteBytes(store.ReplayPath("shared.txt"), "kept");
  ASSERT_EQ(LoadClean(store)[type].back().replay, "shared.txt");

  EXPECT_EQ(store.Keep(Finished(type, 55, "new")), "");
  ASSERT_EQ(Names(LoadClean(store)[type])[5], "new");
  EXPECT_EQ(ReadBytes(store.ReplayPath("shared.txt")), "kept");
}

INSTANTIATE_TEST_SUITE_P(ByAnotherEntry, ReplayNamedTwice,
                         ::testing::Values(SharedReplay{"OfTheSameType", game::kEndless},
                                           SharedReplay{"OfAnEarlierType", game::kStandard},
                                           SharedReplay{"OfALaterType", game::kSurvival}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(HallOfFame, ReplayNamesNeverLeaveTheFolder) {
  for (const char* good : {"type0-1.txt", "last.txt", "A_b-9.txt"})
    EXPECT_TRUE(game::IsReplayName(good)) << good;
  for (const char* bad : {"../x.txt", "/etc/x.txt", "a/b.txt", ".txt", ".hidden.txt", "x.ini", "",
                          "a\\b.txt", "a b.txt"})
    EXPECT_FALSE(game::IsReplayName(bad)) << bad;
}

// A game that ends before it scores (the worm straight into a wall) is kept
// as the last game only: a hall of zeros is no hall of fame.
struct ScoreCase {
  const char* name;
  int32_t score;
  bool entersTheHall;
};
using testing_support::PrintTo;

class GameOfScore : public ::testing::TestWithParam<ScoreCase> {};

TEST_P(GameOfScore, EntersTheHallOnlyWhenItScored) {
  const ScoreCase& c = GetParam();
  TempFolder folder;
  const HallStore store(folder.Path().string());
  EXPECT_EQ(store.Keep(Finished(game::kSurvival, c.score, "player")), "");
  const auto last = game::ReadReplay(ReadBytes(store.ReplayPath(game::kLastReplayName)));
  ASSERT_TRUE(last.record) << last.error;
  EXPECT_EQ(last.record->shownScore, c.score);
  EXPECT_EQ(LoadClean(store)[game::kSurvival].size(), c.entersTheHall ? 1u : 0u);
  EXPECT_EQ(FolderNames(store.ReplayFolder()).size(), c.entersTheHall ? 2u : 1u);
  EXPECT_EQ(game::PlaceFor({}, c.score).has_value(), c.entersTheHall);
}

INSTANTIATE_TEST_SUITE_P(Scores, GameOfScore,
                         ::testing::Values(ScoreCase{"Zero", 0, false}, ScoreCase{"One", 1, true}),
                         testing_support::CaseName{});

// A zero never pushes an entry out of a full hall, nor takes a place below
// other zeros kept by an earlier version.
TEST(HallOfFame, AZeroFindsNoPlaceBesideOldZeros) {
  TempFolder folder;
  const HallStore store(folder.Path().string());
  WriteBytes(store.HallFile(), Entry(5, 1, 30, "a.txt") + Entry(5, 2, 0, "b.txt"));
  const std::string before = ReadBytes(store.HallFile());
  EXPECT_EQ(store.Keep(Finished(game::kSurvival, 0, "zero")), "");
  EXPECT_EQ(ReadBytes(store.HallFile()), before);
}

// A name that would be kept as nothing is refused with a word, and the entry
// keeps its own.
class BlankName : public ::testing::TestWithParam<const char*> {};

TEST_P(BlankName, IsRefusedAndTheEntryKeepsItsName) {
  TempFolder folder;
  const HallStore store(folder.Path().string());
  ASSERT_EQ(store.Keep(Finished(game::kEndless, 70, "kept name")), "");
  const std::string before = ReadBytes(store.HallFile());
  EXPECT_EQ(store.Rename(game::kEndless, 0, GetParam()), game::kEmptyNameProblem);
  EXPECT_EQ(ReadBytes(store.HallFile()), before);
  EXPECT_EQ(LoadClean(store)[game::kEndless].front().name, "kept name");
}

INSTANTIATE_TEST_SUITE_P(Names, BlankName,
                         ::testing::Values("", " ", "   \t ", "\r\n", "\x01\x7f"));

// The name Export proposes: the game type, the score and the date, with
// nothing a file name can't hold, and the extension Open lists.
struct ExportCase {
  const char* name;
  int32_t type;
  int32_t score;
  const char* date;
  const char* proposed;
};

class ExportNameOf : public ::testing::TestWithParam<ExportCase> {};

TEST_P(ExportNameOf, TellsTheGameAndIsSafe) {
  const ExportCase& c = GetParam();
  HallEntry entry;
  entry.score = c.score;
  entry.date = c.date;
  const std::string name = game::ExportName(c.type, entry);
  EXPECT_EQ(name, c.proposed);
  EXPECT_EQ(game::WithReplayExtension(name), name);
}

INSTANTIATE_TEST_SUITE_P(
    Entries, ExportNameOf,
    ::testing::Values(ExportCase{"Survival", game::kSurvival, 12345, "2026-12-16 07:42",
                                 "Survival-12345-2026-12-16-07-42.vortlebee"},
                      ExportCase{"SpacesInTheType", game::kDietOfWorms, 80, "2026-01-02 23:59",
                                 "The-Diet-of-Worms-80-2026-01-02-23-59.vortlebee"},
                      // A date edited by hand: slashes, dots and a name's letters.
                      ExportCase{"ADateWithSlashes", game::kStandard, 5, "../16/12/2026 ~ é",
                                 "Standard-5-16-12-2026.vortlebee"},
                      ExportCase{"NoDate", game::kEndless, 7, "", "Endless-7.vortlebee"}),
    testing_support::CaseName{});

// The extension is added only where the player typed none.
struct TypedCase {
  const char* name;
  const char* typed;
  const char* written;
};

class TypedExportFile : public ::testing::TestWithParam<TypedCase> {};

TEST_P(TypedExportFile, GetsTheExtensionWhenItHasNone) {
  EXPECT_EQ(game::WithReplayExtension(GetParam().typed), GetParam().written);
}

INSTANTIATE_TEST_SUITE_P(
    Files, TypedExportFile,
    ::testing::Values(TypedCase{"Bare", "/home/ann/best", "/home/ann/best.vortlebee"},
                      TypedCase{"ADotInTheFolder", "/home/ann.b/best",
                                "/home/ann.b/best.vortlebee"},
                      TypedCase{"Own", "/home/ann/best.vortlebee", "/home/ann/best.vortlebee"},
                      TypedCase{"Text", "/home/ann/best.txt", "/home/ann/best.txt"}),
    testing_support::CaseName{});

}  // namespace
