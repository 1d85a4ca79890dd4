// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "hall/ReplayFile.h"

#include <limits>
#include <map>
#include <span>
#include <sstream>
#include <type_traits>
#include <variant>

#include "platform/KeyNames.h"
#include "platform/WholeNumber.h"

namespace game {

namespace {

// A number of the header: its word, the record's field it stands for, and
// the range it is read in.
struct NumberField {
  const char* word;
  // A pointer to the field, in one of three types, lets the same table row serve both writing and
  // reading.
  std::variant<int32_t GameRecord::*, bool GameRecord::*, uint64_t GameRecord::*> field;
  int64_t low;
  int64_t high;
};

constexpr int64_t kMost32 = std::numeric_limits<int32_t>::max();

// The header's numbers, in the order a file lists them: the game's choices,
// then the seed, then how it ended.
constexpr NumberField kChoices[] = {
    {"rules", &GameRecord::rulesVersion, 0, kMost32},
    {"type", &GameRecord::gameType, 0, kGameTypeCount - 1},
    {"speed", &GameRecord::speed, 0, 3},
    {"size", &GameRecord::arenaSize, 0, 2},
    {"difficulty", &GameRecord::difficulty, 0, 2},
    {"control", &GameRecord::controlStyle, 0, 3},
    {"multiplier", &GameRecord::multiplier, 1, kMost32},
    {"sound", &GameRecord::soundOn, 0, 1},
};
// These rows and those above are both written and demanded: a row added here makes files without
// its word unreadable. Each range must fit its field, as TakeNumbers casts without a further
// check.
constexpr NumberField kEnd[] = {
    {"score", &GameRecord::shownScore, 0, kMost32},
    {"raw", &GameRecord::rawScore, 0, kMost32},
    {"level", &GameRecord::level, 1, kMost32},
    {"length", &GameRecord::wormLength, kLengthAtStarving, kMost32},
    {"frames", &GameRecord::frames, 0, std::numeric_limits<int64_t>::max()},
};

void WriteNumbers(std::ostream& out, const GameRecord& r, std::span<const NumberField> fields) {
  for (const NumberField& f : fields) {
    out << f.word << " ";
    // A bool goes out as 0 or 1, which is what its range of 0 to 1 takes back.
    std::visit([&](auto member) { out << r.*member; }, f.field);
    out << "\n";
  }
}

// Fills the record's fields from the header's words; false, with the error,
// at the first that is missing or out of its range.
bool TakeNumbers(const std::map<std::string, std::string, std::less<>>& header,
                 std::span<const NumberField> fields, GameRecord& r, std::string& error) {
  for (const NumberField& f : fields) {
    const auto at = header.find(f.word);
    if (at == header.end()) {
      error = std::string("the header has no ") + f.word;
      return false;
    }
    // The range is checked on the wide number, before the cast below narrows it to the field's own
    // type.
    const auto value = num::WholeNumberIn(at->second, f.low, f.high);
    if (!value) {
      error = std::string("the header's ") + f.word + " is out of range";
      return false;
    }
    std::visit(
        [&](auto member) { r.*member = static_cast<std::decay_t<decltype(r.*member)>>(*value); },
        f.field);
  }
  return true;
}

// Writes the form ParseEvent reads. A reseed leaves the switch and is written by the last return,
// its value as a plain number instead of a key name.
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
  // Exactly three words make an event: a fourth that can be read refuses the line, so a key's name
  // has to be a single word.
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
  // A failure can leave the record half filled; ReadReplay then returns the error without the
  // record.
  if (!TakeNumbers(header, kChoices, r, error) || !TakeNumbers(header, kEnd, r, error))
    return false;
  const auto seed = header.find("seed");
  // The seed is read apart from the tables because it may use all 64 bits, more than their signed
  // bounds can express. A seed that can't be read gets the same error as a missing one.
  const auto state = seed != header.end() ? num::WholeNumber<uint64_t>(seed->second) : std::nullopt;
  if (!state) {
    error = "the header has no seed";
    return false;
  }
  r.randomState = *state;
  // Date and name may be missing and are then empty, unlike the numbers.
  const auto text = [&header](const char* word) {
    const auto at = header.find(word);
    return at != header.end() ? at->second : std::string();
  };
  // Cleaned on reading too, since a file changed by hand can hold more than ReplayText would
  // write.
  r.date = OneLine(text("date"), kDateRoom);
  r.name = OneLine(text("name"), kNameRoom);
  return true;
}

}  // namespace

std::string OneLine(std::string_view text, std::size_t room) {
  std::string line;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    // A line break inside a name becomes a blank, so it can't start a line of its own in the file.
    // Bytes from 0x80 up pass unchanged, which keeps UTF-8 characters whole.
    line += byte < 0x20 || byte == 0x7f ? ' ' : c;
  }
  const auto trim = [&line] {
    const auto first = line.find_first_not_of(' ');
    // Text of nothing but blanks has no first character to cut from and becomes empty.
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
    // The loop above has stepped back over the continuation bytes, so start - 1 is the last
    // character's lead byte, which tells its full length. If a cut leaves E2 80 of a three-byte
    // character, two bytes are there where three are needed, and both go. A character that just
    // fits stays.
    if (start > 0) {
      const auto lead = static_cast<unsigned char>(line[start - 1]);
      const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
      if (line.size() - (start - 1) < length) line.resize(start - 1);
    }
    // The cut can leave a blank at the end, which the next reading would trim away.
    trim();
  }
  return line;
}

std::string OtherRulesProblem(int rulesVersion) {
  // Any other version is refused, older or newer. ReadReplay doesn't ask this, so a caller must
  // before playing.
  if (rulesVersion == kRulesVersion) return {};
  return "the replay was kept under rules version " + std::to_string(rulesVersion) +
         "; this program plays version " + std::to_string(kRulesVersion) +
         " and would play it wrongly";
}

// The header has to come before the events, as ReadReplay refuses a header line after the first
// event. Date and name go through OneLine so that each stays on its line.
std::string ReplayText(const GameRecord& r) {
  std::ostringstream out;
  out << kReplayFirstLine << "\n";
  WriteNumbers(out, r, kChoices);
  out << "seed " << r.randomState << "\n";
  WriteNumbers(out, r, kEnd);
  out << "date " << OneLine(r.date, kDateRoom) << "\n"
      << "name " << OneLine(r.name, kNameRoom) << "\n";
  for (const RecordedEvent& e : r.events) out << EventLine(e) << "\n";
  return out.str();
}

// Goes through the text line by line: the first must be the fixed one, then a leading digit marks
// an event and anything else a header line. The header is gathered in a map and checked only at
// the end, so its lines may stand in any order.
ReplayRead ReadReplay(std::string_view text) {
  if (text.size() > kMaxReplayBytes) return {std::nullopt, "the file is too long for a replay"};
  std::map<std::string, std::string, std::less<>> header;
  GameRecord record;
  std::size_t lineNumber = 0;
  bool inEvents = false;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // A last line without a line break has no end to find; it is taken whole, and the text is then
    // used up.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    // Files with Windows line ends are read as well.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // Empty lines count too, so the number in an error is the one an editor shows.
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
      // Several events may share a frame and keep their order; only going back is refused, such as
      // 11 after 12. Watch::DeliverDue relies on this, as it stops at the first event of a later
      // frame.
      if (!record.events.empty() && event->frame < record.events.back().frame)
        return {std::nullopt, where + "an event before the one above it"};
      record.events.push_back(*event);
      inEvents = true;
      continue;
    }
    const std::size_t space = line.find(' ');
    const std::string word(line.substr(0, space));
    if (inEvents) return {std::nullopt, where + "a header line among the events"};
    // A word given twice is refused, as neither value could be preferred. A word that TakeHeader
    // doesn't know is let through and has no effect.
    if (header.count(word) != 0) return {std::nullopt, where + "a second " + word};
    // The value is all that follows the first space, so a name keeps the spaces inside it.
    header[word] = space == std::string_view::npos ? std::string() : line.substr(space + 1);
  }
  // Empty text never enters the loop, so its missing first line is caught here.
  if (lineNumber == 0) return {std::nullopt, "not a Vortlebee replay"};
  std::string error;
  if (!TakeHeader(header, record, error)) return {std::nullopt, error};
  return {record, {}};
}

}  // namespace game
