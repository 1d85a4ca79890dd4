// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The setup of a game in the arena window: the values each game type starts
// with, what it leaves from an earlier game, the arena's size and the start
// point, the first heading, the music, and that it runs once per Start.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "sim/ArenaHarness.h"

namespace {

using platform::doubles::AudioEvent;
using testing_support::ArenaHarness;
using testing_support::GameChoice;

// What a previous game might have left in the fields a setup may not touch.
constexpr int16_t kLeftLevelGrowth = 77;
constexpr int32_t kLeftShrinkTick = 99;
constexpr int32_t kLeftShrinkPeriod = 42;
constexpr int32_t kLeftDaggerTick = 98;
constexpr int32_t kLeftDaggerPeriod = 41;

// Fills the state with values that differ from what a setup writes, so a field that was reset can
// be told from one left alone. 77, 99, 42, 98 and 41 are not among the setup's own values in the
// table below, and headIndex, wormLength and frameMs start away from the 1, 1 and 20 that are
// expected.
void LeaveAnEarlierGame(game::ArenaState& st) {
  st.levelGrowth = kLeftLevelGrowth;
  st.shrinkTick = kLeftShrinkTick;
  st.shrinkPeriod = kLeftShrinkPeriod;
  st.daggerTick = kLeftDaggerTick;
  st.daggerPeriod = kLeftDaggerPeriod;
  // One active dagger is enough to show whether the setup clears them. The test reads this same
  // slot again afterwards.
  st.daggers[3] = {40, 50, true};
  st.score = 123;
  st.applesEaten = 7;
  st.shakeCount = 3;
  st.doorOpen = true;
  st.leftDown = true;
  st.rightDown = true;
  st.headIndex = 77;
  st.wormLength = 77;
  st.growth = 5;
  st.frameMs = 0;
}

// One row: the choice made in the menu, then what the state must hold after the setup.
// daggersCleared is about the dagger left active in slot 3.
struct TypeCase {
  const char* name;
  int gameType;
  int difficulty;
  int32_t ringSize;
  int16_t growth;
  int16_t levelGrowth;
  int32_t shrinkTick;
  int32_t shrinkPeriod;
  int32_t daggerTick;
  int32_t daggerPeriod;
  bool daggersCleared;
};

TEST(Setup, ValuesOfEachGameType) {
  // Short names for the left values, so that a row holding lg, st, sp, dt or dp says that this
  // game type leaves the field as it was.
  const int16_t lg = kLeftLevelGrowth;
  const int32_t st = kLeftShrinkTick, sp = kLeftShrinkPeriod;
  const int32_t dt = kLeftDaggerTick, dp = kLeftDaggerPeriod;
  // Difficulties outside 0 to 2 are listed because each type takes them differently: Endless and
  // Daggar Drop treat them as Hard (300 and 80), while Diet still zeroes shrinkTick but keeps the
  // old shrinkPeriod of 42.
  const std::vector<TypeCase> cases = {
      {"Standard", 0, 1, 10000, 40, 40, st, sp, dt, dp, false},
      {"Endless, Easy", 1, 0, 10000, 100, lg, st, sp, dt, dp, false},
      {"Endless, Medium", 1, 1, 10000, 200, lg, st, sp, dt, dp, false},
      {"Endless, Hard", 1, 2, 10000, 300, lg, st, sp, dt, dp, false},
      {"Endless, another difficulty", 1, 5, 10000, 300, lg, st, sp, dt, dp, false},
      {"Shrinking", 2, 2, 10000, 40, lg, st, sp, dt, dp, false},
      {"Diet, Easy", 3, 0, 10000, 40, lg, 0, 15, dt, dp, false},
      {"Diet, Medium", 3, 1, 10000, 40, lg, 0, 11, dt, dp, false},
      {"Diet, Hard", 3, 2, 10000, 40, lg, 0, 7, dt, dp, false},
      {"Diet, another difficulty", 3, 3, 10000, 40, lg, 0, sp, dt, dp, false},
      {"Daggar Drop, Easy", 4, 0, 11000, 40, lg, st, sp, 0, 100, true},
      {"Daggar Drop, Medium", 4, 1, 11000, 40, lg, st, sp, 0, 90, true},
      {"Daggar Drop, Hard", 4, 2, 11000, 40, lg, st, sp, 0, 80, true},
      {"Daggar Drop, another difficulty", 4, -1, 11000, 40, lg, st, sp, 0, 80, true},
      {"Survival", 5, 1, 10000, 15000, lg, st, sp, dt, dp, false},
  };
  for (const TypeCase& c : cases) {
    ArenaHarness h;
    // Must come before Start, which runs the setup: written later, these values would overwrite
    // the results under test.
    LeaveAnEarlierGame(h.State());
    h.Start({.gameType = c.gameType, .speed = 2, .difficulty = c.difficulty});
    const game::ArenaState& s = h.State();
    EXPECT_EQ(s.ringSize, c.ringSize) << c.name;
    // The ring's entries count from 1, so the vector is one longer than the ring: 10001 elements
    // for a ring of 10000.
    EXPECT_EQ(s.segments.size(), static_cast<size_t>(c.ringSize) + 1) << c.name;
    EXPECT_EQ(s.growth, c.growth) << c.name;
    EXPECT_EQ(s.levelGrowth, c.levelGrowth) << c.name;
    EXPECT_EQ(s.shrinkTick, c.shrinkTick) << c.name;
    EXPECT_EQ(s.shrinkPeriod, c.shrinkPeriod) << c.name;
    EXPECT_EQ(s.daggerTick, c.daggerTick) << c.name;
    EXPECT_EQ(s.daggerPeriod, c.daggerPeriod) << c.name;
    // The dagger was active before the setup, so it is still active exactly when the type does not
    // clear them.
    EXPECT_EQ(s.daggers[3].active, !c.daggersCleared) << c.name;

    // The same in every game type.
    EXPECT_TRUE(h.settings.gameLoaded) << c.name;
    EXPECT_EQ(h.settings.speed, 3) << c.name << ": raised by one for play";
    EXPECT_EQ(s.score, 0) << c.name;
    EXPECT_EQ(s.headIndex, 1) << c.name;
    EXPECT_EQ(s.wormLength, 1) << c.name;
    EXPECT_EQ(s.applesEaten, 0) << c.name;
    EXPECT_EQ(s.shakeCount, 0) << c.name;
    EXPECT_FALSE(s.doorOpen) << c.name;
    EXPECT_FALSE(s.leftDown) << c.name;
    EXPECT_FALSE(s.rightDown) << c.name;
    EXPECT_EQ(s.frameMs, 20) << c.name;
    EXPECT_EQ(h.Buffer().Font().face, "Arial") << c.name;
    EXPECT_EQ(h.Buffer().Font().points, 8.0) << c.name;
    EXPECT_TRUE(h.Buffer().Font().bold) << c.name;
    EXPECT_EQ(h.Buffer().TextColor(), platform::MakeRgb(255, 0, 0)) << c.name;
  }
}

// Sizes in pixels. The client area is 6 narrower and 27 lower than the outer size in every row, as
// 220 by 175 gives 214 by 148.
struct SizeCase {
  int arenaSize;
  int outerW;
  int outerH;
  int clientW;
  int clientH;
};

TEST(Setup, ArenaSizeAndStartPoint) {
  const std::vector<SizeCase> cases = {
      {0, 220, 175, 214, 148},  {1, 260, 210, 254, 183},
      {2, 350, 275, 344, 248},  {3, 350, 275, 344, 248},  // any other value is Large
      {-1, 350, 275, 344, 248},
  };
  for (const SizeCase& c : cases) {
    ArenaHarness h;
    h.Start({.arenaSize = c.arenaSize});
    const platform::WindowGeometry& g = h.window.Geometry();
    // Geometry gives the outer size in units of a fifteenth of a pixel, so 220 pixels read as
    // 3300, while ScaleWidth and ScaleHeight are in pixels.
    EXPECT_DOUBLE_EQ(g.Width(), c.outerW * 15.0) << c.arenaSize;
    EXPECT_DOUBLE_EQ(g.Height(), c.outerH * 15.0) << c.arenaSize;
    EXPECT_EQ(g.ScaleWidth(), c.clientW) << c.arenaSize;
    EXPECT_EQ(g.ScaleHeight(), c.clientH) << c.arenaSize;
    EXPECT_EQ(h.Buffer().Width(), c.clientW) << c.arenaSize;
    EXPECT_EQ(h.Buffer().Height(), c.clientH) << c.arenaSize;

    // Every entry of the ring waits at the start point, none active.
    const game::ArenaState& s = h.State();
    // Counted rather than expected one by one, so that a wrong start point gives one failure and
    // not ten thousand.
    size_t misplaced = 0;
    for (size_t i = 1; i < s.segments.size(); ++i) {
      const game::Segment& p = s.segments[i];
      // The start point is the middle of the width, 10 pixels above the lower edge: 107, 138 in
      // the smallest arena. The halves and the 10 are exact in a double, so comparing with != is
      // sound here.
      if (p.active || p.x != c.clientW / 2.0 || p.y != c.clientH - 10.0) ++misplaced;
    }
    EXPECT_EQ(misplaced, 0u) << c.arenaSize;

    // The first apple was placed in the arena of this size.
    EXPECT_GE(s.appleX, 30) << c.arenaSize;
    // The apple keeps 30 pixels from the left and top and 20 from the right and bottom. In the 214
    // by 148 arena that leaves 30 to 194 across and 30 to 128 down.
    EXPECT_LE(s.appleX, c.clientW - 20) << c.arenaSize;
    EXPECT_GE(s.appleY, 30) << c.arenaSize;
    EXPECT_LE(s.appleY, c.clientH - 20) << c.arenaSize;
    EXPECT_TRUE(s.redraw) << c.arenaSize;
  }
}

// heading counts turning steps, with turnSteps of them to a half turn, so the same heading can
// mean different angles. Negative angles point up the window, since y grows downwards.
struct HeadingCase {
  int controlStyle;
  int menuSpeed;
  int32_t heading;
  double angle;  // degrees, in play
};

TEST(Setup, FirstHeadingAndTheDirectionItTakesInPlay) {
  const std::vector<HeadingCase> cases = {
      {0, 0, -12, -54},  {0, 1, -17, -85}, {0, 2, -15, -84.375}, {0, 3, -14, -90},
      {1, 0, -8, -48},   {1, 1, -13, -90}, {1, 2, -11, -90},     {1, 3, -10, -100},
      {2, 0, -7, -63},   {2, 1, -9, -90},  {2, 2, -8, -90},      {2, 3, -7, -90},
      {3, 0, -6, -67.5}, {3, 1, -7, -84},  {3, 2, -7, -90},      {3, 3, -7, -96.92},
  };
  // Worked for the first row: a heading still at -12 after the frame makes -54 degrees when
  // turnSteps is 40. The tolerance of 0.005 is there for rounded angles such as -96.92, which is
  // -7 * 180 / 13.
  for (const HeadingCase& c : cases) {
    ArenaHarness h;
    h.Start({.speed = c.menuSpeed, .arenaSize = 2, .controlStyle = c.controlStyle});
    game::ArenaState& s = h.State();
    EXPECT_EQ(s.heading, c.heading) << "style " << c.controlStyle << ", speed " << c.menuSpeed;
    // headIndex is 1 after the setup, so entry 1 is where the head stands before it moves. It is
    // copied, since Point gives access to the ring itself.
    const game::Segment start = s.Point(1);

    h.RunFrames(1);
    ASSERT_FALSE(h.GameEnded());
    EXPECT_NEAR(s.heading * 180.0 / s.turnSteps, c.angle, 0.005)
        << "style " << c.controlStyle << ", speed " << c.menuSpeed;

    // The head really went that way: speed steps of one pixel each.
    const game::Segment& head = s.Point(s.headIndex);
    const double dx = head.x - start.x;
    const double dy = head.y - start.y;
    // settings.speed is already the raised one, so menu speed 0 moves the head by one pixel and
    // menu speed 3 by four.
    EXPECT_NEAR(std::hypot(dx, dy), h.settings.speed, 1e-9);
    EXPECT_NEAR(std::atan2(dy, dx) * 180 / M_PI, c.angle, 0.005)
        << "style " << c.controlStyle << ", speed " << c.menuSpeed;
  }
}

// Gives the file names without folder and extension, in the order they were started. A piece
// started twice appears twice, so the size of the list also counts the starts.
std::vector<std::string> MusicStarted(const ArenaHarness& h) {
  std::vector<std::string> names;
  for (const AudioEvent& e : h.audio.events)
    if (e.kind == AudioEvent::PlayMusic)
      names.push_back(std::filesystem::path(e.path).stem().string());
  return names;
}

struct MusicCase {
  int menuSpeed;
  std::string prefix;
};

TEST(Setup, TheFirstLevelsMusicFollowsTheMenusSpeed) {
  // The setup picks the music before it raises the speed for play.
  const std::vector<MusicCase> cases = {{0, "vfast"}, {1, "slow"}, {2, "med"}, {3, "fast"}};
  // The order shows in the names: were the speed raised first, menu speed 1 would be read as 2 and
  // give "med" instead of "slow".
  for (const MusicCase& c : cases) {
    ArenaHarness h;
    h.Start({.speed = c.menuSpeed});
    const game::ArenaState& s = h.State();
    ASSERT_GE(s.midiNumber, 1);
    ASSERT_LE(s.midiNumber, 4);
    // With menu speed 1 and midiNumber 3 the name has to be "slow3", and the one piece really
    // started must bear it too.
    EXPECT_EQ(s.midiName, c.prefix + std::to_string(s.midiNumber));
    EXPECT_EQ(MusicStarted(h), std::vector<std::string>{s.midiName});
  }
}

// Each seed gets a harness of its own, so each adds one first choice. Comparing whole sets also
// catches a number outside 1 to 4. Were the four equally likely, 64 draws would miss one of them
// only about four times in a hundred million.
TEST(Setup, EveryMusicVariantCanBeChosen) {
  std::set<int> seen;
  for (uint64_t seed = 1; seed <= 64; ++seed) {
    ArenaHarness h(seed);
    h.Start({});
    seen.insert(h.State().midiNumber);
  }
  EXPECT_EQ(seen, (std::set<int>{1, 2, 3, 4}));
}

struct OnceCase {
  const char* name;
  bool windowStillLoaded;  // hidden, not unloaded, since an earlier game
};

TEST(Setup, RunsExactlyOncePerStart) {
  const std::vector<OnceCase> cases = {{"a newly loaded window", false},
                                       {"a window still loaded from an earlier game", true}};
  for (const OnceCase& c : cases) {
    ArenaHarness h;
    // Hiding keeps the window loaded, so the next Start has no load to set it up. Only the audio
    // events are cleared here: loads and frames go on counting over both games, hence the 1 load
    // and the 1 + 3 frames below.
    if (c.windowStillLoaded) {
      h.Start({});
      h.RunFrames(1);
      h.window.Hide();
      h.audio.events.clear();
    }
    h.Start({.speed = 2});
    h.RunFrames(3);
    // A setup run twice would raise the speed twice, to 4.
    EXPECT_EQ(h.settings.speed, 3) << c.name;
    EXPECT_EQ(MusicStarted(h).size(), 1u) << c.name;
    EXPECT_EQ(h.window.host.loads, 1) << c.name;
    EXPECT_EQ(h.frames, c.windowStillLoaded ? 4 : 3) << c.name;
  }
}

TEST(Setup, ASecondActivationDoesNotRepeatTheSetup) {
  ArenaHarness h;
  h.Start({.speed = 1});
  h.RunFrames(3);
  game::ArenaState& s = h.State();
  // Values a repeated setup would not leave: it sets the score to 0, and the first headings in the
  // table above are all negative.
  s.score = 55;
  s.heading = 3;
  s.appleX = 20;  // out of the worm's way
  s.appleY = 20;
  const int32_t headIndex = s.headIndex;
  // A single green pixel drawn straight into the buffer. It can only vanish if the picture there
  // is painted again.
  const platform::Picture mark(1, 1, {platform::MakeRgb(0, 200, 0)});
  h.Buffer().BitBlt(60, 60, 1, 1, mark, 0, 0, platform::RasterOp::SRCCOPY);

  // Set before the call because Form_Activate itself runs the frame loop; this lets it play one
  // frame, the fourth, and return.
  h.stopAt = h.frames + 1;
  h.arena.Form_Activate();
  EXPECT_EQ(h.frames, 4) << "the activation entered the loop";
  EXPECT_EQ(h.settings.speed, 2);
  EXPECT_EQ(MusicStarted(h).size(), 1u);
  EXPECT_EQ(s.score, 55);
  EXPECT_EQ(s.heading, 3);
  // The head takes one ring entry for each pixel it moves, so one frame at speed 2 adds 2. A
  // repeated setup would have put it back to 1 first.
  EXPECT_EQ(s.headIndex, headIndex + 2);
  EXPECT_NE(h.Buffer().GetPixel(60, 60), platform::MakeRgb(0, 200, 0))
      << "the activation asks for a full redraw";
}

TEST(Setup, SurvivalPlacesNoAppleAndKeepsTheLastOne) {
  ArenaHarness fresh;
  fresh.Start({.gameType = game::kSurvival, .arenaSize = 0});
  EXPECT_EQ(fresh.State().appleX, 0);
  EXPECT_EQ(fresh.State().appleY, 0);
  EXPECT_EQ(fresh.State().appleW, 0);
  EXPECT_FALSE(fresh.State().redraw) << "no new apple asked for a redraw";
  fresh.RunFrames(1);
  fresh.arena.Form_KeyDown(platform::kKeyF1, 0);
  ASSERT_EQ(fresh.dialogs.messages.size(), 1u);
  // The message shows the apple's position, then the client size of the arena, so the zeros are
  // what the player sees too.
  EXPECT_EQ(fresh.dialogs.messages[0].text, "0 0 form: 214 148");

  ArenaHarness h;
  h.Start({.gameType = game::kStandard, .arenaSize = 2});
  h.RunFrames(2);
  // A copy, not a reference, since the next Start changes the state it is compared with.
  const game::ArenaState before = h.State();
  h.window.Unload();
  h.Start({.gameType = game::kSurvival, .arenaSize = 0});
  const game::ArenaState& s = h.State();
  EXPECT_EQ(s.growth, 15000);
  EXPECT_EQ(s.appleX, before.appleX);
  EXPECT_EQ(s.appleY, before.appleY);
  EXPECT_EQ(s.appleW, before.appleW);
  EXPECT_EQ(s.appleH, before.appleH);
  EXPECT_EQ(s.appleKind, before.appleKind);
}

struct LevelGrowthCase {
  const char* name;
  bool standardBefore;
  int16_t leftByStandard;  // what that game's levels made of it
  int16_t expected;
};

// Unloading the window does not reset levelGrowth, and only a Standard setup writes it. A later
// Shrinking game therefore finds what the last Standard game made of it, or 0 if there was none.
TEST(Setup, LevelGrowthComesFromTheLastStandardGame) {
  const std::vector<LevelGrowthCase> cases = {
      {"no Standard game since the program started", false, 0, 0},
      {"after a Standard game", true, 40, 40},
      {"after a Standard game that raised it", true, 90, 90},
  };
  for (const LevelGrowthCase& c : cases) {
    ArenaHarness h;
    if (c.standardBefore) {
      h.Start({.gameType = game::kStandard});
      h.RunFrames(1);
      EXPECT_EQ(h.State().levelGrowth, 40) << c.name;
      // Set by hand in place of playing levels, and only after the setup's own 40 was checked.
      h.State().levelGrowth = c.leftByStandard;
      h.window.Unload();
    }
    h.Start({.gameType = game::kShrinking});
    EXPECT_EQ(h.State().levelGrowth, c.expected) << c.name;
  }
}

TEST(Setup, TheDietsFrameCounterStartsAgainInTheNextGame) {
  ArenaHarness h;
  h.Start({.gameType = game::kDietOfWorms, .arenaSize = 2, .difficulty = 0});
  h.RunFrames(6);
  // Without this the test could pass on a counter that never moved. Six frames also stay below the
  // Easy period of 15.
  ASSERT_GT(h.State().shrinkTick, 0);
  h.window.Unload();
  h.Start({.gameType = game::kDietOfWorms, .arenaSize = 2, .difficulty = 0});
  EXPECT_EQ(h.State().shrinkTick, 0);
}

// A second game's first apple is placed as a first game's is: its setup
// scans a blank window, not the picture the last game left behind.
TEST(Setup, ASecondGamesFirstAppleIsPlacedOnABlankWindow) {
  const GameChoice choice{.gameType = game::kEndless, .arenaSize = 1};
  ArenaHarness first;
  first.Start(choice);

  ArenaHarness h;
  h.Start(choice);
  h.RunFrames(20);
  h.window.Unload();
  // What the last game left, here solid black all over: no spot of it is free.
  platform::Surface& old = h.Buffer();
  // The black picture has to cover the whole buffer, and the two apples can only be compared in
  // arenas of one size.
  ASSERT_EQ(old.Width(), first.Buffer().Width());
  const platform::Picture black(
      old.Width(), old.Height(),
      std::vector<platform::Rgb>(static_cast<size_t>(old.Width() * old.Height()),
                                 platform::kBlack));
  old.BitBlt(0, 0, old.Width(), old.Height(), black, 0, 0, platform::RasterOp::SRCCOPY);
  // The same draws from the generator as the first game's setup.
  h.clock.Set(first.clock.GetTickCount());
  // The first game and its 20 frames have used up numbers from the generator. Without a new seed
  // the apple could differ for that reason alone.
  h.random.Seed(1);
  h.Start(choice);
  const game::ArenaState& s = h.State();
  EXPECT_EQ(s.appleX, first.State().appleX);
  EXPECT_EQ(s.appleY, first.State().appleY);
  EXPECT_EQ(s.appleKind, first.State().appleKind);
  // old is a reference to the buffer, so it now shows what the setup made of it. Looking at every
  // seventh pixel each way is enough to find black left over.
  for (int y = 0; y < old.Height(); y += 7)
    for (int x = 0; x < old.Width(); x += 7)
      ASSERT_EQ(old.GetPixel(x, y), platform::Surface::kButtonFace) << x << "," << y;
}

// Pause, then close the window: the next game does not show the old score.
TEST(Setup, TheNextGameStartsWithThePauseLabelHidden) {
  ArenaHarness h;
  // Set before the game starts, so that the score and the pause key come in its third frame, from
  // inside the loop.
  h.onFrame = [&h] {
    if (h.frames != 3) return;
    h.State().score = 18;
    h.arena.Form_KeyDown(platform::kKeyP, 0);
  };
  h.Start({});
  h.RunFrames(10);
  h.onFrame = nullptr;
  // Ten frames were asked for and three ran: the pause stopped the loop, and the window is closed
  // while the label shows.
  ASSERT_EQ(h.frames, 3);
  ASSERT_TRUE(h.window.labelVisible);
  ASSERT_EQ(h.window.labelCaption, "Current Score: 18");
  h.window.Unload();
  h.Start({});
  EXPECT_FALSE(h.window.labelVisible);
  h.RunFrames(3);
  EXPECT_FALSE(h.window.labelVisible);
}

TEST(Setup, AStartPointInAnArenaOfOddWidthLiesOnAHalfPixel) {
  // The setup's arenas are all of even width; a Shrinking level grows the
  // window by 65 pixels and makes it odd. The next level goes through the
  // open door straight above the head.
  ArenaHarness h;
  // Arena size 1 is 254 pixels wide inside; 65 more make 319, so the start point should lie at
  // 159.5. Integer division would give 159.
  h.Start({.gameType = game::kShrinking, .speed = 1, .arenaSize = 1, .difficulty = 0});
  h.RunFrames(1);
  game::ArenaState& s = h.State();
  s.appleX = 200;
  s.appleY = 150;
  s.doorOpen = true;
  game::Segment& head = s.Point(s.headIndex);
  head.x = h.arena.ScaleWidth() / 2.0;
  head.y = 6.5;
  int clientW = 0;
  int clientH = 0;
  game::Segment waiting;
  // The message comes with the change of level. The first frame after it takes the new size and a
  // waiting entry, then ends the loop before more of the ring is used.
  h.onFrame = [&] {
    if (h.dialogs.messages.empty()) return;
    clientW = h.arena.ScaleWidth();
    clientH = h.arena.ScaleHeight();
    // Entry 5000 is far ahead of the head this early in a level, so it still holds the start
    // point.
    waiting = s.Point(5000);
    s.running = false;
  };
  // 100 is only an upper limit. If the head missed the door, no message would come and the next
  // check would fail.
  h.RunFrames(100);
  ASSERT_EQ(h.dialogs.messages.size(), 1u);
  // Guards the test itself: with an even width the half pixel would not be tried at all.
  ASSERT_EQ(clientW % 2, 1) << clientW;
  EXPECT_FALSE(waiting.active);
  EXPECT_DOUBLE_EQ(waiting.x, clientW / 2.0);
  EXPECT_DOUBLE_EQ(waiting.y, clientH - 10.0);
}

// The state outlives its window, so it can be read after the unload. The score of 30 makes its
// return to 0 visible, and shows that points in hand do not bring up a message when the window is
// closed.
TEST(ArenaLifecycle, UnloadReleasesTheRingAndShowsTheMenu) {
  ArenaHarness h;
  h.Start({.multiplier = 2});
  h.RunFrames(2);
  h.State().score = 30;
  h.window.Unload();
  const game::ArenaState& s = h.State();
  EXPECT_TRUE(s.segments.empty());
  EXPECT_FALSE(s.HasRing());
  EXPECT_EQ(s.score, 0);
  EXPECT_FALSE(s.running);
  EXPECT_FALSE(h.window.host.visible);
  EXPECT_TRUE(h.menu.host.visible);
  EXPECT_TRUE(h.dialogs.messages.empty()) << "closing the window is not a Game Over";
  for (const AudioEvent& e : h.audio.events)
    EXPECT_NE(e.kind, AudioEvent::StopMusic) << "the music plays on";
}

}  // namespace
