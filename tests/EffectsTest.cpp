// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Sound effects, music and the window shake, as the game asks for them.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "sim/ArenaHarness.h"
#include "tests/TempFolder.h"

namespace {

using game::ArenaState;
using game::Segment;
using platform::doubles::AudioEvent;
using testing_support::ArenaHarness;
using testing_support::GameChoice;

// What the player hears and reads, in order: "wave gulp", "play med3",
// "stop med3", "message You lose! ...".
class Timeline {
 public:
  // The callbacks keep a pointer to this object, so it must stay where it was built for as long as
  // the harness can report anything. Sounds and messages go into one list, which lets a test check
  // their order against each other.
  Timeline(ArenaHarness& h, const std::string& folder) : folder_(folder) {
    h.audio.onEvent = [this](const AudioEvent& e) { entries.push_back(Describe(e)); };
    h.dialogs.onMessage = [this](const platform::doubles::Message& m) {
      entries.push_back("message " + m.text);
    };
  }
  // Cuts off the folder and the extension, so gulp.wav in the folder becomes "wave gulp". A path
  // that does not begin with the folder keeps its slash, as in "play /med2", so a sound sent
  // without its folder fails the comparison.
  std::string Describe(const AudioEvent& e) const {
    const char* verb = e.kind == AudioEvent::Wave        ? "wave "
                       : e.kind == AudioEvent::PlayMusic ? "play "
                                                         : "stop ";
    std::string name = e.path;
    const std::string prefix = folder_ + "/";
    // Searching backwards from position 0 can match only at the start, so the folder is cut as a
    // prefix and never from the middle of a path.
    if (name.rfind(prefix, 0) == 0) name = name.substr(prefix.size());
    for (const char* ext : {".wav", ".mid"})
      if (name.size() > 4 && name.compare(name.size() - 4, 4, ext) == 0)
        name = name.substr(0, name.size() - 4);
    return verb + name;
  }
  std::vector<std::string> entries;

 private:
  std::string folder_;
};

// A game whose sounds come from a real folder.
class GameWithSounds {
 public:
  // The harness gets its folder before Start, because the setup already plays music from it. The
  // timeline is connected earlier still, in the initializer list, so that first "play" is
  // recorded.
  explicit GameWithSounds(const GameChoice& choice) : timeline(h, folder.Path().string()) {
    h.os.dataFolder = folder.Path().string();
    h.Start(choice);
  }
  ArenaState& S() { return h.State(); }
  // Members are built in the order they are declared, and the timeline needs both the folder and
  // the harness, so it has to stay last.
  testing_support::TempFolder folder;
  ArenaHarness h;
  Timeline timeline;
};

// ---------------------------------------------------------------------------
// What each event sounds like

TEST(GameSounds, SetupStartsTheMusicOfTheFirstLevel) {
  GameWithSounds g(GameChoice{.gameType = game::kStandard, .speed = 1});
  const std::string name = g.S().midiName;
  ASSERT_EQ(name.substr(0, 4), "slow");
  EXPECT_EQ(g.timeline.entries, std::vector<std::string>{"play " + name});
  EXPECT_EQ(g.h.audio.events.front().path, g.folder.Path().string() + "/" + name + ".mid");
}

TEST(GameSounds, EatenAppleGulpsAndTheOpeningDoorShakesWithAnExplosion) {
  // Tight steering at Medium leaves straight up; the apple lies just ahead.
  GameWithSounds g(GameChoice{.gameType = game::kStandard, .speed = 1, .controlStyle = 2});
  g.h.RunFrames(1);
  const Segment head = g.S().Point(g.S().headIndex);
  // For a head at (100, 80) the apple goes to (98, 75), near enough for the next step up to reach
  // it.
  testing_support::PutApple(g.S(), std::floor(head.x) - 2, std::floor(head.y) - 5, 0);
  g.S().applesEaten = 8;
  g.timeline.entries.clear();
  g.h.RunFrames(1);
  EXPECT_EQ(g.S().applesEaten, 9);
  EXPECT_EQ(g.timeline.entries, std::vector<std::string>{"wave gulp"});
  EXPECT_EQ(g.S().shakeCount, 0);

  // The tenth: the gulp, then in the same frame the shake's explosion.
  const Segment next = g.S().Point(g.S().headIndex);
  g.S().appleX = std::floor(next.x) - 2;
  g.S().appleY = std::floor(next.y) - 5;
  // Read before the frame, since the shake makes its first move in the frame of the bite: 50 twips
  // up and left, with the count going on from 1 to 2.
  const double top = g.h.window.Geometry().Top();
  const double left = g.h.window.Geometry().Left();
  g.timeline.entries.clear();
  g.h.RunFrames(1);
  ASSERT_TRUE(g.S().doorOpen);
  EXPECT_EQ(g.timeline.entries, (std::vector<std::string>{"wave gulp", "wave explosion"}));
  EXPECT_EQ(g.S().shakeCount, 2);
  EXPECT_EQ(g.h.window.Geometry().Top(), top - 50);
  EXPECT_EQ(g.h.window.Geometry().Left(), left - 50);
}

TEST(GameSounds, DaggerStrikeShakesWithAnExplosion) {
  GameWithSounds g(GameChoice{.gameType = game::kDaggarDrop, .speed = 0});
  g.h.RunFrames(20);
  const Segment head = g.S().Point(g.S().headIndex);
  // A dagger whose box holds the head after its next fall.
  g.S().daggers[2] = Segment{std::floor(head.x) - 5, std::floor(head.y) - 6, true};
  // Drops the setup music and whatever the first 20 frames sounded, so the explosion must come
  // from the one frame that follows.
  g.timeline.entries.clear();
  g.h.RunFrames(1);
  EXPECT_FALSE(g.S().daggers[2].active);
  EXPECT_EQ(g.timeline.entries, std::vector<std::string>{"wave explosion"});
}

TEST(GameSounds, LevelCompleteStopsTheOldMusicAndStartsANewOne) {
  GameWithSounds g(GameChoice{.gameType = game::kStandard, .speed = 2});
  g.h.RunFrames(1);
  // The number only counts the level changes. Speed 2 goes from a "med" tune to a "fast" one at
  // the first change; after that the speed gives the same prefix, so the new name must differ in
  // its number.
  for (int level = 2; level <= 6; ++level) {
    const std::string old = g.S().midiName;
    g.timeline.entries.clear();
    g.S().lastTick = g.h.clock.GetTickCount();
    // Clearing running on a pass of the pump stops the new level's frame loop, so that
    // LoadNextLevel comes back to the test.
    g.h.pump.onPass = [&] { g.S().running = false; };
    g.h.arena.LoadNextLevel();
    g.h.pump.onPass = nullptr;
    const std::string now = g.S().midiName;
    EXPECT_NE(now, old);
    ASSERT_EQ(g.timeline.entries.size(), 3u);
    EXPECT_EQ(g.timeline.entries[0], "stop " + old);
    EXPECT_EQ(g.timeline.entries[1].rfind("message Level complete!", 0), 0u);
    EXPECT_EQ(g.timeline.entries[2], "play " + now);
  }
}

TEST(GameSounds, MusicStopsOnceTheLosingScoreHasBeenShown) {
  GameWithSounds g(GameChoice{.gameType = game::kEndless, .multiplier = 2});
  g.h.RunFrames(1);
  g.S().score = 21;
  const std::string name = g.S().midiName;
  g.timeline.entries.clear();
  g.S().running = true;
  g.h.arena.GameOver();
  // 21 points with the multiplier of 2 read as 42. The stop stands between the two messages: the
  // tune plays on behind the losing score and has ended before the highscore is announced.
  EXPECT_EQ(g.timeline.entries,
            (std::vector<std::string>{"message You lose!  Your score was 42", "stop " + name,
                                      "message You got a new highscore!"}));
}

TEST(GameSounds, ClosingTheArenaLeavesTheMusicPlaying) {
  GameWithSounds g(GameChoice{.gameType = game::kStandard});
  g.h.RunFrames(3);
  g.timeline.entries.clear();
  g.h.window.Unload();
  EXPECT_TRUE(g.timeline.entries.empty());
  EXPECT_TRUE(g.h.menu.host.visible);
}

// ---------------------------------------------------------------------------
// Music names

struct MusicCase {
  int menuSpeed;
  // Both are prefixes without the number the game adds: "slow" with midiNumber 3 makes "slow3".
  const char* firstLevel;
  const char* laterLevels;
};

// GoogleTest finds this through the type of its argument and uses it to name the case in a
// failure, where it would otherwise print the raw bytes of the struct.
void PrintTo(const MusicCase& c, std::ostream* out) {
  *out << "menu speed " << c.menuSpeed;
}

class MusicName : public testing::TestWithParam<MusicCase> {};

TEST_P(MusicName, FollowsTheSpeedFromTheSecondLevelOn) {
  const MusicCase& c = GetParam();
  GameWithSounds g(GameChoice{.gameType = game::kStandard, .speed = c.menuSpeed});
  EXPECT_EQ(g.S().midiName, c.firstLevel + std::to_string(g.S().midiNumber));
  g.h.RunFrames(1);
  g.S().lastTick = g.h.clock.GetTickCount();
  g.h.pump.onPass = [&] { g.S().running = false; };
  g.h.arena.LoadNextLevel();
  g.h.pump.onPass = nullptr;
  // The number is read again, since the new level may have drawn another; the case fixes the
  // prefix alone. Menu speed 1 wants "slow" above and "med" here.
  EXPECT_EQ(g.S().midiName, c.laterLevels + std::to_string(g.S().midiNumber));
}

// The first level runs one step behind the chosen speed and wraps round: speed 1 starts with the
// "slow" that speed 0 uses later, and speed 0 starts with the "vfast" of speed 3.
INSTANTIATE_TEST_SUITE_P(Speeds, MusicName,
                         testing::Values(MusicCase{0, "vfast", "slow"}, MusicCase{1, "slow", "med"},
                                         MusicCase{2, "med", "fast"},
                                         MusicCase{3, "fast", "vfast"}));

TEST(MusicName, MissingFolderStillSendsTheCommandWithoutAFolder) {
  ArenaHarness h;  // its folder does not exist
  h.Start(GameChoice{.gameType = game::kStandard, .speed = 1});
  ASSERT_EQ(h.audio.events.size(), 1u);
  // The folder comes out empty, but the slash and the file name are still added to it.
  EXPECT_EQ(h.audio.events[0],
            (AudioEvent{AudioEvent::PlayMusic, "/" + h.State().midiName + ".mid"}));
}

// ---------------------------------------------------------------------------
// The shake

TEST(Shake, FiveMovesEndFiftyTwipsUpAndLeft) {
  GameWithSounds g(GameChoice{.gameType = game::kStandard});
  platform::WindowGeometry& geometry = g.h.window.Geometry();
  geometry.SetLeft(3000);
  geometry.SetTop(2000);
  std::vector<std::pair<double, double>> moves;  // (left, top) at each change
  // Set after the two starting positions, so those are not recorded. Each change of Left or Top
  // calls it, so five moves give ten pairs.
  geometry.onMoved = [&] { moves.emplace_back(geometry.Left(), geometry.Top()); };
  g.timeline.entries.clear();
  g.S().shakeCount = 1;
  std::vector<int32_t> counts;
  for (int i = 0; i < 5; ++i) {
    g.h.arena.Shake();
    counts.push_back(g.S().shakeCount);
  }
  // A count of 1 starts the shake and plays its sound. The moves go out, back, out, back, out:
  // three times -50 and twice +50 leave -50, and the fifth puts the count back to 0.
  EXPECT_EQ(counts, (std::vector<int32_t>{2, 3, 4, 5, 0}));
  EXPECT_EQ(g.timeline.entries, std::vector<std::string>{"wave explosion"});
  // Top first, then Left, each move.
  const std::vector<std::pair<double, double>> expected = {
      {3000, 1950}, {2950, 1950}, {2950, 2000}, {3000, 2000}, {3000, 1950},
      {2950, 1950}, {2950, 2000}, {3000, 2000}, {3000, 1950}, {2950, 1950}};
  EXPECT_EQ(moves, expected);
}

TEST(Shake, SecondStrikeThreeFramesLaterStartsItAgainWithItsSound) {
  GameWithSounds g(GameChoice{.gameType = game::kEndless, .controlStyle = 2});
  g.h.RunFrames(1);
  platform::WindowGeometry& geometry = g.h.window.Geometry();
  const double top = geometry.Top();
  const double left = geometry.Left();
  g.timeline.entries.clear();
  g.S().shakeCount = 1;
  g.h.RunFrames(3);
  EXPECT_EQ(g.S().shakeCount, 4);
  const double secondTop = geometry.Top();
  const double secondLeft = geometry.Left();
  EXPECT_EQ(secondTop, top - 50);
  // The three moves so far were -50, +50 and -50, so the window stands 50 off. Starting again at 1
  // drops the two moves still due and does not put the window back first, so five fresh moves end
  // 100 from the start.
  g.S().shakeCount = 1;
  g.h.RunFrames(10);
  ASSERT_FALSE(g.h.GameEnded());
  EXPECT_EQ(g.S().shakeCount, 0);
  EXPECT_EQ(g.timeline.entries, (std::vector<std::string>{"wave explosion", "wave explosion"}));
  EXPECT_EQ(geometry.Top(), secondTop - 50);
  EXPECT_EQ(geometry.Left(), secondLeft - 50);
  EXPECT_EQ(geometry.Top(), top - 100);
  EXPECT_EQ(geometry.Left(), left - 100);
}

// ---------------------------------------------------------------------------
// Short paths

TEST(ShortPath, ExistingPathIsItselfAndAnyOtherIsEmpty) {
  ArenaHarness h;
  testing_support::TempFolder folder;
  EXPECT_EQ(h.arena.ShortPath(folder.Path().string()), folder.Path().string());
  EXPECT_EQ(h.arena.ShortPath(folder.Path().string() + "/missing"), "");
  EXPECT_EQ(h.arena.ShortPath(""), "");

  // Deep folders: one path within the room of 164 characters, one beyond it.
  std::string deep = folder.Path().string();
  while (deep.size() < 150) deep += "/abcdefghij";
  std::filesystem::create_directories(deep);
  // From a short temporary path the loop ends with 150 to 160 characters, which leaves room for
  // the filler. With 155, the slash and 7 letters make 163, and the slash and 9 letters make 165.
  const std::string within = deep + "/" + std::string(163 - deep.size() - 1, 'w');
  const std::string beyond = deep + "/" + std::string(165 - deep.size() - 1, 'b');
  // Both must exist, because a missing path gives an empty answer too; only then does the length
  // alone decide.
  std::filesystem::create_directories(within);
  std::filesystem::create_directories(beyond);
  ASSERT_EQ(within.size(), 163u);
  ASSERT_EQ(beyond.size(), 165u);
  EXPECT_EQ(h.arena.ShortPath(within), within);
  EXPECT_EQ(h.arena.ShortPath(beyond), "");
}

TEST(ShortPath, MusicFromAFolderBeyondTheRoomHasNoFolderInItsPath) {
  testing_support::TempFolder folder;
  std::string deep = folder.Path().string();
  while (deep.size() < 170) deep += "/abcdefghij";
  std::filesystem::create_directories(deep);
  ArenaHarness h;
  h.os.dataFolder = deep;
  // Starting and stopping go through the short path and lose the folder alike, so the stop names
  // the same file as the play. The wave keeps the full path, however long.
  h.arena.PlayMidi("med2");
  h.arena.StopMidi("med2");
  h.arena.PlayWave("gulp");
  EXPECT_EQ(h.audio.events, (std::vector<AudioEvent>{{AudioEvent::PlayMusic, "/med2.mid"},
                                                     {AudioEvent::StopMusic, "/med2.mid"},
                                                     {AudioEvent::Wave, deep + "/gulp.wav"}}));
}

}  // namespace
