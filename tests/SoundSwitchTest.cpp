// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

// M in the arena switches every sound off and on. Off, nothing reaches the
// audio layer, yet the game picks its tunes as always, so that switching on
// again plays the current level's tune from its beginning. The choice is kept
// in scores.ini as the key SOUND.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "menu/HeadlessMenuView.h"
#include "menu/MenuForm.h"
#include "menu/Storage.h"
#include "sim/ArenaHarness.h"
#include "tests/NamedCases.h"
#include "tests/TempFolder.h"

namespace {

using platform::kKeyM;
using platform::kKeyP;
using platform::doubles::AudioEvent;
using testing_support::ArenaHarness;
using testing_support::GameChoice;
using testing_support::ReadBytes;
using testing_support::TempFolder;
using testing_support::WriteBytes;

// "play med3", "stop med3", "wave gulp": what reached the audio layer.
std::vector<std::string> Heard(const ArenaHarness& h) {
  std::vector<std::string> heard;
  for (const AudioEvent& e : h.audio.events) {
    const char* verb = e.kind == AudioEvent::Wave        ? "wave "
                       : e.kind == AudioEvent::PlayMusic ? "play "
                                                         : "stop ";
    // The stem drops folder and extension, so what is left can be compared directly with the
    // game's midiName.
    heard.push_back(verb + std::filesystem::path(e.path).stem().string());
  }
  return heard;
}

// Nine apples count as eaten beforehand, so the one eaten in the next frame is the tenth. The door
// case in the table expects an explosion after the gulp of that apple.
void OpenTheDoor(ArenaHarness& h) {
  h.State().applesEaten = 9;
  testing_support::EatAppleNextFrame(h);
}

void StrikeWithADagger(ArenaHarness& h) {
  const game::Segment& head = h.State().Point(h.State().headIndex);
  // The floor gives the dagger whole coordinates however far the head is between two of them: a
  // head at (100.7, 80.2) puts it at (95, 74). One frame from there is enough for the hit.
  h.State().daggers[2] = game::Segment{std::floor(head.x) - 5, std::floor(head.y) - 6, true};
  h.RunFrames(1);
}

void CompleteTheLevel(ArenaHarness& h) {
  h.State().lastTick = h.clock.GetTickCount();
  // The hook clears the running flag from inside LoadNextLevel, so that control comes back to the
  // test instead of staying in the new level. It is taken off again afterwards, or it would end
  // later play in the same harness too.
  h.pump.onPass = [&h] { h.State().running = false; };
  h.arena.LoadNextLevel();
  h.pump.onPass = nullptr;
}

void LoseTheGame(ArenaHarness& h) {
  // The flag is set by hand because GameOver is called directly here, outside a running frame.
  h.State().running = true;
  h.arena.GameOver();
}

struct SoundEvent {
  const char* name;
  GameChoice choice;
  std::function<void(ArenaHarness&)> happen;
  // A closing "%" is the tune in play before the event and a closing "&" the one chosen after it.
  // Both are filled in by WithTune, since the names are known only once the game has run.
  std::vector<std::string> heardWithSound;  // "%" stands for the tune's name
  // Tells whether M, pressed after the event, should start a tune.
  bool tuneInPlayAfter;
};

// The lines come in by value, so the table's own text stays untouched for the next use. Only the
// last character of a line is looked at: with med3 as the tune, "play %" becomes "play med3",
// while "wave gulp" passes through unchanged.
std::vector<std::string> WithTune(std::vector<std::string> lines, const std::string& tune,
                                  const std::string& nextTune) {
  for (std::string& line : lines) {
    if (line.ends_with("%")) line.replace(line.size() - 1, 1, tune);
    if (line.ends_with("&")) line.replace(line.size() - 1, 1, nextTune);
  }
  return lines;
}

// GoogleTest finds this function by its name and prints the case's name where it would otherwise
// dump the bytes of the struct.
void PrintTo(const SoundEvent& e, std::ostream* out) {
  *out << e.name;
}

class EveryEventUnderMute : public testing::TestWithParam<SoundEvent> {
 protected:
  struct Outcome {
    std::vector<std::string> heard;
    std::string tuneBefore;
    std::string tuneAfter;
    int16_t midiNumber = 0;
  };
  // The event in a game whose sound is on or off from the start.
  static Outcome Play(bool soundOn, ArenaHarness& h) {
    const SoundEvent& e = GetParam();
    // The switch must be set before Start, because the first tune is begun there and its "play"
    // belongs to the expected list.
    h.settings.soundOn = soundOn;
    h.Start(e.choice);
    h.RunFrames(20);
    Outcome o;
    // The name is copied now, since completing a level changes midiName during the event.
    o.tuneBefore = h.State().midiName;
    e.happen(h);
    o.heard = Heard(h);
    o.tuneAfter = h.State().midiName;
    o.midiNumber = h.State().midiNumber;
    return o;
  }
};

TEST_P(EveryEventUnderMute, NothingIsHeardAndTheTunesAreChosenAsWithSound) {
  const SoundEvent& e = GetParam();
  // Both harnesses are built with the same argument and go through the same steps, so a difference
  // in tunes can come only from the switch. The run with sound goes first: its tunes are the
  // measure for the muted one.
  ArenaHarness withSound(3);
  const Outcome on = Play(true, withSound);
  EXPECT_EQ(on.heard, WithTune(e.heardWithSound, on.tuneBefore, on.tuneAfter));

  ArenaHarness muted(3);
  const Outcome off = Play(false, muted);
  // The streamed front() is evaluated only if the expectation fails, that is, when the list has an
  // element. On an empty list it would be undefined.
  EXPECT_TRUE(off.heard.empty()) << off.heard.front();
  EXPECT_EQ(off.tuneBefore, on.tuneBefore);
  EXPECT_EQ(off.tuneAfter, on.tuneAfter);
  EXPECT_EQ(off.midiNumber, on.midiNumber);

  // M: the tune the game is in plays from its beginning; none after a game over.
  muted.audio.events.clear();
  muted.arena.Form_KeyDown(kKeyM, 0);
  EXPECT_TRUE(muted.settings.soundOn);
  const std::vector<std::string> expected = e.tuneInPlayAfter
                                                ? std::vector<std::string>{"play " + off.tuneAfter}
                                                : std::vector<std::string>{};
  EXPECT_EQ(Heard(muted), expected);
}

// The lists cover the whole run from Start on, so they open with the first tune, and order counts:
// at a level's end the old tune must stop before the new one plays. The game over case is the one
// that leaves no tune for M to bring back.
INSTANTIATE_TEST_SUITE_P(
    Events, EveryEventUnderMute,
    testing::Values(
        SoundEvent{"setup", {.gameType = game::kStandard}, [](ArenaHarness&) {}, {"play %"}, true},
        SoundEvent{"apple",
                   {.gameType = game::kEndless},
                   testing_support::EatAppleNextFrame,
                   {"play %", "wave gulp"},
                   true},
        SoundEvent{"door",
                   {.gameType = game::kStandard, .controlStyle = 2},
                   OpenTheDoor,
                   {"play %", "wave gulp", "wave explosion"},
                   true},
        SoundEvent{"dagger",
                   {.gameType = game::kDaggarDrop, .speed = 0},
                   StrikeWithADagger,
                   {"play %", "wave explosion"},
                   true},
        SoundEvent{"level",
                   {.gameType = game::kStandard, .speed = 2},
                   CompleteTheLevel,
                   {"play %", "stop %", "play &"},
                   true},
        SoundEvent{"gameover",
                   {.gameType = game::kEndless, .multiplier = 2},
                   LoseTheGame,
                   {"play %", "stop %"},
                   false}),
    testing_support::CaseName());

TEST(SoundSwitch, OffStopsTheTuneAtOnceAndOnPlaysItFromItsBeginning) {
  ArenaHarness h;
  h.Start(GameChoice{.gameType = game::kEndless});
  h.RunFrames(5);
  const std::string tune = h.State().midiName;
  // Forgetting the opening "play" makes the lists below start with the first press of M.
  h.audio.events.clear();

  h.arena.Form_KeyDown(kKeyM, 0);
  EXPECT_FALSE(h.settings.soundOn);
  EXPECT_EQ(Heard(h), std::vector<std::string>{"stop " + tune});
  testing_support::EatAppleNextFrame(h);
  // The list is unchanged after the apple: its gulp was dropped, not kept back for later.
  EXPECT_EQ(Heard(h), std::vector<std::string>{"stop " + tune});

  // Paused, M works as well and leaves the game paused.
  h.onFrame = [&] { h.arena.Form_KeyDown(kKeyP, 0); };
  h.RunFrames(5);
  // Without this the hook would press P again in the first frame after the game resumes and pause
  // it once more.
  h.onFrame = nullptr;
  ASSERT_TRUE(h.window.labelVisible);
  const int64_t pausedAt = h.frames;
  h.arena.Form_KeyDown(kKeyM, 0);
  EXPECT_TRUE(h.settings.soundOn);
  EXPECT_FALSE(h.State().running);
  // An unchanged frame count shows that M did not let the game run on, even for one frame.
  EXPECT_EQ(h.frames, pausedAt);
  // The stop is set before P is pressed, so that the resumed game gives control back after one
  // frame.
  h.stopAt = h.frames + 1;
  h.arena.Form_KeyDown(kKeyP, 0);
  testing_support::EatAppleNextFrame(h);
  EXPECT_EQ(Heard(h), (std::vector<std::string>{"stop " + tune, "play " + tune, "wave gulp"}));
}

TEST(SoundSwitch, MutedThroughALevelsEndOnPlaysTheNewLevelsTune) {
  ArenaHarness h;
  h.Start(GameChoice{.gameType = game::kStandard, .speed = 1});
  h.RunFrames(2);
  const std::string first = h.State().midiName;
  h.arena.Form_KeyDown(kKeyM, 0);
  CompleteTheLevel(h);
  CompleteTheLevel(h);
  const std::string third = h.State().midiName;
  h.arena.Form_KeyDown(kKeyM, 0);
  // The events were not cleared, so this is the whole history. The second level's tune is missing
  // because it was both chosen and dropped while muted, and the first is stopped once, by M, not
  // again at the level's end.
  EXPECT_EQ(Heard(h),
            (std::vector<std::string>{"play " + first, "stop " + first, "play " + third}));
}

// ---------------------------------------------------------------------------
// The key in scores.ini

TEST(SoundSwitch, MWritesTheKeyAndTheMenusLoadReadsItBack) {
  TempFolder folder;
  // The text holds what a careless write would spoil: a comment, Windows line breaks, and a SOUND
  // key in another section that must be neither read nor changed.
  const std::string before =
      "; kept as it is\r\n[GEN]\r\nDIF=2\r\nGAMETYPE=1\r\n[OTHER]\r\nSOUND=1\r\n";
  const std::string file = folder.FileHolding("scores.ini", before);
  ArenaHarness h;
  h.os.settingsFolder = folder.Path().string();
  game::SaveScore("950", "2", "2L", file, h.random);
  const std::string withScore = ReadBytes(file);
  // The score's keys now end the GEN section, so the place where [OTHER] begins is where a new GEN
  // key has to appear.
  const size_t afterKeys = withScore.find("[OTHER]");

  h.Start(GameChoice{.gameType = game::kEndless});
  h.RunFrames(1);
  h.arena.Form_KeyDown(kKeyM, 0);
  std::string expected = withScore;
  expected.insert(afterKeys, "SOUND=0\r\n");
  EXPECT_EQ(ReadBytes(file), expected);
  h.arena.Form_KeyDown(kKeyM, 0);
  // Nine is the length of "SOUND=0\r\n": seven characters and the two of the line break. The
  // second press must replace that line, not add another.
  expected.replace(afterKeys, 9, "SOUND=1\r\n");
  EXPECT_EQ(ReadBytes(file), expected);
  // An odd number of presses leaves SOUND=0 in the file for the menu to load below.
  h.arena.Form_KeyDown(kKeyM, 0);
  // Written beside and renamed over: nothing else is left in the folder.
  EXPECT_EQ(testing_support::FolderNames(folder.Path()).size(), 1u);

  // The next run starts with the sound off and the high score kept.
  game::Settings settings;
  game::HeadlessMenuView view;
  game::frmIntro menu(settings, h.os, view);
  menu.Form_Load();
  EXPECT_FALSE(settings.soundOn);
  EXPECT_EQ(settings.highScores[2], 950);
  EXPECT_EQ(settings.difficulty, 2);
}

// The single character 0 is the one value that turns the sound off. "00" and "-0" are zero as
// numbers and still mean on.
TEST(SoundSwitch, AnAbsentOrDamagedKeyMeansSoundOn) {
  struct Case {
    const char* name;
    std::optional<std::string> text;  // the file's bytes; nothing: no file
    bool soundOn;
  };
  // The NUL sits inside the text, so the string is built with its size, less the closing NUL.
  // Built from the pointer alone it would end at "SOUND=0" and test the plain "off" case instead.
  static constexpr char kNulLine[] = "[GEN]\nSOUND=0\0x\n";
  const Case cases[] = {
      {"no file", std::nullopt, true},
      {"no key", "[GEN]\nDIF=1\n", true},
      {"off", "[GEN]\nSOUND=0\n", false},
      {"off, key in another case", "[gen]\nsound=0\n", false},
      {"on", "[GEN]\nSOUND=1\n", true},
      {"empty", "[GEN]\nSOUND=\n", true},
      {"a word", "[GEN]\nSOUND=off\n", true},
      {"two digits", "[GEN]\nSOUND=00\n", true},
      {"a negative", "[GEN]\nSOUND=-0\n", true},
      {"binary", "[GEN]\nSOUND=\xff\x01\n", true},
      {"a NUL in the line", std::string(kNulLine, sizeof kNulLine - 1), true},
      {"another section", "[OTHER]\nSOUND=0\n", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    if (c.text) WriteBytes(folder.File("scores.ini"), *c.text);
    EXPECT_EQ(game::LoadSoundOn(folder.File("scores.ini")), c.soundOn);
  }

  TempFolder folder;  // a scores.ini that cannot be read as a file
  std::filesystem::create_directory(folder.File("scores.ini"));
  EXPECT_TRUE(game::LoadSoundOn(folder.File("scores.ini")));
}

TEST(SoundSwitch, AFileThatCannotBeWrittenLeavesTheSwitchInMemory) {
  TempFolder folder;
  // A folder under the file's name makes the write fail whatever rights the test runs with.
  std::filesystem::create_directory(folder.File("scores.ini"));
  ArenaHarness h;
  h.os.settingsFolder = folder.Path().string();
  h.Start(GameChoice{.gameType = game::kEndless});
  h.RunFrames(1);
  h.audio.events.clear();
  h.arena.Form_KeyDown(kKeyM, 0);
  EXPECT_FALSE(h.settings.soundOn);
  EXPECT_EQ(Heard(h), std::vector<std::string>{"stop " + h.State().midiName});
  EXPECT_TRUE(std::filesystem::is_directory(folder.File("scores.ini")));
}

}  // namespace
