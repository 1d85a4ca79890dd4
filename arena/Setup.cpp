// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The arena window's life: the setup of a game, activation and unload.

#include "arena/ArenaForm.h"
#include "arena/ArenaSizes.h"
#include "arena/Difficulty.h"
#include "platform/Numbers.h"

namespace game {

namespace {

constexpr int32_t kRingSize = 10000;
constexpr int32_t kDaggarRingSize = 11000;
constexpr int16_t kStartGrowth = 40;
constexpr int16_t kStandardLevelGrowth = 40;
constexpr int16_t kSurvivalGrowth = 15000;

}  // namespace

OuterSize OuterSizeFor(int32_t arenaSize) {
  switch (arenaSize) {
    case 0:
      return {220, 175};
    case 1:
      return {260, 210};
    default:
      return {350, 275};
  }
}

frmWorm::frmWorm(Settings& settings, platform::Platform& os, platform::ArenaWindow& window,
                 const platform::ArenaPictures& pictures)
    : settings_(settings), os_(os), window_(window), pictures_(pictures) {}

void frmWorm::Form_Load() {
  Setup();
}

void frmWorm::Form_Activate() {
  if (!settings_.gameLoaded) Setup();
  st_.redraw = true;
  st_.running = true;
  GameLoop();
}

void frmWorm::Form_Unload() {
  st_.segments.clear();
  st_.segments.shrink_to_fit();
  st_.score = 0;
  st_.running = false;
  if (log_ != nullptr) log_->GameClosed();
  window_.Hide();
  if (menuWindow_ != nullptr) menuWindow_->Show();
}

int32_t frmWorm::StartHeading() const {
  const double t = st_.turnSteps;
  return num::Round(-t / 2 + t / 10 - 1);
}

void frmWorm::SetOuterSize(int widthPx, int heightPx) {
  platform::WindowGeometry& g = window_.Geometry();
  g.SetWidth(widthPx * g.TwipsPerPixelX());
  g.SetHeight(heightPx * g.TwipsPerPixelY());
}

// Every point of the ring, inactive, at the middle of the arena 10 pixels
// above its bottom edge.
void frmWorm::PlaceStartPoint() {
  const double x = ScaleWidth() / 2.0;
  const double y = ScaleHeight() - 10.0;
  for (size_t i = 1; i < st_.segments.size(); ++i) st_.segments[i] = Segment{x, y, false};
}

void frmWorm::Setup() {
  if (settings_.gameLoaded) return;
  settings_.gameLoaded = true;
  gameStartFrame_ = framesRun_;
  if (log_ != nullptr) log_->GameStarted(settings_, os_.random.State());
  st_.shakeCount = 0;

  os_.random.Randomize();
  st_.midiNumber = static_cast<int16_t>(os_.random.Range(4, 1));
  SetMidi();
  PlayMidi(st_.midiName);

  platform::Surface& buffer = window_.BackBuffer();
  buffer.SetFont({"Arial", 8.0, true});
  buffer.SetTextColor(platform::MakeRgb(255, 0, 0));

  st_.ringSize = settings_.gameType == kDaggarDrop ? kDaggarRingSize : kRingSize;
  st_.segments.assign(static_cast<size_t>(st_.ringSize) + 1, Segment{});
  if (settings_.gameType == kDaggarDrop) st_.daggers.fill(Segment{});

  st_.score = 0;
  st_.headIndex = 1;
  // Each game starts in a window as fresh as the first game's: a blank
  // picture for the first apple to be placed on, and no score label left
  // over from a game that was paused and closed.
  buffer.Clear();
  window_.SetScoreLabel("Current Score: 0", false);
  MoveWorm();  // only the turnSteps of the menu's speed are kept
  st_.heading = StartHeading();
  settings_.speed += 1;
  st_.growth = kStartGrowth;
  st_.applesEaten = 0;

  const OuterSize size = OuterSizeFor(settings_.arenaSize);
  SetOuterSize(size.width, size.height);
  if (settings_.gameType != kSurvival) CreateApple();

  st_.rightDown = false;
  st_.leftDown = false;
  st_.wormLength = 1;
  st_.frameMs = 20;
  ApplyGameTypeStart();
  PlaceStartPoint();
  st_.doorOpen = false;
}

void frmWorm::ApplyGameTypeStart() {
  const int32_t difficulty = settings_.difficulty;
  switch (settings_.gameType) {
    case kStandard:
      st_.levelGrowth = kStandardLevelGrowth;
      break;
    case kEndless:
      st_.growth = ForDifficulty<int16_t>(difficulty, 100, 200, 300);
      break;
    case kDietOfWorms:
      st_.shrinkTick = 0;
      if (difficulty >= 0 && difficulty <= 2) st_.shrinkPeriod = 15 - 4 * difficulty;
      break;
    case kDaggarDrop:
      st_.daggerTick = 0;
      st_.daggerPeriod = ForDifficulty<int32_t>(difficulty, 100, 90, 80);
      break;
    case kSurvival:
      st_.growth = kSurvivalGrowth;
      break;
    default:
      break;
  }
}

}  // namespace game
