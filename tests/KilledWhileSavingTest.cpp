// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The real driver killed with SIGKILL at random moments of a game that starts
// (writing the choices) and ends with a new high score (writing the score),
// many times over. Whenever it dies, scores.ini must be whole: exactly the
// old file, the file after Start, or the file after the new high score;
// never a mix, never a torn file, and never without what else it held.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "menu/Storage.h"
#include "platform/Random.h"
#include "platform/doubles/Doubles.h"
#include "tests/TempFolder.h"

extern char** environ;

namespace {

using testing_support::ReadBytes;
using testing_support::TempFolder;
using testing_support::WriteBytes;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kKills = 240;

// The player's old file: other people's lines, the last choices, and a
// Survival best of 3 that the game below beats.
std::string OldFile(const std::string& file) {
  WriteBytes(file,
             "; kept by hand\n[Other]\nName=Someone\n\n[GEN]\nDIF=0\nGAMETYPE=2\nSPEED=0\n"
             "SIZE=2\nCONTROL=0\nSOUND=0\n");
  platform::doubles::VirtualClock clock;
  platform::Random random(clock, 11);
  game::SaveScore("3", "5", "5L", file, random);
  std::string bytes = ReadBytes(file);
  return bytes + "\n[Tail]\nX=1\n";
}

// Survival at Very Fast on the small arena, straight up into the wall.
std::vector<std::string> Arguments(const std::string& folder, const char* frames) {
  return {std::string(VORTLEBEE_BIN_DIR) + "/vortlebee-sim",
          "--type",
          "5",
          "--speed",
          "3",
          "--size",
          "0",
          "--control",
          "2",
          "--every",
          "0",
          "--frames",
          frames,
          "--folder",
          folder};
}

pid_t Spawn(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

// Runs to the end; false unless it exited with 0.
bool RunWhole(const std::vector<std::string>& args) {
  const pid_t pid = Spawn(args);
  int status = 0;
  return pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) &&
         WEXITSTATUS(status) == 0;
}

bool Alive(pid_t pid) {
  int status = 0;
  return waitpid(pid, &status, WNOHANG) == 0;
}

// Waits until the game has begun writing its `nth` new file beside
// scores.ini (or has ended).
void AwaitWrite(int watch, pid_t pid, int nth) {
  int seen = 0;
  alignas(inotify_event) char buffer[4096];
  while (seen < nth) {
    pollfd p{watch, POLLIN, 0};
    if (poll(&p, 1, 5) <= 0) {
      int status = 0;
      if (waitpid(pid, &status, WNOHANG) != 0) return;
      continue;
    }
    const ssize_t got = read(watch, buffer, sizeof buffer);
    for (char* at = buffer; got > 0 && at < buffer + got;) {
      const auto* event = reinterpret_cast<const inotify_event*>(at);
      if (event->len > 0 && std::string(event->name).rfind("scores.ini.new-", 0) == 0) ++seen;
      at += sizeof(inotify_event) + event->len;
    }
  }
}

TEST(KilledWhileSaving, FileIsAlwaysOldOrNewAndWhole) {
  TempFolder folder;
  const std::string file = folder.File("scores.ini");
  const std::string old = OldFile(file);

  // The two files a run writes, each in one piece: after Start (a run cut
  // before its first frame) and after the new high score.
  WriteBytes(file, old);
  ASSERT_TRUE(RunWhole(Arguments(folder.Path().string(), "0")));
  const std::string afterStart = ReadBytes(file);
  // The shortest of a few whole runs: a kill timed within it finds the game
  // still running even when the machine is busy with other tests.
  auto runTime = Clock::duration::max();
  for (int run = 0; run < 3; ++run) {
    WriteBytes(file, old);
    const auto started = Clock::now();
    ASSERT_TRUE(RunWhole(Arguments(folder.Path().string(), "1000")));
    runTime = std::min(runTime, Clock::now() - started);
  }
  const std::string afterScore = ReadBytes(file);
  ASSERT_NE(afterStart, old);
  ASSERT_NE(afterScore, afterStart);
  ASSERT_NE(game::LoadScore(file, "5", "5L"), "3") << "the game must set a new best";

  const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  ASSERT_GE(watch, 0);
  ASSERT_GE(inotify_add_watch(watch, folder.Path().c_str(), IN_CREATE), 0);

  std::mt19937 rng(20261215);
  int killed = 0;
  int midWrite = 0;  // kills that left a half-made new file behind
  int seenOld = 0;
  int seenStart = 0;
  int seenScore = 0;
  // A run may end before its kill when the machine has just got less busy
  // than when the runs were timed: the rounds go on until kKills kills.
  int round = 0;
  for (; killed < kKills && round < 3 * kKills; ++round) {
    for (const auto& entry : fs::directory_iterator(folder.Path())) fs::remove(entry.path());
    WriteBytes(file, old);
    const pid_t pid = Spawn(Arguments(folder.Path().string(), "1000"));
    ASSERT_GT(pid, 0);
    if (round % 2 == 0) {
      // Any moment of the run, start-up and game included.
      std::uniform_int_distribution<int64_t> at(
          0, std::chrono::duration_cast<std::chrono::microseconds>(runTime).count());
      std::this_thread::sleep_for(std::chrono::microseconds(at(rng)));
    } else {
      // Right into a write: the choices at Start or the score at the end.
      AwaitWrite(watch, pid, 1 + round / 2 % 2);
      std::this_thread::sleep_for(std::chrono::microseconds(rng() % 4 == 0 ? 0 : rng() % 2000));
    }
    if (Alive(pid)) {
      kill(pid, SIGKILL);
      ++killed;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // Drain what the watch saw of this round.
    alignas(inotify_event) char buffer[4096];
    while (read(watch, buffer, sizeof buffer) > 0) {
    }

    const std::string now = ReadBytes(file);
    SCOPED_TRACE("round " + std::to_string(round));
    ASSERT_TRUE(now == old || now == afterStart || now == afterScore) << now;
    seenOld += now == old;
    seenStart += now == afterStart;
    seenScore += now == afterScore;
    midWrite += testing_support::FolderNames(folder.Path()).size() > 1;
  }
  close(watch);
  std::printf(
      "[ killed %d of %d runs: %d mid-write; the file was old %d, after Start %d, "
      "after the high score %d times ]\n",
      killed, round, midWrite, seenOld, seenStart, seenScore);
  EXPECT_EQ(killed, kKills);
  EXPECT_GT(midWrite, 0) << "no kill came while a new file was being written";
}

}  // namespace
