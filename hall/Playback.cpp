// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "hall/Playback.h"

#include <algorithm>

namespace game {

uint32_t ReplayReadings::Reading(uint32_t clockNow) {
  while (next_ < record_.events.size()) {
    const RecordedEvent& e = record_.events[next_++];
    // Key events are stepped over, and next_ has already moved on, so each kept reading is given
    // out once.
    if (e.kind == RecordedEvent::Reseed) return e.value;
  }
  return clockNow;
}

std::optional<uint64_t> FirstDifference(const GameRecord& kept, const GameRecord& played,
                                        bool finished) {
  const auto& a = kept.events;
  const auto& b = played.events;
  // Stops at the first pair that differs or at the end of the shorter list, so a list that merely
  // breaks off early leaves the other's iterator short of its end.
  const auto [ak, bk] = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
  if (ak != a.end() || bk != b.end()) {
    uint64_t frame = std::min(kept.frames, played.frames);
    // The earlier side counts: with kept going on at frame 120 and played at 100, the answer is
    // 100.
    if (ak != a.end()) frame = std::min(frame, ak->frame);
    if (bk != b.end()) frame = std::min(frame, bk->frame);
    return frame;
  }
  const bool sameEnd = finished && kept.frames == played.frames &&
                       kept.shownScore == played.shownScore && kept.rawScore == played.rawScore &&
                       kept.wormLength == played.wormLength && kept.level == played.level;
  if (sameEnd) return std::nullopt;
  // The events agree but the outcome doesn't, so the nearest known place is the end of the shorter
  // game.
  return std::min(kept.frames, played.frames);
}

}  // namespace game
