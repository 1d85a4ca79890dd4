// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "hall/GameRecorder.h"

namespace game {

// Builds one GameRecord out of what the arena and the generator report. GameStarted begins a blank
// record and hooks the generator, KeyHandled and Reading append to one event list in the order
// things happen, and GameOver adds the result and passes the record on. GameClosed drops the hook
// without passing anything on.
GameRecorder::GameRecorder(frmWorm& arena, platform::Random& random)
    : arena_(arena), random_(random) {
  arena_.SetPlayLog(this);
}

GameRecorder::~GameRecorder() {
  arena_.SetPlayLog(nullptr);
  if (recording_) random_.SetReseedReadings(nullptr);
}

void GameRecorder::GameStarted(const Settings& settings, uint64_t randomState) {
  record_ = GameRecord{};
  CopyChoices(settings, record_);
  record_.soundOn = settings.soundOn;
  record_.randomState = randomState;
  recording_ = true;
  random_.SetReseedReadings(this);
}

void GameRecorder::KeyHandled(bool down, int keyCode, uint64_t frame) {
  if (!recording_) return;
  record_.events.push_back(
      {down ? RecordedEvent::Down : RecordedEvent::Up, frame, static_cast<uint32_t>(keyCode)});
}

void GameRecorder::LevelCompleted() {
  // A fresh record starts at level 1, so two completed levels leave 3.
  if (recording_) ++record_.level;
}

void GameRecorder::GameOver(const GameEnd& end) {
  if (!recording_) return;
  record_.rawScore = end.rawScore;
  record_.shownScore = end.shownScore;
  record_.wormLength = end.wormLength;
  record_.frames = end.frames;
  // Nothing after the end belongs to the game: the high score's own random
  // pad digits take no reading.
  recording_ = false;
  random_.SetReseedReadings(nullptr);
  // Recording has already stopped here. The callback gets record_ itself, so a name or date it
  // fills in shows in Record() too.
  if (onGameOver) onGameOver(record_);
}

void GameRecorder::GameClosed() {
  if (!recording_) return;
  recording_ = false;
  random_.SetReseedReadings(nullptr);
}

uint32_t GameRecorder::Reading(uint32_t clockNow) {
  const uint32_t reading = source_ != nullptr ? source_->Reading(clockNow) : clockNow;
  // Notes the value handed to the generator, not clockNow, so a game played back from source_
  // records the readings it really used.
  record_.events.push_back({RecordedEvent::Reseed, arena_.GameFrames(), reading});
  return reading;
}

}  // namespace game
