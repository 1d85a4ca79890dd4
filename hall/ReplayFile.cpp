// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "hall/ReplayFile.h"

#include <limits>
#include <map>
#include <sstream>

#include "platform/KeyNames.h"
#include "platform/WholeNumber.h"

namespace game {

namespace {

struct NumberField {
  const char* word;
  int64_t low;
  int64_t high;
};

// The header's numbers, in the order a file lists them.
constexpr NumberField kNumbers[] = {
    {"rules", 0, std::numeric_limits<int32_t>::max()},
    {"type", 0, kGameTypeCount - 1},
    {"speed", 0, 3},
    {"size", 0, 2},
    {"difficulty", 0, 2},
    {"control", 0, 3},
    {"multiplier", 1, std::numeric_limits<int32_t>::max()},
    {"sound", 0, 1},
    {"score", 0, std::numeric_limits<int32_t>::max()},
    {"raw", 0, std::numeric_limits<int32_t>::max()},
    {"level", 1, std::numeric_limits<int32_t>::max()},
    {"length", kLengthAtStarving, std::numeric_limits<int32_t>::max()},
    {"frames", 0, std::numeric_limits<int64_t>::max()},
};

std::string EventLine(const RecordedEvent& e) {
  const std::string frame = std::to_string(e.frame);
  switch (e.kind) {
    case RecordedEvent::Down:
      return frame + " down " + platform::KeyName(static_cast<int>(e.value));
    case RecordedEvent::Up:
      return frame + " up " + platform::KeyName(static_cast<int>(e.value));
    case RecordedEvent::Reseed:
      break;
  }
  return frame + " reseed " + std::to_string(e.value);
}

// "12 down Left", "0 reseed 4711"; nothing when the line is not one.
std::optional<RecordedEvent> ParseEvent(std::string_view line) {
  std::istringstream in{std::string(line)};
  std::string frameWord, kindWord, valueWord, extra;
  if (!(in >> frameWord >> kindWord >> valueWord) || (in >> extra)) return std::nullopt;
  const auto frame = num::WholeNumber<uint64_t>(frameWord);
  if (!frame) return std::nullopt;
  if (kindWord == "reseed") {
    const auto reading = num::WholeNumber<uint32_t>(valueWord);
    if (!reading) return std::nullopt;
    return RecordedEvent{RecordedEvent::Reseed, *frame, *reading};
  }
  if (kindWord != "down" && kindWord != "up") return std::nullopt;
  const auto key = platform::KeyOfName(valueWord);
  if (!key) return std::nullopt;
  return RecordedEvent{kindWord == "down" ? RecordedEvent::Down : RecordedEvent::Up, *frame,
                       static_cast<uint32_t>(*key)};
}

// Fills the record's fields from the header's words.
bool TakeHeader(const std::map<std::string, std::string, std::less<>>& header, GameRecord& r,
                std::string& error) {
  std::map<std::string, int64_t, std::less<>> n;
  for (const NumberField& field : kNumbers) {
    const auto at = header.find(field.word);
    if (at == header.end()) {
      error = std::string("the header has no ") + field.word;
      return false;
    }
    const auto value = num::WholeNumberIn(at->second, field.low, field.high);
    if (!value) {
      error = std::string("the header's ") + field.word + " is out of range";
      return false;
    }
    n[field.word] = *value;
  }
  const auto seed = header.find("seed");
  const auto state = seed != header.end() ? num::WholeNumber<uint64_t>(seed->second) : std::nullopt;
  if (!state) {
    error = "the header has no seed";
    return false;
  }
  const auto narrow = [&n](const char* word) { return static_cast<int32_t>(n[word]); };
  r.rulesVersion = narrow("rules");
  r.gameType = narrow("type");
  r.speed = narrow("speed");
  r.arenaSize = narrow("size");
  r.difficulty = narrow("difficulty");
  r.controlStyle = narrow("control");
  r.multiplier = narrow("multiplier");
  r.soundOn = n["sound"] == 1;
  r.randomState = *state;
  r.shownScore = narrow("score");
  r.rawScore = narrow("raw");
  r.level = narrow("level");
  r.wormLength = narrow("length");
  r.frames = static_cast<uint64_t>(n["frames"]);
  const auto text = [&header](const char* word) {
    const auto at = header.find(word);
    return at != header.end() ? at->second : std::string();
  };
  r.date = OneLine(text("date"), kDateRoom);
  r.name = OneLine(text("name"), kNameRoom);
  return true;
}

}  // namespace

std::string OneLine(std::string_view text, std::size_t room) {
  std::string line;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    line += byte < 0x20 || byte == 0x7f ? ' ' : c;
  }
  const auto trim = [&line] {
    const auto first = line.find_first_not_of(' ');
    line = first == std::string::npos ? std::string()
                                      : line.substr(first, line.find_last_not_of(' ') - first + 1);
  };
  trim();
  if (line.size() > room) {
    line.resize(room);
    // A cut that split a character drops what is left of it; the line is
    // then what it will be when read and written again.
    std::size_t start = line.size();
    while (start > 0 && (static_cast<unsigned char>(line[start - 1]) & 0xC0) == 0x80) --start;
    if (start > 0) {
      const auto lead = static_cast<unsigned char>(line[start - 1]);
      const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
      if (line.size() - (start - 1) < length) line.resize(start - 1);
    }
    trim();
  }
  return line;
}

std::string OtherRulesProblem(int rulesVersion) {
  if (rulesVersion == kRulesVersion) return {};
  return "the replay was kept under rules version " + std::to_string(rulesVersion) +
         "; this program plays version " + std::to_string(kRulesVersion) +
         " and would play it wrongly";
}

std::string ReplayText(const GameRecord& r) {
  std::ostringstream out;
  out << kReplayFirstLine << "\n"
      << "rules " << r.rulesVersion << "\n"
      << "type " << r.gameType << "\n"
      << "speed " << r.speed << "\n"
      << "size " << r.arenaSize << "\n"
      << "difficulty " << r.difficulty << "\n"
      << "control " << r.controlStyle << "\n"
      << "multiplier " << r.multiplier << "\n"
      << "sound " << (r.soundOn ? 1 : 0) << "\n"
      << "seed " << r.randomState << "\n"
      << "score " << r.shownScore << "\n"
      << "raw " << r.rawScore << "\n"
      << "level " << r.level << "\n"
      << "length " << r.wormLength << "\n"
      << "frames " << r.frames << "\n"
      << "date " << OneLine(r.date, kDateRoom) << "\n"
      << "name " << OneLine(r.name, kNameRoom) << "\n";
  for (const RecordedEvent& e : r.events) out << EventLine(e) << "\n";
  return out.str();
}

ReplayRead ReadReplay(std::string_view text) {
  if (text.size() > kMaxReplayBytes) return {std::nullopt, "the file is too long for a replay"};
  std::map<std::string, std::string, std::less<>> header;
  GameRecord record;
  std::size_t lineNumber = 0;
  bool inEvents = false;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    ++lineNumber;
    const std::string where = "line " + std::to_string(lineNumber) + ": ";
    if (lineNumber == 1) {
      if (line != kReplayFirstLine) return {std::nullopt, "not a Vortlebee replay"};
      continue;
    }
    if (line.empty()) continue;
    if (line.front() >= '0' && line.front() <= '9') {
      const auto event = ParseEvent(line);
      if (!event) return {std::nullopt, where + "not an event"};
      if (!record.events.empty() && event->frame < record.events.back().frame)
        return {std::nullopt, where + "an event before the one above it"};
      record.events.push_back(*event);
      inEvents = true;
      continue;
    }
    const std::size_t space = line.find(' ');
    const std::string word(line.substr(0, space));
    if (inEvents) return {std::nullopt, where + "a header line among the events"};
    if (header.count(word) != 0) return {std::nullopt, where + "a second " + word};
    header[word] = space == std::string_view::npos ? std::string() : line.substr(space + 1);
  }
  if (lineNumber == 0) return {std::nullopt, "not a Vortlebee replay"};
  std::string error;
  if (!TakeHeader(header, record, error)) return {std::nullopt, error};
  return {record, {}};
}

}  // namespace game
