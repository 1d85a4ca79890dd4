// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// A kept game as a replay file: plain text, a header of "word value" lines,
// then one event a line in the headless driver's script form ("12 down Left",
// "12 up Left") with the clock readings as "FRAME reseed READING".

#include <optional>
#include <string>
#include <string_view>

#include "hall/GameRecord.h"

namespace game {

inline constexpr const char* kReplayFirstLine = "Vortlebee replay";
// Longer files are refused before they are read: no game lasts that long.
inline constexpr std::size_t kMaxReplayBytes = 64u << 20;

std::string ReplayText(const GameRecord& record);

struct ReplayRead {
  std::optional<GameRecord> record;
  std::string error;  // one line, when there is no record
};
// Any bytes: a record that can be played, or why not. A file of other rules
// is read whole; whether to play it is the caller's to decide.
ReplayRead ReadReplay(std::string_view text);

// Why a record of these rules can't be played by this program; empty when it can.
std::string OtherRulesProblem(int rulesVersion);

// A name or date as a file keeps it: on one line, without control
// characters or spaces at either end, at most `room` bytes.
std::string OneLine(std::string_view text, std::size_t room);

}  // namespace game
