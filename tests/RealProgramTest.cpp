// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The whole program as the player gets it: the real wiring of app/ with Qt's
// message boxes, and the program itself ended by the signals a desktop sends.

#include <gtest/gtest.h>
#include <signal.h>

#include <QApplication>
#include <QMessageBox>
#include <QProcess>
#include <QTest>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/GameApp.h"
#include "tests/BoxAnswerer.h"
#include "tests/NamedCases.h"
#include "tests/TempFolder.h"

namespace {

using game::OptionGroup;
using testing_support::BoxAnswerer;
using testing_support::ReadBytes;
using testing_support::TempFolder;
using testing_support::WriteBytes;

// The program on this machine, with its settings file in a folder of the test.
class RealProgram : public ::testing::Test {
 protected:
  RealProgram() { program.os.settingsFolder = folder.Path().string(); }
  void Open() {
    program.Open();
    ASSERT_TRUE(QTest::qWaitFor([this] { return program.menuWindow.isVisible(); }, 5000));
  }
  void Click(OptionGroup group, int index) {
    program.menuWindow.Group(group).button(index)->click();
  }
  // Very Fast and Tight: the worm runs straight up into the top wall,
  // eating the apple put in its way at the first frame, so that the game
  // scores and has its place in the hall of fame.
  void StartAGameIntoTheWall() {
    Open();
    Click(OptionGroup::Speed, 3);
    Click(OptionGroup::Control, 2);
    program.arena.onFrameShown = [this] {
      game::ArenaState& st = program.arena.State();
      if (program.arena.GameFrames() != 1 || !st.HasRing()) return;
      const game::Segment& head = st.Point(st.headIndex);
      st.appleX = head.x - st.appleW / 2.0;
      st.appleY = head.y - 40;
    };
    program.menuWindow.StartButton().click();
    ASSERT_TRUE(QTest::qWaitFor([this] { return program.arenaWindow.Widget().isVisible(); }, 5000));
  }
  // The menu back after the game, and the game's two boxes and a notice.
  void AwaitTheEndAndThreeBoxes() {
    QWidget& arena = program.arenaWindow.Widget();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !arena.isVisible() && program.menuWindow.isVisible(); }, 30000));
    program.arena.onFrameShown = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return boxes.seen.size() >= 3; }, 5000));
    QTest::qWait(100);
    ASSERT_EQ(boxes.seen.size(), 3u);
    EXPECT_EQ(boxes.seen[0].text.rfind("You lose!", 0), 0u) << boxes.seen[0].text;
  }

  TempFolder folder;
  app::GameApp program;
  BoxAnswerer boxes;
};

TEST_F(RealProgram, TheMenuComesBackWhenAGameEnds) {
  ASSERT_NO_FATAL_FAILURE(StartAGameIntoTheWall());
  QWidget& arena = program.arenaWindow.Widget();
  EXPECT_FALSE(program.menuWindow.isVisible());
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return !arena.isVisible() && program.menuWindow.isVisible(); }, 30000))
      << "the game did not end, or the menu did not come back";
  QTest::qWait(50);  // the menu's activation
  ASSERT_FALSE(boxes.seen.empty());
  EXPECT_EQ(boxes.seen[0].text.rfind("You lose!", 0), 0u) << boxes.seen[0].text;
  // Back at the menu: its choices again, the speed as the menu shows it.
  EXPECT_EQ(program.settings.speed, 3);
  EXPECT_EQ(program.settings.controlStyle, 2);
  EXPECT_FALSE(program.arena.State().running);
  EXPECT_EQ(program.menuWindow.MultiplierLabel().text(), "3");
}

// A message box given no title carries the program's; the about box has its
// own title and the information icon. Each has an OK button.
TEST_F(RealProgram, MessageBoxesCarryTheirTitlesAndIcons) {
  Open();
  program.menuWindow.AboutButton().click();
  // Easy, Slow and Large: too easy to start.
  Click(OptionGroup::Difficulty, 0);
  Click(OptionGroup::Speed, 0);
  Click(OptionGroup::Size, 2);
  program.menuWindow.StartButton().click();
  ASSERT_EQ(boxes.seen.size(), 2u);
  EXPECT_EQ(boxes.okButtons, 2);
  EXPECT_EQ(boxes.seen[0].title, "About");
  EXPECT_EQ(boxes.seen[0].icon, QMessageBox::Information);
  EXPECT_EQ(boxes.seen[0].text, game::AboutText());
  EXPECT_EQ(boxes.seen[1].title, "Vortlebee");
  EXPECT_EQ(boxes.seen[1].icon, QMessageBox::NoIcon);
  EXPECT_EQ(boxes.seen[1].text,
            "Settings too easy, please make the multiplier atleast equal to 1.");
  EXPECT_FALSE(program.arenaWindow.Widget().isVisible());
}

// The settings folder has gone: Start cannot save the choices. The player is
// told once, in a box of its own after the game's own messages, over the menu.
TEST_F(RealProgram, AFailedSaveIsSaidOnceAfterTheGamesMessages) {
  const std::string gone = (folder.Path() / "gone").string();
  program.os.settingsFolder = gone;
  ASSERT_NO_FATAL_FAILURE(StartAGameIntoTheWall());
  EXPECT_TRUE(boxes.seen.empty()) << "said before the game";
  ASSERT_NO_FATAL_FAILURE(AwaitTheEndAndThreeBoxes());
  EXPECT_EQ(boxes.seen[1].text, "You got a new highscore!");
  EXPECT_EQ(boxes.seen[2].title, "Vortlebee");
  EXPECT_EQ(boxes.seen[2].icon, QMessageBox::Warning);
  // Everything the game keeps was lost, each said in the one box.
  EXPECT_EQ(boxes.seen[2].text, "Vortlebee could not save your scores in " + gone +
                                    ": the folder is not there.\n\n"
                                    "Vortlebee could not keep the replay of your last game in " +
                                    gone +
                                    "/replays: the folder is not there.\n\n"
                                    "Vortlebee could not keep your game in the hall of fame in " +
                                    gone + ": the folder is not there.");
  EXPECT_EQ(boxes.okButtons, 3);
  EXPECT_EQ(boxes.endsTheProgram, 0);
}

// Something wrong in the settings folder that the game meets as it keeps
// the game that ended: said in a box after the game's own messages.
struct FolderTrouble {
  const char* name;
  std::function<void(const TempFolder& folder)> make;
  std::function<std::string(const std::string& folder)> said;
};

using testing_support::PrintTo;

class RealProgramTrouble : public RealProgram,
                           public ::testing::WithParamInterface<FolderTrouble> {};

TEST_P(RealProgramTrouble, IsSaidAfterTheGamesMessages) {
  GetParam().make(folder);
  ASSERT_NO_FATAL_FAILURE(StartAGameIntoTheWall());
  ASSERT_NO_FATAL_FAILURE(AwaitTheEndAndThreeBoxes());
  EXPECT_EQ(boxes.seen[2].icon, QMessageBox::Warning);
  EXPECT_EQ(boxes.seen[2].text, GetParam().said(folder.Path().string()));
}

INSTANTIATE_TEST_SUITE_P(
    SettingsFolder, RealProgramTrouble,
    ::testing::Values(
        FolderTrouble{"ADamagedHallSetAside",
                      [](const TempFolder& f) { WriteBytes(f.File("hall.ini"), "[GEN]\nDIF=1\n"); },
                      [](const std::string& f) {
                        return "The hall of fame " + f +
                               "/hall.ini cannot be read (it is not a hall of fame this game "
                               "wrote). It was set aside as " +
                               f + "/hall.ini.damaged. A new one is begun.";
                      }},
        FolderTrouble{
            "AFolderWhereTheHallLockShouldBe",
            [](const TempFolder& f) { std::filesystem::create_directory(f.File("hall.ini.lock")); },
            [](const std::string& f) {
              return "Vortlebee could not keep your game in the hall of fame in " + f +
                     ": a folder stands where the lock file hall.ini.lock should be.";
            }}),
    testing_support::CaseName());

// ---------------------------------------------------------------------------
// Signals

// The program as unpacked: its executable and sounds in one folder, with a
// settings file beside them.
class UnpackedCopy {
 public:
  UnpackedCopy() {
    const std::filesystem::path bin(VORTLEBEE_BIN_DIR);
    for (const auto& entry : std::filesystem::directory_iterator(bin)) {
      const std::string ext = entry.path().extension().string();
      if (entry.path().filename() == "vortlebee" || ext == ".wav" || ext == ".mid")
        std::filesystem::copy_file(entry.path(), folder.Path() / entry.path().filename());
    }
    std::filesystem::create_directory(folder.Path() / "runtime");
    std::filesystem::permissions(folder.Path() / "runtime", std::filesystem::perms::owner_all);
  }
  std::string Executable() const { return folder.File("vortlebee"); }
  std::string File(const std::string& name) const { return folder.File(name); }
  // Offscreen, with SDL's disk driver as the sound device.
  QProcessEnvironment Environment() const {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("SDL_AUDIODRIVER", "disk");
    env.insert("SDL_DISKAUDIOFILE", QString::fromStdString(File("sound.raw")));
    env.insert("XDG_RUNTIME_DIR", QString::fromStdString(File("runtime")));
    env.insert("XDG_DATA_HOME", QString::fromStdString(File("data")));
    env.insert("XDG_CONFIG_HOME", QString::fromStdString(File("config")));
    env.insert("XDG_CACHE_HOME", QString::fromStdString(File("cache")));
    return env;
  }

 private:
  TempFolder folder;
};

class ProgramSignal : public ::testing::TestWithParam<int> {};

TEST_P(ProgramSignal, EndsTheProgramWithSoundPlaying) {
  const int signal = GetParam();
  UnpackedCopy copy;
  const std::string settings = "[GEN]\nDIF=2\nGAMETYPE=4\nSPEED=3\nSIZE=0\nCONTROL=3\n";
  WriteBytes(copy.File("scores.ini"), settings);

  QProcess program;
  program.setProcessEnvironment(copy.Environment());
  program.setStandardErrorFile(QString::fromStdString(copy.File("stderr")));
  // Started as from a desktop: neither signal ignored, whatever this test's
  // own starter did with them.
  program.setChildProcessModifier([] {
    ::signal(SIGTERM, SIG_DFL);
    ::signal(SIGINT, SIG_DFL);
  });
  program.start(QString::fromStdString(copy.Executable()), {});
  ASSERT_TRUE(program.waitForStarted(10000));
  // The sound device is open once the disk driver has begun its file.
  const bool sounding = QTest::qWaitFor(
      [&] {
        std::error_code ec;
        return std::filesystem::file_size(copy.File("sound.raw"), ec) > 0 && !ec;
      },
      20000);
  if (!sounding) program.kill();
  ASSERT_TRUE(sounding) << "the program opened no sound device: " << ReadBytes(copy.File("stderr"));
  ASSERT_EQ(program.state(), QProcess::Running);

  ::kill(static_cast<pid_t>(program.processId()), signal);
  const bool ended = program.waitForFinished(10000);
  if (!ended) {
    program.kill();
    program.waitForFinished(10000);
  }
  ASSERT_TRUE(ended) << "still running 10 s after the signal: " << ReadBytes(copy.File("stderr"));
  // As a plain Qt program: the signal's default action ends it.
  EXPECT_EQ(program.exitStatus(), QProcess::CrashExit);
  EXPECT_EQ(program.exitCode(), signal);
  EXPECT_EQ(ReadBytes(copy.File("scores.ini")), settings);
}

INSTANTIATE_TEST_SUITE_P(Signals, ProgramSignal, ::testing::Values(SIGTERM, SIGINT),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return std::string(info.param == SIGTERM ? "SIGTERM" : "SIGINT");
                         });

}  // namespace
