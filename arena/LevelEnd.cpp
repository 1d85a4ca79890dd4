// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The two ends of a level: through the open door, or death.

#include "arena/ArenaForm.h"
// A new high score is stored in scores.ini through the menu's storage,
// the one place that writes that file.
#include "menu/Storage.h"
#include "platform/Numbers.h"

namespace game {

namespace {
constexpr int32_t kLevelBonus = 16;
constexpr int kStandardNarrowingPx = 40;
constexpr int kStandardMinWidthPx = 117;
constexpr int16_t kFloorLevelGrowth = 50;
constexpr int kShrinkingWiderPx = 65;
constexpr int kShrinkingTallerPx = 50;
constexpr double kLevelStartRise = 15;

// A product too big for 32 bits is shown as 0, while GameOver falls back to the raw score.
std::string Shown(int32_t rawPoints, int32_t multiplier) {
  const auto product = num::Mul32(rawPoints, multiplier);
  return product ? std::to_string(*product) : std::string("0");
}
}  // namespace

// Runs inside the frame that reached the door, called from WallAndDoorTest, and plays on from the
// next level before it returns. The callers then see FrameEnd::Ended and drop the rest of the old
// frame.
void frmWorm::LoadNextLevel() {
  st_.score = num::Add32(st_.score, kLevelBonus).value_or(st_.score);
  st_.redraw = true;
  st_.running = false;
  if (log_ != nullptr) log_->LevelCompleted();
  // The old tune is stopped while midiName still names it; SetMidi overwrites the name.
  StopMidi(st_.midiName);
  os_.dialogs.MessageBox("Level complete! Bonus: " + Shown(kLevelBonus, settings_.multiplier) +
                         " current score: " + Shown(st_.score, settings_.multiplier));

  os_.random.Randomize();
  int16_t next = st_.midiNumber;
  while (next == st_.midiNumber) next = static_cast<int16_t>(os_.random.Range(4, 1));
  st_.midiNumber = next;
  SetMidi();
  PlayMidi(st_.midiName);

  // Read before the width check below can raise levelGrowth, so a raise from 40 to 90 is first
  // felt one level later.
  st_.growth = st_.levelGrowth;
  st_.headIndex = 1;
  st_.applesEaten = 0;

  platform::WindowGeometry& g = window_.Geometry();
  if (settings_.gameType == kStandard) {
    double width = g.Width() - kStandardNarrowingPx * g.TwipsPerPixelX();
    // From 350 pixels the widths run 310, 270, 230, 190, 150; then 110 is too narrow, so the width
    // stays at 117 and the growth rises instead.
    if (num::Round(width / g.TwipsPerPixelX()) < kStandardMinWidthPx) {
      width = kStandardMinWidthPx * g.TwipsPerPixelX();
      st_.levelGrowth = num::Add16(st_.levelGrowth, kFloorLevelGrowth);
    }
    g.SetWidth(width);
  } else if (settings_.gameType == kShrinking) {
    g.SetWidth(g.Width() + kShrinkingWiderPx * g.TwipsPerPixelX());
    g.SetHeight(g.Height() + kShrinkingTallerPx * g.TwipsPerPixelY());
  }

  // Needs the new window size, and drops the old body by making every ring entry inactive.
  PlaceStartPoint();
  CreateApple();
  st_.rightDown = false;
  st_.leftDown = false;
  st_.wormLength = 1;
  st_.heading = StartHeading();
  if (st_.HasRing()) {
    st_.Point(1).x = ScaleWidth() / 2.0;
    st_.Point(1).y = ScaleHeight() - kLevelStartRise;
  }
  st_.doorOpen = false;
  st_.running = true;
  GameLoop();
}

void frmWorm::GameOver() {
  // A second call for the same game does nothing.
  if (!st_.running) return;
  st_.running = false;
  const int32_t rawScore = st_.score;
  st_.score = num::Mul32(st_.score, settings_.multiplier).value_or(st_.score);
  if (log_ != nullptr) log_->GameOver({rawScore, st_.score, st_.wormLength, GameFrames()});
  os_.dialogs.MessageBox("You lose!  Your score was " + std::to_string(st_.score));
  StopMidi(st_.midiName);

  // A negative type becomes a huge size_t, so the one comparison rejects it too.
  const auto type = static_cast<size_t>(settings_.gameType);
  if (savesToFile_ && type < settings_.highScores.size()) {
    int32_t& best = settings_.highScores[type];
    if (st_.score > best) {
      best = st_.score;
      os_.dialogs.MessageBox("You got a new highscore!");
      const std::string key = std::to_string(settings_.gameType);
      SaveScore(std::to_string(best), key, key + "L", SettingsFileIn(os_.settingsFolder),
                os_.random);
    } else {
      os_.dialogs.MessageBox("You were unable to reach a high score of " + std::to_string(best));
    }
  }
  // Comes last because Form_Unload zeroes the score and empties the ring.
  window_.Unload();
}

}  // namespace game
