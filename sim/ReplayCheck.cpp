// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "sim/ReplayCheck.h"

#include <algorithm>
#include <cstdint>

#include "hall/ReplayFile.h"

namespace sim {

// The caller's folder, every and png stay as given, while the five game options and the frame
// limit are overwritten from the record. The seed is not set here: ReplayCheck puts the kept
// random state in just before Start.
Parsed<ReplayGame> LoadReplay(const Options& given, std::string_view text) {
  game::ReplayRead read = game::ReadReplay(text);
  if (!read.record) return {std::nullopt, "not a replay this program can play: " + read.error};
  const game::GameRecord& kept = *read.record;
  const std::string otherRules = game::OtherRulesProblem(kept.rulesVersion);
  if (!otherRules.empty()) return {std::nullopt, otherRules};
  ReplayGame game{given, {}, kept};
  game.options.type = kept.gameType;
  game.options.speed = kept.speed;
  game.options.size = kept.arenaSize;
  game.options.difficulty = kept.difficulty;
  game.options.control = kept.controlStyle;
  // A game kept with 500 frames gets a limit of 501, so the limit does not cut the run off at the
  // very frame where the kept game ended. The min comes first so that neither the cast nor the + 1
  // can overflow.
  game.options.frames =
      static_cast<int64_t>(std::min<uint64_t>(kept.frames, static_cast<uint64_t>(INT64_MAX) - 1)) +
      1;
  for (const game::RecordedEvent& e : kept.events) {
    if (e.kind == game::RecordedEvent::Reseed) continue;
    const auto kind = e.kind == game::RecordedEvent::Down ? ScriptEvent::Down : ScriptEvent::Up;
    game.script.push_back({kind, static_cast<int64_t>(e.frame), static_cast<int>(e.value)});
  }
  return {std::move(game), {}};
}

// Must be built before Run, which is what calls beforeStart. The hooks hold this and kept_ is a
// reference, so the object must stay where it is and the record must live as long.
ReplayCheck::ReplayCheck(Simulation& simulation, const game::GameRecord& kept)
    : simulation_(simulation),
      kept_(kept),
      readings_(kept),
      recorder_(*simulation.arena, *simulation.random) {
  recorder_.TakeReadingsFrom(&readings_);
  recorder_.onGameOver = [this](game::GameRecord&) { finished_ = true; };
  simulation_.beforeStart = [this] {
    simulation_.settings.soundOn = kept_.soundOn;
    simulation_.random->SetState(kept_.randomState);
  };
}

std::optional<std::string> ReplayCheck::Difference() const {
  game::GameRecord played = recorder_.Record();
  // Without a game over, the frame count comes from the arena, so the comparison knows how far the
  // run got.
  if (!finished_) played.frames = simulation_.arena->FramesRun();
  const auto frame = game::FirstDifference(kept_, played, finished_);
  if (!frame) return std::nullopt;
  std::string line = "the replay differs from the kept game at frame " + std::to_string(*frame);
  if (!finished_) return line + ": the game played back did not end where the kept game did";
  return line + ": score " + std::to_string(played.shownScore) + " (kept " +
         std::to_string(kept_.shownScore) + "), length " + std::to_string(played.wormLength) +
         " (kept " + std::to_string(kept_.wormLength) + "), end at frame " +
         std::to_string(played.frames) + " (kept " + std::to_string(kept_.frames) + ")";
}

}  // namespace sim
