// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The arena window frmWorm: the game played in it. Its procedures are spread
// over the files of arena/, one concern each.

#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "arena/ArenaState.h"
#include "arena/PlayLog.h"
// The arena plays by the menu's choices: the program-wide Settings record
// belongs to the menu, and the arena reads and changes it in place.
#include "menu/Settings.h"
#include "platform/ArenaPictures.h"
#include "platform/Forms.h"
#include "platform/Platform.h"

namespace game {

// Box overlap with closed ranges: touching boxes overlap.
bool DetectCollide(double intX1, double intY1, int32_t intWidth1, int32_t intHeight1, double intX2,
                   double intY2, int32_t intWidth2, int32_t intHeight2);

// The turnSteps of a control style at a speed.
int16_t TurnStepsFor(int32_t controlStyle, int32_t speed);

// Whether a step of a frame let the frame go on, or ended it through
// GameOver or LoadNextLevel (after which nothing of the frame may be touched).
enum class FrameEnd { Continue, Ended };

class frmWorm : public platform::FormEvents {
 public:
  frmWorm(Settings& settings, platform::Platform& os, platform::ArenaWindow& window,
          const platform::ArenaPictures& pictures);

  // The menu window that comes back when a game ends.
  void SetMenuWindow(platform::FormWindow* menu) { menuWindow_ = menu; }
  platform::FormWindow* MenuWindow() const { return menuWindow_; }
  // Called after each frame has been shown (the headless driver reports it).
  std::function<void()> onFrameShown;

  // Whoever keeps the games played; null: nobody.
  void SetPlayLog(PlayLog* log) { log_ = log; }
  PlayLog* Log() const { return log_; }
  // Whether the game's end and M write to scores.ini; a kept game watched
  // again changes nothing of the player's.
  void SetSavesToFile(bool saves) { savesToFile_ = saves; }
  // Frames started since the program began, across games and levels.
  uint64_t FramesRun() const { return framesRun_; }
  // Frames started since the game in play began.
  uint64_t GameFrames() const { return framesRun_ - gameStartFrame_; }
  ArenaState& State() { return st_; }
  const ArenaState& State() const { return st_; }
  platform::ArenaWindow& Window() { return window_; }

  // Window events.
  void Form_Load() override;
  void Form_Activate() override;
  void Form_Unload() override;
  void Form_KeyDown(int keyCode, int shift) override;
  void Form_KeyUp(int keyCode, int shift) override;
  bool Form_KeyDownChangesNothing(int keyCode) const override;
  void Form_AppDeactivate() override;

  // Frame loop and steering.
  void GameLoop();
  void MoveWorm();
  void DrawWorm();

  // Collisions, walls and door.
  bool wormCollide(double x, double y) const;
  void DrawWalls();

  // Apples.
  void CreateApple();
  void DrawApple();
  void EatApple();

  // The two ends of a level.
  void LoadNextLevel();
  void GameOver();

  // Game type rules.
  void ShrinkForm();
  void RelocateApple();
  FrameEnd ShrinkWorm();
  void UpdateDaggers();
  void StrikeBody(std::span<Segment* const> falling);

  // Effects.
  void Shake();
  void SetMidi();
  void PlayWave(const std::string& name);
  void PlayMidi(const std::string& name);
  void StopMidi(const std::string& name);
  std::string ShortPath(const std::string& path) const;
  // M: all sound off, or on again with the tune in play from its beginning.
  void SwitchSound();

  int ScaleWidth() { return window_.Geometry().ScaleWidth(); }
  int ScaleHeight() { return window_.Geometry().ScaleHeight(); }

 private:
  void Setup();
  void Pause();
  void SendMusic(const std::string& name, bool play);
  void SetOuterSize(int widthPx, int heightPx);
  void PlaceStartPoint();
  int32_t StartHeading() const;
  void EnsureRingCapacity();
  FrameEnd MovementStep();
  FrameEnd WallAndDoorTest(const Segment& head);
  bool HitsOwnBody(const Segment& head) const;
  void DrawBodyPoint(const Segment& point);
  void RestoreBackground(double x, double y);
  void DrawWholeBody();
  void DrawScore();
  void Blit(double x, double y, int w, int h, const platform::Picture& picture,
            platform::RasterOp op);
  void ApplyGameTypeStart();
  void LogKey(bool down, int keyCode);

  Settings& settings_;
  platform::Platform& os_;
  platform::ArenaWindow& window_;
  const platform::ArenaPictures& pictures_;
  platform::FormWindow* menuWindow_ = nullptr;
  ArenaState st_;
  uint64_t framesRun_ = 0;
  uint64_t gameStartFrame_ = 0;
  PlayLog* log_ = nullptr;
  bool savesToFile_ = true;
  // The tune the game has started and not stopped, whether it is heard or not.
  std::string tuneInPlay_;
};

}  // namespace game
