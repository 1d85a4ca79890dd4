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
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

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

TEST(TwoCopies, SavingAtOnceNeitherUndoesTheOthersKeys) {
  TempFolder folder;
  const std::string file = folder.FileHolding("scores.ini", "[GEN]\nDIF=2\n");
  QObject owner;
  QProcess* a = StartCopy("SavesItsKeys", folder.Path().string(), "A", &owner);
  QProcess* b = StartCopy("SavesItsKeys", folder.Path().string(), "B", &owner);
  ASSERT_TRUE(a->waitForStarted(10000));
  ASSERT_TRUE(b->waitForStarted(10000));
  WriteBytes(folder.File("go"), "");
  const auto started = Clock::now();
  ASSERT_TRUE(a->waitForFinished(60000));
  ASSERT_TRUE(b->waitForFinished(60000));
  const double seconds = std::chrono::duration<double>(Clock::now() - started).count();
  const std::string outA = a->readAllStandardOutput().toStdString();
  const std::string outB = b->readAllStandardOutput().toStdString();
  ASSERT_EQ(a->exitCode(), 0) << outA;
  ASSERT_EQ(b->exitCode(), 0) << outB;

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
  const auto moved = [](const std::string& out) {
    const auto at = out.find("moved ");
    return at == std::string::npos ? 0 : std::stoi(out.substr(at + 6));
  };
  EXPECT_GT(moved(outA), 10) << outA;
  EXPECT_GT(moved(outB), 10) << outB;
  std::printf("[ %d saves by each copy in %.1f s; each saw the other move on %d and %d times ]\n",
              kSaves, seconds, moved(outA), moved(outB));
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
