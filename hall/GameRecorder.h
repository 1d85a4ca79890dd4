// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Keeps each game the arena plays as a GameRecord while it is played.

#include <functional>

#include "arena/ArenaForm.h"
#include "hall/GameRecord.h"
#include "platform/Random.h"

namespace game {

class GameRecorder final : public PlayLog, public platform::ReseedReadings {
 public:
  // Listens to the arena and, during a game, to the generator's reseeds.
  GameRecorder(frmWorm& arena, platform::Random& random);
  ~GameRecorder() override;
  GameRecorder(const GameRecorder&) = delete;
  GameRecorder& operator=(const GameRecorder&) = delete;

  // Where the readings come from instead of the clock (a game played back);
  // null: the clock.
  void TakeReadingsFrom(platform::ReseedReadings* source) { source_ = source; }
  // Called with the whole record when a game is over; name and date are the
  // owner's to fill in.
  std::function<void(GameRecord&)> onGameOver;
  // The game in play, or the last one when none is.
  const GameRecord& Record() const { return record_; }
  bool Recording() const { return recording_; }

  void GameStarted(const Settings& settings, uint64_t randomState) override;
  void KeyHandled(bool down, int keyCode, uint64_t frame) override;
  void LevelCompleted() override;
  void GameOver(const GameEnd& end) override;
  void GameClosed() override;
  uint32_t Reading(uint32_t clockNow) override;

 private:
  frmWorm& arena_;
  platform::Random& random_;
  platform::ReseedReadings* source_ = nullptr;
  GameRecord record_;
  bool recording_ = false;
};

}  // namespace game
