// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// A kept game watched in the arena window: the game is set up from the record
// and its keys are handed to the arena at the frames they were handled, while
// the watcher's own keys only pause, change the pace or stop.

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "arena/ArenaForm.h"
#include "hall/GameRecord.h"
#include "hall/Playback.h"
#include "platform/Pace.h"

namespace game {

inline constexpr uint32_t kFastestWatch = 8;

// What the watch needs of the program around it.
struct WatchSeat {
  frmWorm& arena;
  Settings& settings;
  platform::Random& random;
  platform::ArenaWindow& window;
  platform::PacedClock& pace;
  // Runs a call once the present event has been handled (a kept game that
  // was paused goes on from the event loop, as it did when it was played).
  std::function<void(std::function<void()>)> post;
  // Sets the arena window's title; empty: its own.
  std::function<void(const std::string&)> setCaption;
  // True: a message box the kept game shows closes by itself after a short
  // while, as a watch has nobody to answer it. False: it waits for its OK.
  std::function<void(bool)> briefMessages;
};

class Watch : public std::enable_shared_from_this<Watch> {
 public:
  // `returnTo` comes back when the game ends or is stopped.
  Watch(const WatchSeat& seat, GameRecord kept, platform::FormWindow* returnTo);
  ~Watch();
  Watch(const Watch&) = delete;
  Watch& operator=(const Watch&) = delete;

  // Shows the arena window with the kept game.
  void Start();
  // The watcher's keys: Space or P pause and go on, Right doubles the pace up
  // to 8, Left halves it down to 1, Esc stops. Nothing else does anything.
  void WatcherKeyDown(int keyCode);
  bool WatcherPaused() const { return watcherPaused_; }
  // The arena is about to run its first frame.
  void BeforeFirstFrame();
  // The arena window was unloaded: the program is put back as it was.
  void Ended();
  bool Over() const { return over_; }
  // Called once, after the program has been put back.
  std::function<void()> onEnded;

  // "Replay — Survival — 12 345", and " — 4×" after it while the pace is
  // not the game's own.
  static std::string Caption(const GameRecord& kept, uint32_t pace = 1);

 private:
  void DeliverDue();
  // Hands over the rest of the frame's keys from the event loop.
  void PostRest();
  void TogglePause();
  void SetPace(uint32_t factor);

  WatchSeat seat_;
  GameRecord kept_;
  platform::FormWindow* returnTo_;
  ReplayReadings readings_;
  Settings before_;
  PlayLog* logBefore_ = nullptr;
  platform::FormWindow* menuBefore_ = nullptr;
  std::size_t next_ = 0;  // the next event of the record to hand over
  bool watcherPaused_ = false;
  bool heldByWatcher_ = false;  // the watcher paused a running game with the arena's P
  bool continuationWaiting_ = false;
  bool started_ = false;
  bool over_ = false;
};

// What the arena window's events reach: the arena, or while a kept game is
// watched, the watch, which lets only the arena's load and unload through.
class ArenaOrWatch final : public platform::FormEvents {
 public:
  explicit ArenaOrWatch(frmWorm& arena) : arena_(arena) {}
  // Null: the arena has the keys again.
  void SetWatch(Watch* watch) {
    watch_ = watch;
    watchActivated_ = false;
  }
  Watch* CurrentWatch() const { return watch_; }

  void Form_Load() override { arena_.Form_Load(); }
  void Form_Activate() override;
  void Form_Unload() override;
  void Form_KeyDown(int keyCode, int shift) override;
  void Form_KeyUp(int keyCode, int shift) override;
  bool Form_KeyDownChangesNothing(int keyCode) const override;
  void Form_AppDeactivate() override;

 private:
  frmWorm& arena_;
  Watch* watch_ = nullptr;
  bool watchActivated_ = false;
};

}  // namespace game
