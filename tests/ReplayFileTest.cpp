// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The replay file: what it keeps comes back exactly, and text that is not a
// replay, or one of other rules, is refused with a reason.

#include <gtest/gtest.h>

#include <string>

#include "hall/ReplayFile.h"
#include "sim/ReplayCheck.h"

namespace {

using game::GameRecord;
using game::RecordedEvent;

// Builds one fixed game in which the fields set differ from zero or are at a limit where they can
// be, so a dropped or narrowed value shows. The spoilt cases below search for lines of this
// record's text, such as "raw 12" or "type 4", so a value changed here must be changed there too.
GameRecord Sample() {
  GameRecord r;
  r.gameType = 4;
  r.speed = 2;
  r.arenaSize = 0;
  r.difficulty = 2;
  r.controlStyle = 3;
  r.multiplier = 4;
  r.soundOn = false;
  // The largest unsigned 64-bit number. A reader going through a signed type or a double would not
  // bring it back.
  r.randomState = 18446744073709551615ULL;
  // Frames never go down from one event to the next, but may repeat. Key 80 goes down twice at
  // frame 7 with no release between, and both must survive; the first reseed holds the largest
  // 32-bit value.
  r.events = {{RecordedEvent::Reseed, 0, 4294967295u},
              {RecordedEvent::Down, 0, 39},
              {RecordedEvent::Up, 7, 39},
              {RecordedEvent::Down, 7, 80},
              {RecordedEvent::Down, 7, 80},
              {RecordedEvent::Reseed, 90, 123},
              {RecordedEvent::Down, 91, 112},
              {RecordedEvent::Down, 95, 77}};
  r.rawScore = 12;
  // 12 raw points times the multiplier of 4.
  r.shownScore = 48;
  r.level = 2;
  r.wormLength = 77;
  r.frames = 1234;
  r.date = "2026-12-16 07:42";
  r.name = "Zoë Example";
  return r;
}

// Compares field by field, so a field missing here could be lost in the file without a test
// failing.
bool Same(const GameRecord& a, const GameRecord& b) {
  return a.rulesVersion == b.rulesVersion && a.gameType == b.gameType && a.speed == b.speed &&
         a.arenaSize == b.arenaSize && a.difficulty == b.difficulty &&
         a.controlStyle == b.controlStyle && a.multiplier == b.multiplier &&
         a.soundOn == b.soundOn && a.randomState == b.randomState && a.events == b.events &&
         a.rawScore == b.rawScore && a.shownScore == b.shownScore && a.level == b.level &&
         a.wormLength == b.wormLength && a.frames == b.frames && a.date == b.date &&
         a.name == b.name;
}

TEST(ReplayFile, KeepsEverythingExactly) {
  const std::string text = game::ReplayText(Sample());
  // The leading line break ties the match to a whole line: "191 down F1" would not pass.
  EXPECT_NE(text.find("\n91 down F1\n"), std::string::npos) << "the driver's script form";
  const auto read = game::ReadReplay(text);
  ASSERT_TRUE(read.record) << read.error;
  EXPECT_TRUE(Same(*read.record, Sample()));
  // Line ends of another system read the same.
  std::string crlf;
  for (const char c : text) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  const auto fromCrlf = game::ReadReplay(crlf);
  ASSERT_TRUE(fromCrlf.record) << fromCrlf.error;
  EXPECT_TRUE(Same(*fromCrlf.record, Sample()));
}

struct Spoilt {
  const char* label;
  std::string from;  // a line of the sample's text
  std::string to;
};

class SpoiltReplay : public ::testing::TestWithParam<Spoilt> {};

// Swaps the first match of one piece of good text, so the refusal can only come from that change.
TEST_P(SpoiltReplay, IsRefusedWithAReason) {
  std::string text = game::ReplayText(Sample());
  const Spoilt& s = GetParam();
  const auto at = text.find(s.from);
  // Stops here if the writer no longer produces the line, since replacing at npos would throw.
  ASSERT_NE(at, std::string::npos);
  text.replace(at, s.from.size(), s.to);
  const auto read = game::ReadReplay(text);
  EXPECT_FALSE(read.record);
  EXPECT_FALSE(read.error.empty());
}

// Each case breaks one rule: SeedTooBig is one past the 64-bit limit, and EventsOutOfOrder puts
// frame 5 after frame 91. Labels become test names, so they must be unique and without spaces.
INSTANTIATE_TEST_SUITE_P(
    Lines, SpoiltReplay,
    ::testing::Values(Spoilt{"FirstLine", "Vortlebee replay\n", "Vortlebee score\n"},
                      Spoilt{"NoSeed", "seed 18446744073709551615\n", ""},
                      Spoilt{"SeedTooBig", "seed 18446744073709551615\n",
                             "seed 18446744073709551616\n"},
                      Spoilt{"TypeOutOfRange", "type 4\n", "type 6\n"},
                      Spoilt{"MultiplierZero", "multiplier 4\n", "multiplier 0\n"},
                      Spoilt{"TwoScores", "raw 12\n", "raw 12\nscore 3\n"},
                      Spoilt{"UnknownKey", "91 down F1\n", "91 down Space\n"},
                      Spoilt{"EventsOutOfOrder", "95 down M\n", "5 down M\n"},
                      Spoilt{"HeaderAmongEvents", "95 down M\n", "95 down M\nlevel 3\n"},
                      Spoilt{"BrokenEvent", "7 up Right\n", "7 up\n"},
                      Spoilt{"NegativeFrame", "7 up Right\n", "-7 up Right\n"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(ReplayFile, OtherRulesAreRefusedByTheDriver) {
  GameRecord other = Sample();
  // Counted from the current version, so it stays foreign when that number is raised.
  other.rulesVersion = game::kRulesVersion + 1;
  const auto loaded = sim::LoadReplay(sim::Options{}, game::ReplayText(other));
  EXPECT_FALSE(loaded.value);
  EXPECT_NE(loaded.error.find("rules version " + std::to_string(game::kRulesVersion + 1)),
            std::string::npos)
      << loaded.error;
}

TEST(ReplayFile, EmptyAndEndlessTextIsRefused) {
  EXPECT_FALSE(game::ReadReplay("").record);
  EXPECT_FALSE(game::ReadReplay(std::string(game::kMaxReplayBytes + 1, '1')).record);
}

}  // namespace
