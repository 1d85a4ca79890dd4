// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The keys the player chose: binding a key to an action's place, the keys
// the program keeps for itself, and the [KEYS] section of scores.ini, read
// back with a fallback for each place and written without touching any other
// byte of the file.

#include <gtest/gtest.h>

#include <Qt>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/Controls.h"
#include "platform/KeyTable.h"
#include "platform/qt/KeyNames.h"
#include "tests/TempFolder.h"

namespace {

using platform::Action;
using platform::Binding;
using platform::KeyTable;
using testing_support::ReadBytes;
using testing_support::TempFolder;
using testing_support::WriteBytes;

// The ten places, first and second key of each action in order.
using Places = std::vector<std::string>;

Places PlacesOf(const KeyTable& table) {
  Places places;
  for (const Action action : platform::kActions)
    for (int slot = 0; slot < platform::kKeySlots; ++slot)
      places.push_back(table.Key(action, slot));
  return places;
}

const Places kDefaultPlaces = {"Left", "A", "Right", "D", "P", "", "F1", "", "M", ""};

TEST(KeyTableDefaults, AreTheArrowsPF1AndMWithAAndD) {
  const KeyTable table = KeyTable::Defaults();
  EXPECT_EQ(PlacesOf(table), kDefaultPlaces);
  EXPECT_EQ(table.ActionOf("A"), Action::TurnLeft);
  EXPECT_EQ(table.ActionOf("D"), Action::TurnRight);
  EXPECT_EQ(table.ActionOf("F1"), Action::ShowApple);
  EXPECT_EQ(table.ActionOf("Up"), std::nullopt);
  EXPECT_EQ(table.ActionOf(""), std::nullopt);
}

TEST(KeyTableDefaults, EachActionReachesTheArenaByItsOwnKeyCode) {
  EXPECT_EQ(platform::KeyCodeOf(Action::TurnLeft), platform::kKeyLeft);
  EXPECT_EQ(platform::KeyCodeOf(Action::TurnRight), platform::kKeyRight);
  EXPECT_EQ(platform::KeyCodeOf(Action::Pause), platform::kKeyP);
  EXPECT_EQ(platform::KeyCodeOf(Action::ShowApple), platform::kKeyF1);
  EXPECT_EQ(platform::KeyCodeOf(Action::Sound), platform::kKeyM);
}

struct BindStep {
  Action action;
  int slot;
  const char* key;
};

struct BindCase {
  const char* name;
  std::vector<BindStep> steps;
  Binding::Outcome lastOutcome;
  Places places;
  const char* refusal;  // the word for the last step
};

class KeyBinding : public ::testing::TestWithParam<BindCase> {};

TEST_P(KeyBinding, BindsOrRefusesWithAWord) {
  KeyTable table = KeyTable::Defaults();
  Binding last;
  std::string lastKey;
  for (const BindStep& step : GetParam().steps) {
    last = table.Bind(step.action, step.slot, step.key);
    lastKey = step.key;
  }
  EXPECT_EQ(last.outcome, GetParam().lastOutcome);
  EXPECT_EQ(PlacesOf(table), GetParam().places);
  EXPECT_EQ(platform::RefusalText(lastKey, last), GetParam().refusal);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, KeyBinding,
    ::testing::Values(
        BindCase{"SecondKeys",
                 {{Action::Pause, 1, "Space"}, {Action::Sound, 1, "S"}},
                 Binding::Bound,
                 {"Left", "A", "Right", "D", "P", "Space", "F1", "", "M", "S"},
                 ""},
        BindCase{"NewFirstKey",
                 {{Action::TurnLeft, 0, "J"}},
                 Binding::Bound,
                 {"J", "A", "Right", "D", "P", "", "F1", "", "M", ""},
                 ""},
        // Left and Right change places by way of a free key.
        BindCase{"SwapThroughAFreeKey",
                 {{Action::TurnLeft, 0, "X"},
                  {Action::TurnRight, 0, "Left"},
                  {Action::TurnLeft, 0, "Right"}},
                 Binding::Bound,
                 {"Right", "A", "Left", "D", "P", "", "F1", "", "M", ""},
                 ""},
        BindCase{"TheActionsOwnSecondKeyChangesPlaces",
                 {{Action::TurnLeft, 0, "A"}},
                 Binding::Bound,
                 {"A", "Left", "Right", "D", "P", "", "F1", "", "M", ""},
                 ""},
        BindCase{"TheSameKeyAgain", {{Action::Pause, 0, "P"}}, Binding::Bound, kDefaultPlaces, ""},
        BindCase{"AnotherActionsKeyRefused",
                 {{Action::TurnLeft, 0, "D"}},
                 Binding::Taken,
                 kDefaultPlaces,
                 "D is already the key for Turn right; choose another key."},
        BindCase{"AnotherActionsSecondChoiceRefused",
                 {{Action::Pause, 1, "Q"}, {Action::Sound, 0, "Q"}},
                 Binding::Taken,
                 {"Left", "A", "Right", "D", "P", "Q", "F1", "", "M", ""},
                 "Q is already the key for Pause; choose another key."},
        BindCase{"EscRefused",
                 {{Action::Pause, 0, "Esc"}},
                 Binding::Reserved,
                 kDefaultPlaces,
                 "Esc is kept for leaving full screen; choose another key."},
        BindCase{"F11Refused",
                 {{Action::Sound, 1, "F11"}},
                 Binding::Reserved,
                 kDefaultPlaces,
                 "F11 is kept for full screen; choose another key."},
        BindCase{"ZoomKeyRefused",
                 {{Action::TurnRight, 1, "+"}},
                 Binding::Reserved,
                 kDefaultPlaces,
                 "+ is kept for zooming in (Ctrl++); choose another key."},
        BindCase{"CtrlRefused",
                 {{Action::TurnLeft, 1, "Control"}},
                 Binding::Reserved,
                 kDefaultPlaces,
                 "Control is kept for the program's shortcuts; choose another key."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ReservedKeys, AreFullScreenZoomAndTheShortcutKeys) {
  for (const char* key : {"Esc", "F11", "+", "-", "0", "Control", "Alt", "Meta"})
    EXPECT_TRUE(platform::IsReservedKey(key)) << key;
  for (const char* key : {"Left", "A", "Shift", "F1", "1", "=", "Space", "Return"})
    EXPECT_FALSE(platform::IsReservedKey(key)) << key;
}

// What the file's [KEYS] section holds, and the table read from it.
struct ReadCase {
  const char* name;
  const char* section;
  Places places;
};

class KeysFromFile : public ::testing::TestWithParam<ReadCase> {};

TEST_P(KeysFromFile, FallBackToTheDefaultPlaceByPlace) {
  TempFolder folder;
  const std::string file =
      folder.FileHolding("scores.ini", std::string("[GEN]\r\nSPEED=2\r\n") + GetParam().section);
  const KeyTable table = platform::ReadKeyTable(file, platform::CanonicalKeyName);
  EXPECT_EQ(PlacesOf(table), GetParam().places);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, KeysFromFile,
    ::testing::Values(
        ReadCase{"NoSection", "", kDefaultPlaces},
        ReadCase{"EveryPlace",
                 "[KEYS]\r\nLEFT=J\r\nLEFT2=Left\r\nRIGHT=L\r\nRIGHT2=Right\r\nPAUSE=Space\r\n"
                 "PAUSE2=P\r\nAPPLE=F2\r\nAPPLE2=F1\r\nSOUND=S\r\nSOUND2=M\r\n",
                 {"J", "Left", "L", "Right", "Space", "P", "F2", "F1", "S", "M"}},
        ReadCase{"Swapped",
                 "[KEYS]\r\nLEFT=Right\r\nRIGHT=Left\r\n",
                 {"Right", "A", "Left", "D", "P", "", "F1", "", "M", ""}},
        ReadCase{"SpeltAnotherWay",
                 "[keys]\r\nleft=left\r\nPAUSE=space\r\nSOUND=ö\r\n",
                 {"Left", "A", "Right", "D", "Space", "", "F1", "", "Ö", ""}},
        ReadCase{"DamagedEntries",
                 "[KEYS]\r\nLEFT=Lefft\r\nRIGHT=Ctrl+D\r\nPAUSE=A,B\r\nAPPLE=F1x\r\nSOUND=\r\n",
                 kDefaultPlaces},
        ReadCase{"OneDamagedAmongGoodOnes",
                 "[KEYS]\r\nLEFT=J\r\nRIGHT=\x01\x02\r\nPAUSE=Space\r\n",
                 {"J", "A", "Right", "D", "Space", "", "F1", "", "M", ""}},
        ReadCase{"ReservedEntries", "[KEYS]\r\nPAUSE=Esc\r\nAPPLE=F11\r\nSOUND2=0\r\n",
                 kDefaultPlaces},
        // The later of two places naming one key falls back.
        ReadCase{"Duplicates",
                 "[KEYS]\r\nLEFT=Q\r\nRIGHT=Q\r\nPAUSE2=Q\r\n",
                 {"Q", "A", "Right", "D", "P", "", "F1", "", "M", ""}},
        // A's default place is taken by the file's Sound key: Turn left
        // keeps only its first key.
        ReadCase{"ADefaultHeldByAnEntry",
                 "[KEYS]\r\nSOUND=A\r\n",
                 {"Left", "", "Right", "D", "P", "", "F1", "", "A", ""}},
        // A second key written as none was cleared by the player and stays
        // none; a first key written as none falls back.
        ReadCase{"ClearedSecondKeys",
                 "[KEYS]\r\nLEFT=\r\nLEFT2=\r\nRIGHT2= \r\nPAUSE2=\r\n",
                 {"Left", "", "Right", "", "P", "", "F1", "", "M", ""}},
        // With neither its own keys nor its defaults free, Turn right would
        // have no key at all: the whole table is the default one.
        ReadCase{"AnActionLeftWithoutAKey", "[KEYS]\r\nLEFT=Right\r\nLEFT2=D\r\nRIGHT=Nothing\r\n",
                 kDefaultPlaces}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(KeysInTheFile, AReadOfAMissingFileGivesTheDefaultsAndMakesNoFile) {
  TempFolder folder;
  const std::string file = folder.File("scores.ini");
  EXPECT_EQ(platform::ReadKeyTable(file, platform::CanonicalKeyName), KeyTable::Defaults());
  EXPECT_FALSE(std::filesystem::exists(file));
}

// Every byte outside the [KEYS] section stays as it was: comments, other
// sections, odd line ends and a section the game does not know.
TEST(KeysInTheFile, RoundTripKeepsEveryOtherByte) {
  TempFolder folder;
  const std::string before =
      "; kept by hand\r\n[GEN]\r\nDIF=2\r\nSPEED=3\r\n0=bdfhjl\r\n\r\n[OTHER]\nx = y \n";
  const std::string file = folder.FileHolding("scores.ini", before);
  KeyTable table = KeyTable::Defaults();
  table.Bind(Action::TurnLeft, 0, "J");
  table.Bind(Action::Pause, 1, "Space");
  table.Bind(Action::Sound, 1, "=");
  ASSERT_TRUE(platform::WriteKeyTable(table, file));
  const std::string written = ReadBytes(file);
  ASSERT_GE(written.size(), before.size());
  EXPECT_EQ(written.substr(0, before.size()), before);
  EXPECT_NE(written.find("[KEYS]"), std::string::npos);
  EXPECT_EQ(platform::ReadKeyTable(file, platform::CanonicalKeyName), table);

  // Written again with other keys: only the section's values change, and the
  // section after it is kept too.
  WriteBytes(file, written + "[LATER]\r\nz=1\r\n");
  table.Bind(Action::TurnLeft, 0, "K");
  ASSERT_TRUE(platform::WriteKeyTable(table, file));
  const std::string again = ReadBytes(file);
  std::string expected = written + "[LATER]\r\nz=1\r\n";
  expected.replace(expected.find("LEFT=J"), 6, "LEFT=K");
  EXPECT_EQ(again, expected);
  EXPECT_EQ(platform::ReadKeyTable(file, platform::CanonicalKeyName), table);
}

TEST(KeysInTheFile, AreSpeltAsThePlayerReadsThem) {
  TempFolder folder;
  const std::string file = folder.File("scores.ini");
  ASSERT_TRUE(platform::WriteKeyTable(KeyTable::Defaults(), file));
  EXPECT_EQ(ReadBytes(file),
            "[KEYS]\nLEFT=Left\nLEFT2=A\nRIGHT=Right\nRIGHT2=D\nPAUSE=P\nPAUSE2=\nAPPLE=F1\n"
            "APPLE2=\nSOUND=M\nSOUND2=\n");
}

TEST(KeyNames, AreQtsPortableNamesOfSingleKeys) {
  EXPECT_EQ(platform::KeyNameOf(Qt::Key_Left), "Left");
  EXPECT_EQ(platform::KeyNameOf(Qt::Key_A), "A");
  EXPECT_EQ(platform::KeyNameOf(Qt::Key_PageUp), "PgUp");
  EXPECT_EQ(platform::KeyNameOf(Qt::Key_Control), "Control");
  EXPECT_EQ(platform::KeyNameOf(Qt::Key_AltGr), "");
  EXPECT_EQ(platform::KeyNameOf(Qt::Key_unknown), "");
  EXPECT_EQ(platform::CanonicalKeyName("pgup"), "PgUp");
  EXPECT_EQ(platform::CanonicalKeyName("Ctrl+A"), "");
  EXPECT_EQ(platform::CanonicalKeyName(""), "");
}

}  // namespace
