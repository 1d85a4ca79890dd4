// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "hall/Watch.h"

#include "hall/OptionNames.h"
#include "platform/Forms.h"

namespace game {

Watch::Watch(const WatchSeat& seat, GameRecord kept, platform::FormWindow* returnTo)
    : seat_(seat), kept_(std::move(kept)), returnTo_(returnTo), readings_(kept_) {}

Watch::~Watch() {
  if (started_ && !over_) Ended();
}

// The normal pace is the game as it was played, and goes without saying, so
// the title is the one it always was; a faster pace is said beside it.
std::string Watch::Caption(const GameRecord& kept, uint32_t pace) {
  std::string caption =
      "Replay \u2014 " + GameTypeName(kept.gameType) + " \u2014 " + GroupedNumber(kept.shownScore);
  if (pace != 1) caption += " \u2014 " + std::to_string(pace) + "\u00d7";
  return caption;
}

void Watch::Start() {
  started_ = true;
  before_ = seat_.settings;
  Settings& s = seat_.settings;
  CopyChoices(kept_, s);
  s.soundOn = kept_.soundOn;
  s.gameLoaded = false;
  // The game watched is not a game played: nobody keeps it, and nothing of
  // it is saved.
  logBefore_ = seat_.arena.Log();
  seat_.arena.SetPlayLog(nullptr);
  seat_.arena.SetSavesToFile(false);
  seat_.random.SetState(kept_.randomState);
  seat_.random.SetReseedReadings(&readings_);
  // The arena's end shows no window of its own: the watch puts the program
  // back first, and then shows the window it came from.
  menuBefore_ = seat_.arena.MenuWindow();
  seat_.arena.SetMenuWindow(nullptr);
  seat_.arena.onFrameShown = [this] { DeliverDue(); };
  SetPace(1);
  if (seat_.briefMessages) seat_.briefMessages(true);
  seat_.window.Show();
}

void Watch::BeforeFirstFrame() {
  if (seat_.arena.GameFrames() == 0) DeliverDue();
}

// Every key handled before the next frame, in the order it was handled. A
// key that paused the game ends the frame's handing over; the rest follows
// from the event loop, where the player's own P came from.
void Watch::DeliverDue() {
  continuationWaiting_ = false;
  while (!over_ && next_ < kept_.events.size()) {
    if (watcherPaused_ && !heldByWatcher_) {
      continuationWaiting_ = true;
      return;
    }
    const RecordedEvent& e = kept_.events[next_];
    if (e.frame > seat_.arena.GameFrames()) return;
    ++next_;
    if (e.kind == RecordedEvent::Reseed) continue;
    const bool wasRunning = seat_.arena.State().running;
    const int key = static_cast<int>(e.value);
    if (e.kind == RecordedEvent::Down)
      seat_.arena.Form_KeyDown(key, 0);
    else
      seat_.arena.Form_KeyUp(key, 0);
    if (wasRunning && !seat_.arena.State().running && !over_) {
      PostRest();
      return;
    }
  }
}

void Watch::PostRest() {
  continuationWaiting_ = true;
  seat_.post([watch = weak_from_this()] {
    const auto alive = watch.lock();
    if (alive && alive->continuationWaiting_) alive->DeliverDue();
  });
}

void Watch::TogglePause() {
  ArenaState& st = seat_.arena.State();
  if (!watcherPaused_) {
    watcherPaused_ = true;
    // A running game is held with the arena's own pause, label and all; a
    // game the player had paused just waits.
    heldByWatcher_ = st.running;
    if (heldByWatcher_) seat_.arena.Form_KeyDown(platform::kKeyP, 0);
    return;
  }
  watcherPaused_ = false;
  if (heldByWatcher_) {
    heldByWatcher_ = false;
    seat_.arena.Form_KeyDown(platform::kKeyP, 0);
  } else if (continuationWaiting_) {
    PostRest();
  }
}

void Watch::WatcherKeyDown(int keyCode) {
  if (over_) return;
  const uint32_t factor = seat_.pace.Factor();
  switch (keyCode) {
    case platform::kKeySpace:
    case platform::kKeyP:
      TogglePause();
      break;
    case platform::kKeyRight:
      if (factor < kFastestWatch) SetPace(factor * 2);
      break;
    case platform::kKeyLeft:
      if (factor > 1) SetPace(factor / 2);
      break;
    case platform::kKeyEscape:
      seat_.window.Unload();
      break;
    default:
      break;
  }
}

void Watch::SetPace(uint32_t factor) {
  seat_.pace.SetFactor(factor);
  if (seat_.setCaption) seat_.setCaption(Caption(kept_, factor));
}

void Watch::Ended() {
  if (over_) return;
  over_ = true;
  continuationWaiting_ = false;
  seat_.settings = before_;
  seat_.settings.gameLoaded = false;
  seat_.arena.onFrameShown = nullptr;
  seat_.arena.SetPlayLog(logBefore_);
  seat_.arena.SetMenuWindow(menuBefore_);
  seat_.arena.SetSavesToFile(true);
  seat_.random.SetReseedReadings(nullptr);
  seat_.pace.SetFactor(1);
  if (seat_.briefMessages) seat_.briefMessages(false);
  if (seat_.setCaption) seat_.setCaption({});
  if (returnTo_ != nullptr) returnTo_->Show();
  if (onEnded) onEnded();
}

}  // namespace game

namespace game {

// The window's first activation starts the kept game. Later ones (the
// viewer moving to the Hall of Fame window and back, the window manager
// activating the window again) were no part of the game as it was played:
// they would set a game the kept P holds running again.
void ArenaOrWatch::Form_Activate() {
  if (watch_ != nullptr) {
    if (watchActivated_) return;
    watchActivated_ = true;
    watch_->BeforeFirstFrame();
  }
  arena_.Form_Activate();
}

void ArenaOrWatch::Form_Unload() {
  arena_.Form_Unload();
  if (watch_ != nullptr) {
    Watch* ended = watch_;
    watch_ = nullptr;
    ended->Ended();
  }
}

void ArenaOrWatch::Form_KeyDown(int keyCode, int shift) {
  if (watch_ != nullptr)
    watch_->WatcherKeyDown(keyCode);
  else
    arena_.Form_KeyDown(keyCode, shift);
}

void ArenaOrWatch::Form_KeyUp(int keyCode, int shift) {
  if (watch_ == nullptr) arena_.Form_KeyUp(keyCode, shift);
}

bool ArenaOrWatch::Form_KeyDownChangesNothing(int keyCode) const {
  return watch_ == nullptr && arena_.Form_KeyDownChangesNothing(keyCode);
}

// Switching to another program while watching holds the watch, not the game.
void ArenaOrWatch::Form_AppDeactivate() {
  if (watch_ == nullptr)
    arena_.Form_AppDeactivate();
  else if (!watch_->WatcherPaused())
    watch_->WatcherKeyDown(platform::kKeyP);
}

}  // namespace game
