// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Two copies of the game saving into one folder at once: every change of a
// kept file holds its lock from the read to the rename, so neither copy
// undoes the other's keys; a lock left by a copy that was killed is taken
// over, and one held by a live copy for too long makes the save fail, said
// as every failed save is.
//
// The other copies are this test program itself, started again to run one
// of the disabled tests below.

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QProcess>
#include <QTest>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "hall/HallStore.h"
#include "hall/ReplayFile.h"
#include "platform/IniFile.h"
#include "platform/KeptFile.h"
#include "platform/SaveFailures.h"
#include "tests/TempFolder.h"

namespace {

using testing_support::ReadBytes;
using testing_support::TempFolder;
using testing_support::WriteBytes;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kSaves = 250;
constexpr int kKeys = 7;

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

void WaitFor(const std::string& file) {
  while (!fs::exists(file)) std::this_thread::sleep_for(std::chrono::microseconds(200));
}

// One copy: from the moment "go" is there, kSaves saves of its own keys
// (the copy's letter and a number), each the next of a count, round the
// keys in turn. It reports how often it found the other copy's keys moved
// on between two of its own saves.
TEST(TwoCopiesChild, DISABLED_SavesItsKeys) {
  const std::string folder = Environment("VORTLEBEE_FOLDER");
  const std::string me = Environment("VORTLEBEE_COPY");
  const std::string other = me == "A" ? "B" : "A";
  ASSERT_FALSE(folder.empty());
  const std::string file = folder + "/scores.ini";
  WaitFor(folder + "/go");
  int otherMoved = 0;
  std::string otherSeen;
  for (int i = 0; i < kSaves; ++i) {
    ASSERT_TRUE(platform::WritePrivateProfileString("GEN", me + std::to_string(i % kKeys),
                                                    std::to_string(i), file));
    std::string now;
    for (int k = 0; k < kKeys; ++k)
      now += platform::GetPrivateProfileString("GEN", other + std::to_string(k), file) + ",";
    otherMoved += now != otherSeen;
    otherSeen = now;
  }
  std::printf("moved %d\n", otherMoved);
}

// A copy that is killed while it saves: it holds the lock, says so, and
// waits for its end. It calls itself as the game does, for Qt's lock notes
// the program's name.
TEST(TwoCopiesChild, DISABLED_HoldsTheLock) {
  QCoreApplication::setApplicationName("Vortlebee");
  const std::string folder = Environment("VORTLEBEE_FOLDER");
  ASSERT_FALSE(folder.empty());
  const std::string file = folder + "/scores.ini";
  platform::ChangeKeptFile(file, [&](const std::string&) {
    if (fs::exists(file + ".lock")) {
      WriteBytes(folder + "/holding", "");
      for (;;) ::pause();
    }
    return std::optional<std::string>("[GEN]\nDIF=0\n");
  });
}

// Games kept by one copy: kGames of them, round its own three game types (A
// the first three, B the last three), each scoring one more than the last
// and named after its copy and number.
constexpr int kGames = 60;
constexpr int kTypesEach = 3;

int FirstType(const std::string& copy) {
  return copy == "A" ? 0 : kTypesEach;
}

// The names the copy's game type `type` holds, best first, once the copy's
// first `kept` games are kept: its ten best.
std::vector<std::string> BestOf(const std::string& copy, int type, int kept) {
  std::vector<std::string> names;
  for (int n = kept - 1; n >= 0 && names.size() < game::kHallPlaces; --n)
    if (FirstType(copy) + n % kTypesEach == type) names.push_back(copy + std::to_string(n));
  return names;
}

std::vector<std::string> NamesIn(const std::vector<game::HallEntry>& entries) {
  std::vector<std::string> names;
  for (const game::HallEntry& e : entries) names.push_back(e.name);
  return names;
}

// One copy keeping its games from the moment "go" is there. After each it
// looks at its own game types, which only it changes: they must hold its ten
// best so far. It reports how often they did not (an entry lost to the other
// copy's save) and how often it found the other copy's entries moved on.
TEST(TwoCopiesChild, DISABLED_KeepsItsGames) {
  const std::string folder = Environment("VORTLEBEE_FOLDER");
  const std::string me = Environment("VORTLEBEE_COPY");
  const std::string other = me == "A" ? "B" : "A";
  ASSERT_FALSE(folder.empty());
  const game::HallStore store(folder);
  WaitFor(folder + "/go");
  int lost = 0;
  int otherMoved = 0;
  std::string otherSeen;
  for (int n = 0; n < kGames; ++n) {
    game::GameRecord game;
    game.gameType = FirstType(me) + n % kTypesEach;
    game.multiplier = 1;
    game.shownScore = game.rawScore = n + 1;
    game.name = me + std::to_string(n);
    ASSERT_EQ(store.Keep(game), "");
    std::string problem;
    const game::Hall hall = store.Load(problem);
    ASSERT_EQ(problem, "");
    std::string now;
    for (int t = 0; t < kTypesEach; ++t) {
      lost += NamesIn(hall[static_cast<std::size_t>(FirstType(me) + t)]) !=
              BestOf(me, FirstType(me) + t, n + 1);
      for (const std::string& name : NamesIn(hall[static_cast<std::size_t>(FirstType(other) + t)]))
        now += name + ",";
    }
    otherMoved += now != otherSeen;
    otherSeen = now;
  }
  std::printf("lost %d moved %d\n", lost, otherMoved);
}

QProcess* StartCopy(const std::string& test, const std::string& folder, const char* copy,
                    QObject* owner) {
  auto* process = new QProcess(owner);
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("VORTLEBEE_FOLDER", QString::fromStdString(folder));
  env.insert("VORTLEBEE_COPY", copy);
  process->setProcessEnvironment(env);
  process->start(QCoreApplication::applicationFilePath(),
                 {"--gtest_also_run_disabled_tests",
                  QString::fromStdString("--gtest_filter=TwoCopiesChild.DISABLED_" + test)});
  return process;
}

// What the two copies printed, and how long they took together.
struct Copies {
  std::string outA;
  std::string outB;
  double seconds = 0;
};

// Starts two copies of a child test on one folder, lets them go at once and
// waits for both to end well.
void RunTwoCopies(const std::string& test, const TempFolder& folder, Copies& run) {
  QObject owner;
  QProcess* a = StartCopy(test, folder.Path().string(), "A", &owner);
  QProcess* b = StartCopy(test, folder.Path().string(), "B", &owner);
  ASSERT_TRUE(a->waitForStarted(10000));
  ASSERT_TRUE(b->waitForStarted(10000));
  WriteBytes(folder.File("go"), "");
  const auto started = Clock::now();
  ASSERT_TRUE(a->waitForFinished(60000));
  ASSERT_TRUE(b->waitForFinished(60000));
  run.seconds = std::chrono::duration<double>(Clock::now() - started).count();
  run.outA = a->readAllStandardOutput().toStdString();
  run.outB = b->readAllStandardOutput().toStdString();
  ASSERT_EQ(a->exitCode(), 0) << run.outA;
  ASSERT_EQ(b->exitCode(), 0) << run.outB;
}

// The number a child printed after a word ("moved 12"), or -1.
int CountAfter(const std::string& out, const std::string& word) {
  const auto at = out.find(word + " ");
  return at == std::string::npos ? -1 : std::stoi(out.substr(at + word.size() + 1));
}

TEST(TwoCopies, SavingAtOnceNeitherUndoesTheOthersKeys) {
  TempFolder folder;
  const std::string file = folder.FileHolding("scores.ini", "[GEN]\nDIF=2\n");
  Copies run;
  ASSERT_NO_FATAL_FAILURE(RunTwoCopies("SavesItsKeys", folder, run));
  const auto& [outA, outB, seconds] = run;

  // Each key holds the last number its copy gave it.
  for (const char* copy : {"A", "B"}) {
    for (int k = 0; k < kKeys; ++k) {
      const int last = (kSaves - 1) - ((kSaves - 1 - k) % kKeys);
      EXPECT_EQ(platform::GetPrivateProfileString("GEN", copy + std::to_string(k), file),
                std::to_string(last))
          << copy << k;
    }
  }
  EXPECT_EQ(platform::GetPrivateProfileString("GEN", "DIF", file), "2");
  // The two really saved in turns, not one after the other.
  const auto moved = [](const std::string& out) { return CountAfter(out, "moved"); };
  EXPECT_GT(moved(outA), 10) << outA;
  EXPECT_GT(moved(outB), 10) << outB;
  std::printf("[ %d saves by each copy in %.1f s; each saw the other move on %d and %d times ]\n",
              kSaves, seconds, moved(outA), moved(outB));
}

// Two copies keeping games into one hall of fame at once: a game one copy
// keeps between the other's reading of hall.ini and its writing is not lost,
// and no replay is left without its entry or an entry without its replay.
TEST(TwoCopies, KeepingGamesAtOnceNeitherLosesTheOthersEntries) {
  TempFolder folder;
  Copies run;
  ASSERT_NO_FATAL_FAILURE(RunTwoCopies("KeepsItsGames", folder, run));
  const auto& [outA, outB, seconds] = run;
  EXPECT_EQ(CountAfter(outA, "lost"), 0) << outA;
  EXPECT_EQ(CountAfter(outB, "lost"), 0) << outB;

  const game::HallStore store(folder.Path().string());
  std::string problem;
  const game::Hall hall = store.Load(problem);
  EXPECT_EQ(problem, "");
  std::vector<std::string> replays{game::kLastReplayName};
  for (const char* copy : {"A", "B"}) {
    for (int t = 0; t < kTypesEach; ++t) {
      const auto& entries = hall[static_cast<std::size_t>(FirstType(copy) + t)];
      EXPECT_EQ(NamesIn(entries), BestOf(copy, FirstType(copy) + t, kGames)) << copy << t;
      for (const game::HallEntry& e : entries) {
        const auto read = game::ReadReplay(ReadBytes(store.ReplayPath(e.replay)));
        ASSERT_TRUE(read.record) << e.replay << ": " << read.error;
        EXPECT_EQ(read.record->name, e.name);
        replays.push_back(e.replay);
      }
    }
  }
  std::sort(replays.begin(), replays.end());
  EXPECT_EQ(testing_support::FolderNames(store.ReplayFolder()), replays)
      << "every replay is an entry's, and nothing else is left";
  // The two really kept their games in turns, not one after the other.
  EXPECT_GT(CountAfter(outA, "moved"), 2) << outA;
  EXPECT_GT(CountAfter(outB, "moved"), 2) << outB;
  std::printf(
      "[ %d games kept by each copy in %.1f s; each saw the other move on %d and %d times ]\n",
      kGames, seconds, CountAfter(outA, "moved"), CountAfter(outB, "moved"));
}

class HeldLock : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteBytes(file, kOld);
    holder = StartCopy("HoldsTheLock", folder.Path().string(), "A", &owner);
    ASSERT_TRUE(holder->waitForStarted(10000));
    ASSERT_TRUE(QTest::qWaitFor([this] { return fs::exists(folder.File("holding")); }, 10000))
        << holder->readAllStandardOutput().toStdString();
    platform::TellSaveFailuresTo([this](const std::string& text) { told.push_back(text); });
  }
  void TearDown() override {
    platform::TellSaveFailuresTo(nullptr);
    holder->kill();
    holder->waitForFinished(10000);
  }

  const std::string kOld = "[GEN]\nDIF=2\n";
  TempFolder folder;
  const std::string file = folder.File("scores.ini");
  QObject owner;
  QProcess* holder = nullptr;
  std::vector<std::string> told;
};

TEST_F(HeldLock, ALockOfAKilledCopyIsTakenOver) {
  ::kill(static_cast<pid_t>(holder->processId()), SIGKILL);
  ASSERT_TRUE(holder->waitForFinished(10000));
  ASSERT_TRUE(fs::exists(file + ".lock")) << "the killed copy left its lock";

  EXPECT_TRUE(platform::WritePrivateProfileString("GEN", "SOUND", "0", file));
  EXPECT_EQ(ReadBytes(file), "[GEN]\nDIF=2\nSOUND=0\n");
  EXPECT_FALSE(fs::exists(file + ".lock"));
  EXPECT_TRUE(told.empty());
}

TEST_F(HeldLock, ALiveCopysLockMakesTheSaveFailAfterASecond) {
  const auto started = Clock::now();
  EXPECT_FALSE(platform::WritePrivateProfileString("GEN", "SOUND", "0", file));
  const double waited = std::chrono::duration<double>(Clock::now() - started).count();
  EXPECT_GE(waited, 0.9);
  EXPECT_EQ(ReadBytes(file), kOld);
  EXPECT_EQ(told, std::vector<std::string>{"Vortlebee could not save your scores in " +
                                           folder.Path().string() +
                                           ": another copy of the game kept the file busy."});
}

}  // namespace
