// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

// scores.ini: reading and writing keys, hostile files, safe replacement, and
// the scrambled high scores.

#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "menu/HeadlessMenuView.h"
#include "menu/MenuForm.h"
#include "menu/Storage.h"
#include "platform/IniFile.h"
#include "platform/Random.h"
#include "platform/doubles/StandInMachine.h"
#include "tests/TempFolder.h"

namespace {

using namespace std::string_literals;
using testing_support::FolderNames;
using testing_support::ReadBytes;
using testing_support::TempFolder;
using testing_support::WriteBytes;
namespace fs = std::filesystem;

// Every byte from 0 to 255, twice: control characters, brackets, equals
// signs, line breaks and 8-bit bytes all in one run.
std::string BinaryJunk() {
  // The result is 512 bytes and ends without a line break, since byte 255 comes last. Text put
  // after it needs a break of its own, or its first line would be part of the junk.
  std::string junk;
  for (int round = 0; round < 2; ++round)
    for (int byte = 0; byte < 256; ++byte) junk += static_cast<char>(byte);
  return junk;
}

// What a plain text looks like once scrambled: each code doubled.
std::string Scrambled(const std::string& plain) {
  std::string stored;
  // The detour through unsigned char keeps codes above 127 from turning negative before they are
  // doubled. "950" has the codes 57, 53 and 48 and becomes 114, 106 and 96, the text "rj`".
  for (const char c : plain) stored += static_cast<char>(static_cast<unsigned char>(c) * 2);
  return stored;
}

// ---------------------------------------------------------------------------
// Reading

struct ReadCase {
  const char* name;
  // A std::string, not a pointer, because some files contain NUL bytes that would end a C string
  // early.
  std::string file;
  const char* key;
  std::string expected;
};

class IniRead : public ::testing::TestWithParam<ReadCase> {};

TEST_P(IniRead, FindsTheValueOrNothing) {
  TempFolder folder;
  const std::string file = folder.FileHolding("scores.ini", GetParam().file);
  EXPECT_EQ(game::ReadIni("GEN", GetParam().key, file), GetParam().expected);
  EXPECT_EQ(ReadBytes(file), GetParam().file) << "reading changed the file";
}

// Names are matched without regard to case and trimmed, and the first match wins, even across
// repeated sections: in RepeatedSectionsActAsOne the first GEN has no DIF, the 5 belongs to X, and
// so the 2 in the second [gen] is found before the 0. A line with a NUL counts neither as key nor
// as header, but the lines after it are read. Values stop at 254 characters, so 255 sevens come
// back as 254. The literals ending in s keep their NULs.
INSTANTIATE_TEST_SUITE_P(
    Files, IniRead,
    ::testing::Values(
        ReadCase{"Plain", "[GEN]\nDIF=2\nSPEED=3\n", "SPEED", "3"},
        ReadCase{"NamesIgnoreCase", "[gen]\ndif=2\n", "DIF", "2"},
        ReadCase{"AbsentKey", "[GEN]\nDIF=2\n", "SPEED", ""},
        ReadCase{"OtherSection", "[X]\nDIF=2\n", "DIF", ""},
        ReadCase{"KeyBeforeAnySection", "DIF=2\n[GEN]\n", "DIF", ""},
        ReadCase{"EmptyFile", "", "DIF", ""}, ReadCase{"EmptyValue", "[GEN]\nDIF=\n", "DIF", ""},
        ReadCase{"SpacesAroundNamesAndValue", "[ GEN ]\n  DIF =  2  \n", "DIF", "2"},
        ReadCase{"WindowsLineBreaks", "[GEN]\r\nDIF=2\r\n", "DIF", "2"},
        ReadCase{"OldMacLineBreaks", "[GEN]\rDIF=2\r", "DIF", "2"},
        ReadCase{"NoBreakAtTheEnd", "[GEN] trailing words\nDIF=2", "DIF", "2"},
        ReadCase{"ByteOrderMark", "\xEF\xBB\xBF[GEN]\nDIF=2\n", "DIF", "2"},
        ReadCase{"CommentsSkipped", "; scores\n[GEN]\n;DIF=9\n#DIF=8\nDIF=2\n", "DIF", "2"},
        ReadCase{"LineWithoutEquals", "[GEN]\nDIF\nDIF=2\n", "DIF", "2"},
        ReadCase{"UnclosedHeaderIsNoSection", "[GEN\nDIF=2\n", "DIF", ""},
        ReadCase{"RepeatedKeyFirstWins", "[GEN]\nDIF=2\nDIF=0\n", "DIF", "2"},
        ReadCase{"RepeatedSectionsActAsOne", "[GEN]\nA=1\n[X]\nDIF=5\n[gen]\nDIF=2\nDIF=0\n", "DIF",
                 "2"},
        ReadCase{"EarlierSectionWins", "[GEN]\nDIF=1\n[GEN]\nDIF=2\n", "DIF", "1"},
        ReadCase{"QuotesKept", "[GEN]\nDIF=\"2\"\n", "DIF", "\"2\""},
        ReadCase{"NoMultiLineValues", "[GEN]\nDIF=<<<END\nx\nEND\n", "DIF", "<<<END"},
        ReadCase{"EightBitBytesKept", "[GEN]\n2=\xE0\xFF\x80\n", "2", "\xE0\xFF\x80"},
        ReadCase{"LineWithNulIsUnreadable", "[GEN]\nDIF=2\0junk\nSPEED=3\n"s, "DIF", ""},
        ReadCase{"LinesAfterNulRead", "[GEN]\nDIF=2\0junk\nSPEED=3\n"s, "SPEED", "3"},
        ReadCase{"NulsFirst", "\0\0\0\n[GEN]\nDIF=2\n"s, "DIF", "2"},
        ReadCase{"NulInHeaderIsNoSection", "[GEN]\0\nDIF=2\n"s, "DIF", ""},
        ReadCase{"BinaryJunkFirst", BinaryJunk() + "\n[GEN]\nDIF=2\n", "DIF", "2"},
        ReadCase{"HundredThousandCharacterLine", std::string(100000, 'x') + "\n[GEN]\nDIF=2\n",
                 "DIF", "2"},
        ReadCase{"HundredThousandCharacterValue", "[GEN]\nDIF=" + std::string(100000, '7'), "DIF",
                 std::string(254, '7')},
        ReadCase{"LongValueCutTo254", "[GEN]\nDIF=" + std::string(255, '7') + "\n", "DIF",
                 std::string(254, '7')},
        ReadCase{"Value254Whole", "[GEN]\nDIF=" + std::string(254, '7') + "\n", "DIF",
                 std::string(254, '7')}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(IniReadPlaces, AbsentOrUnreadableFileGivesNothingAndCreatesNothing) {
  TempFolder folder;
  WriteBytes(folder.File("plain"), "[GEN]\nDIF=2\n");
  fs::create_directory(folder.Path() / "folder.ini");
  const std::vector<std::string> files = {
      folder.File("scores.ini"), folder.File("missing/scores.ini"),
      folder.File("plain/scores.ini"),  // a file where a folder should be
      folder.File("folder.ini"),        // a folder where the file should be
  };
  for (const std::string& file : files) {
    EXPECT_EQ(game::ReadIni("GEN", "DIF", file), "") << file;
  }
  EXPECT_FALSE(fs::exists(folder.Path() / "scores.ini"));
  EXPECT_FALSE(fs::exists(folder.Path() / "missing"));
  // The two names are "plain" and "folder.ini", made above. A third would be something the reading
  // left behind.
  EXPECT_EQ(FolderNames(folder.Path()).size(), 2u);
}

// ---------------------------------------------------------------------------
// Writing

struct WriteCase {
  const char* name;
  std::string before;
  const char* key;
  const char* value;
  std::string after;
};

class IniWrite : public ::testing::TestWithParam<WriteCase> {};

TEST_P(IniWrite, ChangesOnlyTheKeysLine) {
  TempFolder folder;
  const std::string file = folder.FileHolding("scores.ini", GetParam().before);
  // WriteIni reports success as 1 and failure as 0, and the failing places are tested further
  // down.
  EXPECT_EQ(game::WriteIni("GEN", GetParam().key, GetParam().value, file), 1);
  EXPECT_EQ(ReadBytes(file), GetParam().after);
  EXPECT_EQ(game::ReadIni("GEN", GetParam().key, file), GetParam().value);
  // The new text is first written to a second file in the same folder, which must be gone once the
  // write is done.
  EXPECT_EQ(FolderNames(folder.Path()), std::vector<std::string>{"scores.ini"})
      << "a write left a file behind";
}

// A replaced line is written anew as key=value: "  dif = 2  " becomes "dif=1", with the file's
// spelling but without its blanks. A new key goes after the last key of the first matching
// section, ahead of the blank line that closes it. A new section goes to the end, after a line
// break if the last line lacks one. New lines take the break the file uses. In NulBytesKept the
// first DIF line holds a NUL, so it is passed over and the second one is changed.
INSTANTIATE_TEST_SUITE_P(
    Files, IniWrite,
    ::testing::Values(
        WriteCase{"EmptyFile", "", "DIF", "1", "[GEN]\nDIF=1\n"},
        WriteCase{"Replace", "[GEN]\nDIF=2\n", "DIF", "1", "[GEN]\nDIF=1\n"},
        WriteCase{"KeepsTheFilesSpelling", "[gen]\n  dif = 2  \n", "DIF", "1", "[gen]\ndif=1\n"},
        WriteCase{"EverythingElseStays",
                  "; my scores\n[X]\nA=1\n\n[GEN]\n; note\nDIF=2\nSPEED=3\n\n[Y]\nB=2\n", "DIF",
                  "0", "; my scores\n[X]\nA=1\n\n[GEN]\n; note\nDIF=0\nSPEED=3\n\n[Y]\nB=2\n"},
        WriteCase{"NewKeyAfterTheSectionsLastKey", "[GEN]\nDIF=2\n\n[X]\nA=1\n", "SPEED", "3",
                  "[GEN]\nDIF=2\nSPEED=3\n\n[X]\nA=1\n"},
        WriteCase{"NewKeyInEmptySection", "[GEN]", "DIF", "1", "[GEN]\nDIF=1\n"},
        WriteCase{"NewSectionAtTheEnd", "[X]\nA=1", "DIF", "1", "[X]\nA=1\n[GEN]\nDIF=1\n"},
        WriteCase{"WindowsLineBreaksKept", "[X]\r\nA=1\r\n", "DIF", "1",
                  "[X]\r\nA=1\r\n[GEN]\r\nDIF=1\r\n"},
        WriteCase{"RepeatedKeyFirstReplaced", "[GEN]\nDIF=2\nDIF=0\n", "DIF", "1",
                  "[GEN]\nDIF=1\nDIF=0\n"},
        WriteCase{"RepeatedSectionsKeyInSecond", "[GEN]\nA=1\n[X]\n[GEN]\nDIF=2\n", "DIF", "1",
                  "[GEN]\nA=1\n[X]\n[GEN]\nDIF=1\n"},
        WriteCase{"RepeatedSectionsNewKeyInFirst", "[GEN]\nA=1\n\n[GEN]\nDIF=2\n", "SPEED", "3",
                  "[GEN]\nA=1\nSPEED=3\n\n[GEN]\nDIF=2\n"},
        WriteCase{"BlankLineAfterMixedBreaksKept", "[X]\r[GEN]\n\n[Y]\n", "DIF", "1",
                  "[X]\r[GEN]\nDIF=1\n\n[Y]\n"},
        WriteCase{"ByteOrderMarkKept", "\xEF\xBB\xBF[GEN]\nDIF=2\n", "DIF", "1",
                  "\xEF\xBB\xBF[GEN]\nDIF=1\n"},
        WriteCase{"NulBytesKept", "\0\x01junk\0\n[GEN]\nDIF=2\0\nDIF=2\n"s, "DIF", "1",
                  "\0\x01junk\0\n[GEN]\nDIF=2\0\nDIF=1\n"s},
        WriteCase{"BinaryJunkKept", BinaryJunk(), "DIF", "1", BinaryJunk() + "\n[GEN]\nDIF=1\n"},
        WriteCase{"LongLineKept", "[GEN]\n" + std::string(100000, 'x') + "\nDIF=2\n", "DIF", "1",
                  "[GEN]\n" + std::string(100000, 'x') + "\nDIF=1\n"},
        WriteCase{"ScrambledValue", "[GEN]\n2=old\n", "2", "bcdefpqr`", "[GEN]\n2=bcdefpqr`\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(IniWriteFile, NewFileIsCreatedWithItsSection) {
  TempFolder folder;
  const std::string file = folder.File("scores.ini");
  // The first write has to make both file and section. The second must find that section and add
  // to it, not open another.
  EXPECT_TRUE(platform::WritePrivateProfileString("GEN", "DIF", "1", file));
  EXPECT_TRUE(platform::WritePrivateProfileString("GEN", "GAMETYPE", "4", file));
  EXPECT_EQ(ReadBytes(file), "[GEN]\nDIF=1\nGAMETYPE=4\n");
}

TEST(IniWriteFile, WhatCannotStandOnOneLineIsRefused) {
  TempFolder folder;
  const std::string file = folder.File("scores.ini");
  const std::string before = "[GEN]\nDIF=2\n";
  WriteBytes(file, before);
  struct Refused {
    std::string section, key, value;
  };
  // Each entry would read back as something else if it were written. "1\n[X]" would open a
  // section, " 1" would lose its blank, "A=B" would become the key A, ";DIF" would be a comment,
  // and "G]EN" would end its header after the G. Refusing them keeps the rule that what was
  // written is what is read.
  const std::vector<Refused> refused = {
      {"GEN", "DIF", "1\n[X]"}, {"GEN", "DIF", "1\nA=2"}, {"GEN", "DIF", "1\r"},
      {"GEN", "DIF", " 1"},     {"GEN", "DIF", "1\0"s},   {"GEN", "A=B", "1"},
      {"GEN", "", "1"},         {"GEN", ";DIF", "1"},     {"GEN", "[DIF", "1"},
      {"G]EN", "DIF", "1"},     {"GEN\n", "DIF", "1"},    {"GEN", "DIF\0"s, "1"},
  };
  for (const Refused& r : refused) {
    EXPECT_FALSE(platform::WritePrivateProfileString(r.section, r.key, r.value, file))
        << "[" << r.section << "] " << r.key << "=" << r.value;
  }
  EXPECT_EQ(ReadBytes(file), before);
}

TEST(IniWriteFile, WriteThatCannotHappenChangesNothing) {
  TempFolder folder;
  WriteBytes(folder.File("plain"), "[GEN]\nDIF=2\n");
  fs::create_directory(folder.Path() / "folder.ini");
  const std::vector<std::string> files = {
      folder.File("plain/scores.ini"),    // the folder is a file
      folder.File("folder.ini"),          // the file is a folder
      folder.File("missing/scores.ini"),  // the folder is not there
      "/proc/vortlebee-scores.ini",       // a folder no one may write into
  };
  for (const std::string& file : files) {
    EXPECT_EQ(game::WriteIni("GEN", "DIF", "1", file), 0) << file;
    EXPECT_EQ(game::ReadIni("GEN", "DIF", file), "") << file;
  }
  // The failed attempt to use "plain" as a folder must not have cost it its contents.
  EXPECT_EQ(ReadBytes(folder.File("plain")), "[GEN]\nDIF=2\n");
  EXPECT_TRUE(fs::is_empty(folder.Path() / "folder.ini"));
  EXPECT_FALSE(fs::exists(folder.Path() / "missing"));
  EXPECT_EQ(FolderNames(folder.Path()).size(), 2u);
}

TEST(IniWriteFile, OldFileIsReplacedNotRewritten) {
  TempFolder folder;
  const std::string file = folder.File("scores.ini");
  const std::string before = "[GEN]\nDIF=2\n";
  WriteBytes(file, before);
  ::chmod(file.c_str(), 0640);
  // A second name for the old file's bytes: a rewrite in place would change
  // what it shows.
  fs::create_hard_link(file, folder.File("old.ini"));
  ASSERT_TRUE(platform::WritePrivateProfileString("GEN", "DIF", "1", file));
  EXPECT_EQ(ReadBytes(folder.File("old.ini")), before);
  EXPECT_EQ(ReadBytes(file), "[GEN]\nDIF=1\n");
  struct stat after {};
  ASSERT_EQ(::stat(file.c_str(), &after), 0);
  // The mask drops the bits for the kind of file and leaves the permissions. As the file is a new
  // one, they have to be carried over from the old.
  EXPECT_EQ(after.st_mode & 0777, 0640u) << "the new file lost the old one's permissions";
}

// The test takes a write apart into its three steps: WithValue works out the new text, WriteBeside
// puts it into a second file, and ReplaceWith renames that over the old one. Up to the last step a
// reader sees the old file whole.
TEST(IniWriteFile, StopBetweenWritingAndRenamingLeavesTheOldFile) {
  TempFolder folder;
  const std::string file = folder.File("scores.ini");
  const std::string before = "[GEN]\nDIF=2\nSPEED=3\n";
  WriteBytes(file, before);

  const std::optional<std::string> updated = platform::ini::WithValue(before, "GEN", "DIF", "0");
  ASSERT_TRUE(updated.has_value());
  // WriteBeside returns the path of the file it wrote, so an empty one means that nothing was
  // written.
  const std::string newFile = platform::ini::WriteBeside(file, *updated);
  ASSERT_FALSE(newFile.empty());
  // The program stops here, before the rename.
  EXPECT_EQ(ReadBytes(file), before);
  EXPECT_EQ(game::ReadIni("GEN", "DIF", file), "2");
  EXPECT_EQ(ReadBytes(newFile), "[GEN]\nDIF=0\nSPEED=3\n");
  // A rename replaces a file in one step only within one file system, and the same folder
  // guarantees that.
  EXPECT_EQ(fs::path(newFile).parent_path(), folder.Path()) << "must lie beside, to rename";

  // The next run's writes are not troubled by the leftover.
  EXPECT_TRUE(platform::WritePrivateProfileString("GEN", "SPEED", "1", file));
  // DIF is still 2, so this write started from scores.ini itself and took nothing from the
  // leftover, where DIF is 0.
  EXPECT_EQ(ReadBytes(file), "[GEN]\nDIF=2\nSPEED=1\n");

  // Had the rename come, the new text would have been complete.
  EXPECT_TRUE(platform::ini::ReplaceWith(newFile, file));
  // SPEED is 3 again because the leftover holds the whole text as it was worked out before SPEED
  // was written.
  EXPECT_EQ(ReadBytes(file), "[GEN]\nDIF=0\nSPEED=3\n");
  EXPECT_EQ(FolderNames(folder.Path()), std::vector<std::string>{"scores.ini"});
}

TEST(IniWriteFile, SymbolicLinkStaysALink) {
  TempFolder folder;
  const std::string real = folder.File("real.ini");
  const std::string link = folder.File("scores.ini");
  WriteBytes(real, "[GEN]\nDIF=2\n");
  fs::create_symlink(real, link);
  ASSERT_TRUE(platform::WritePrivateProfileString("GEN", "DIF", "1", link));
  // A rename onto the link's own name would put a plain file in its place and leave real.ini with
  // the old text. The link must therefore be followed before the rename.
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(ReadBytes(real), "[GEN]\nDIF=1\n");
}

// How many times `save` puts a new file in place of scores.ini in `folder`.
int ReplacementsOfTheFile(const fs::path& folder, const std::function<void()>& save) {
  // The watch must be in place before save runs, as inotify reports only what happens afterwards.
  // Without blocking, read fails once the queue is empty, and that ends the loop below.
  const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (watch < 0 || inotify_add_watch(watch, folder.c_str(), IN_MOVED_TO | IN_CREATE) < 0) {
    ADD_FAILURE() << "no inotify";
    // No expected count is negative, so the caller's comparison fails as well.
    return -1;
  }
  save();
  int replacements = 0;
  // The buffer is read as inotify_event records, so it needs their alignment.
  alignas(inotify_event) char buffer[4096];
  for (ssize_t got; (got = read(watch, buffer, sizeof buffer)) > 0;) {
    for (char* at = buffer; at < buffer + got;) {
      const auto* event = reinterpret_cast<const inotify_event*>(at);
      // The file written beside has another name and is not counted, though its creation is
      // reported too. The name is padded with NULs, and the string ends at the first of them.
      if (event->len > 0 && std::string(event->name) == "scores.ini") ++replacements;
      // Records differ in size: len is the room taken by the name after the fixed part, padding
      // included.
      at += sizeof(inotify_event) + event->len;
    }
  }
  close(watch);
  return replacements;
}

// A program killed between two writes of one save would leave a mix: a new
// score under an old length reads back as another number, and half the
// choices of a Start as a selection nobody made. Each save is one change.
TEST(IniWriteFile, EachSaveIsOneChangeOfTheFile) {
  TempFolder folder;
  const std::string file = folder.FileHolding("scores.ini", "; kept\n[GEN]\nSPEED=3\n");
  platform::doubles::StandInMachine machine{0, 5, folder.Path().string()};
  // The score and its length are two keys, so saving them one after the other would give 2 here.
  EXPECT_EQ(ReplacementsOfTheFile(folder.Path(),
                                  [&] { game::SaveScore("950", "2", "2L", file, machine.random); }),
            1);
  EXPECT_EQ(game::LoadScore(file, "2", "2L"), "950");

  game::Settings settings;
  game::HeadlessMenuView view;
  game::frmIntro menu(settings, machine.os, view);
  // Load and Activate come before the click, as they do for a menu on the screen, so that Start
  // saves choices that have been set up.
  menu.Form_Load();
  menu.Form_Activate();
  EXPECT_EQ(ReplacementsOfTheFile(folder.Path(), [&] { menu.cmdStart_Click(); }), 1);
  for (const char* key : {"DIF", "SIZE", "CONTROL"})
    EXPECT_EQ(game::ReadIni("GEN", key, file), "1") << key;
  EXPECT_EQ(game::ReadIni("GEN", "GAMETYPE", file), "0");
  // SPEED=3 was in the file from the beginning. It went through the menu's load and came back with
  // the save.
  EXPECT_EQ(game::ReadIni("GEN", "SPEED", file), "3");
  EXPECT_EQ(game::LoadScore(file, "2", "2L"), "950");
}

// ---------------------------------------------------------------------------
// The scrambler

class ScoreStorage : public ::testing::Test {
 protected:
  // The order of the members matters, as they are built from top to bottom: random needs the
  // clock, and file needs the folder.
  platform::doubles::VirtualClock clock;
  platform::Random random{clock, 7};
  TempFolder folder;
  std::string file = folder.File("scores.ini");
};

// The ten digits get six pad digits on either side, which makes 22 characters. Doubling turns the
// codes 48 to 57 into the even codes 96 to 114, and decoding halves them again, so the score
// starts at index 6.
TEST_F(ScoreStorage, ScrambledTextIsPaddedDigitsDoubled) {
  std::set<char> padDigits;
  // With twelve pads a round, 300 rounds draw 3600 digits, plenty for all nine values to turn up.
  // A 9 is never a pad.
  for (int draw = 0; draw < 300; ++draw) {
    const std::string stored = game::EncodeScore("0123456789", random);
    ASSERT_EQ(stored.size(), 22u);
    for (const char c : stored) {
      const auto code = static_cast<unsigned char>(c);
      ASSERT_TRUE(code >= '0' * 2 && code <= '9' * 2 && code % 2 == 0) << int(code);
    }
    const std::string plain = game::DecodeScore(stored);
    ASSERT_EQ(plain.substr(6, 10), "0123456789");
    for (const std::string& pads : {plain.substr(0, 6), plain.substr(16)}) {
      for (const char pad : pads) {
        ASSERT_TRUE(pad >= '0' && pad <= '8') << "pad digit " << pad;
        padDigits.insert(pad);
      }
    }
  }
  EXPECT_EQ(padDigits.size(), 9u) << "every digit from 0 to 8 should turn up as a pad";
}

TEST_F(ScoreStorage, PadsComeFromTheSharedGenerator) {
  // Built like the fixture's generator, this one yields the same numbers, so the pads can be
  // foretold.
  platform::Random same{clock, 7};
  std::string expected;
  for (int i = 0; i < 12; ++i) expected += static_cast<char>('0' + same.Range(9, 0));
  // An empty score leaves nothing but the twelve pads, the front six at 0 to 5 and the back six at
  // 6 to 11.
  const std::string plain = game::DecodeScore(game::EncodeScore("", random));
  // Front and back digits are drawn in turns.
  std::string drawn;
  // The pairs are characters 0 and 6, then 1 and 7, and so on up to 5 and 11, which puts the
  // digits back in the order they were drawn.
  for (int i = 0; i < 6; ++i) drawn += std::string{plain[static_cast<size_t>(i)], plain[6u + i]};
  EXPECT_EQ(drawn, expected);
}

TEST(ScoreDecoding, DividesEachCodeDroppingTheRemainder) {
  EXPECT_EQ(game::DecodeScore(""), "");
  // The codes 96, 97 and 114 halve to 48, 48 and 57. The odd 97 loses its half and gives a second
  // 0.
  EXPECT_EQ(game::DecodeScore("`ar"), "009");
  // 0xE1 must count as 225, which halves to 112, the letter p. Taken as a signed character it
  // would be negative and give another letter.
  EXPECT_EQ(game::DecodeScore("\xE1\x02"), "p\x01");
}

struct SavedScore {
  const char* score;
  const char* lengthText;
};

// The fixture already derives from Test, so only the parameter interface is added. TestWithParam
// would bring in Test a second time.
class ScoreLengths : public ScoreStorage, public ::testing::WithParamInterface<SavedScore> {};

TEST_P(ScoreLengths, StoredPairReadsBack) {
  const std::string score = GetParam().score;
  game::SaveScore(score, "2", "2L", file, random);
  const std::string storedScore = game::ReadIni("GEN", "2", file);
  const std::string storedLength = game::ReadIni("GEN", "2L", file);
  // Twelve is the two sets of six pads: "950" is stored in 15 characters. The length is written
  // with two digits, "03", and so takes 14 whatever the score.
  EXPECT_EQ(storedScore.size(), score.size() + 12);
  EXPECT_EQ(storedLength.size(), 14u);
  EXPECT_EQ(game::DecodeScore(storedLength).substr(6, 2), GetParam().lengthText);
  EXPECT_EQ(game::LoadScore(file, "2", "2L"), score);
  const std::string text = ReadBytes(file);
  EXPECT_LT(text.find("\n2="), text.find("\n2L=")) << "the score key comes first";
}

INSTANTIATE_TEST_SUITE_P(Scores, ScoreLengths,
                         ::testing::Values(SavedScore{"7", "01"}, SavedScore{"950", "03"},
                                           SavedScore{"12345", "05"}, SavedScore{"40000", "05"},
                                           SavedScore{"1234567890", "10"},
                                           SavedScore{"2147483647", "10"}),
                         [](const auto& info) { return "Score" + std::string(info.param.score); });

TEST_F(ScoreStorage, NewHighScoreReplacesTheOld) {
  game::WriteIni("GEN", "DIF", "1", file);
  game::SaveScore("950", "2", "2L", file, random);
  game::SaveScore("40000", "2", "2L", file, random);
  EXPECT_EQ(game::LoadScore(file, "2", "2L"), "40000");
  const std::string text = ReadBytes(file);
  // The first and the last match are the same, so the old score's line was replaced and not joined
  // by a second.
  EXPECT_EQ(text.rfind("\n2="), text.find("\n2="));
  // Twelve characters are the header's six and the six of "DIF=1\n", which must stay in front of
  // the score.
  EXPECT_EQ(text.substr(0, 12), "[GEN]\nDIF=1\n");
}

TEST_F(ScoreStorage, SavingWhereNothingCanBeWrittenDoesNothing) {
  const std::string nowhere = folder.File("missing/scores.ini");
  game::SaveScore("950", "2", "2L", nowhere, random);
  EXPECT_EQ(game::LoadScore(nowhere, "2", "2L"), "");
  EXPECT_FALSE(fs::exists(folder.Path() / "missing"));
}

struct LoadCase {
  const char* name;
  std::string file;  // empty: no file at all
  std::string expected;
};

class ScoreLoading : public ::testing::TestWithParam<LoadCase> {};

TEST_P(ScoreLoading, TakesWhatTheLengthSays) {
  TempFolder folder;
  const std::string file = folder.File("scores.ini");
  // Here an empty text means that the file is absent, not that it has no bytes.
  if (!GetParam().file.empty()) WriteBytes(file, GetParam().file);
  EXPECT_EQ(game::LoadScore(file, "2", "2L"), GetParam().expected);
}

std::string ScoreFile(const std::string& plainScore, const std::string& plainLength) {
  return "[GEN]\n2=" + Scrambled(plainScore) + "\n2L=" + Scrambled(plainLength) + "\n";
}

// The length is read from the two characters after six pads: "87654303012345" gives "03", and
// three characters from index 6 of "123456950654321" are "950". A length beyond the text takes
// what is there, so 99 gives "950654321", back pads included. "8765432" has one character left at
// that place, a 2, and yields "95". A sign, a letter or a zero yields nothing. In
// HandEditedOddCodes 99, 99 and 101 halve to 49, 49 and 50, which is "112".
INSTANTIATE_TEST_SUITE_P(
    Files, ScoreLoading,
    ::testing::Values(
        LoadCase{"NoFile", "", ""},
        LoadCase{"Stored", ScoreFile("123456950654321", "87654303012345"), "950"},
        LoadCase{"NoLengthKey", "[GEN]\n2=" + Scrambled("123456950654321") + "\n", ""},
        LoadCase{"NoScoreKey", "[GEN]\n2L=" + Scrambled("87654303012345") + "\n", ""},
        LoadCase{"EmptyLength", "[GEN]\n2=" + Scrambled("123456950654321") + "\n2L=\n", ""},
        LoadCase{"LengthNotANumber", ScoreFile("123456950654321", "876543x3012345"), ""},
        LoadCase{"LengthWithSign", ScoreFile("123456950654321", "876543-3012345"), ""},
        LoadCase{"LengthZero", ScoreFile("123456950654321", "87654300012345"), ""},
        LoadCase{"LengthSays99", ScoreFile("123456950654321", "87654399012345"), "950654321"},
        LoadCase{"LengthTextCutShort", ScoreFile("123456950654321", "8765432"), "95"},
        LoadCase{"ScoreShorterThanItsLength", ScoreFile("1234569", "87654303012345"), "9"},
        LoadCase{"ScoreOnlyPads", ScoreFile("123456", "87654303012345"), ""},
        LoadCase{"HandEditedOddCodes",
                 "[GEN]\n2=aaaaaacce``````\n2L=" + Scrambled("00000003000000") + "\n", "112"},
        LoadCase{"HostileBytesAround",
                 "\0\0\n"s + BinaryJunk() + "\n" + std::string(100000, 'z') + "\n" +
                     ScoreFile("123456950654321", "87654303012345"),
                 "950"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
