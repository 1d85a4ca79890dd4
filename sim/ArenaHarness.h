// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// A game in the arena on the stand-ins for the machine: the real frmWorm,
// the real back buffer and pictures, a virtual clock and recording dialogs
// and audio. Frames are run a given number at a time.

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>

#include "arena/ArenaForm.h"
#include "platform/ArenaPictures.h"
#include "platform/doubles/Doubles.h"

namespace testing_support {

struct GameChoice {
  int gameType = 0;
  int speed = 1;  // the menu's value, 0..3
  int arenaSize = 1;
  int difficulty = 1;
  int controlStyle = 1;
  int multiplier = 1;
};

class ArenaHarness {
 public:
  explicit ArenaHarness(uint64_t seed = 1)
      : random(clock, seed),
        pump(clock, posted),
        os{clock,
           random,
           pump,
           dialogs,
           audio,
           "/nonexistent-vortlebee-folder",
           "/nonexistent-vortlebee-folder"},
        arena(settings, os, window, platform::LoadArenaPictures()) {
    window.host.SetEvents(&arena);
    arena.SetMenuWindow(&menu);
    arena.onFrameShown = [this] {
      ++frames;
      if (onFrame) onFrame();
      if (frames >= stopAt) arena.State().running = false;
    };
  }

  // Settings as Start leaves them, then the arena's load (the setup).
  void Start(const GameChoice& c) {
    game::CopyChoices(c, settings);
    settings.gameLoaded = false;
    window.Show();
  }

  // Runs the posted activation (or resumes) until n more frames have run,
  // the game paused or ended.
  void RunFrames(int64_t n) {
    stopAt = frames + n;
    if (!posted.Empty()) {
      posted.RunPosted();
    } else if (window.host.loaded) {
      arena.State().running = true;
      arena.GameLoop();
    }
  }

  // Gives the arena window the outer size that makes this client size.
  void SetClientSize(int clientW, int clientH) {
    platform::WindowGeometry& g = window.Geometry();
    g.SetWidth((clientW + platform::WindowGeometry::kFrameWidthPx) * g.TwipsPerPixelX());
    g.SetHeight((clientH + platform::WindowGeometry::kFrameHeightPx) * g.TwipsPerPixelY());
  }

  game::ArenaState& State() { return arena.State(); }
  platform::Surface& Buffer() { return window.BackBuffer(); }
  bool GameEnded() const { return !window.host.loaded; }

  game::Settings settings;
  platform::doubles::VirtualClock clock{100000};
  platform::doubles::PostedCalls posted;
  platform::doubles::RecordingDialogs dialogs;
  platform::doubles::RecordingAudio audio;
  platform::Random random;
  platform::doubles::ScriptedPump pump;
  platform::Platform os;
  platform::doubles::FakeArenaWindow window{posted};
  platform::doubles::FakeFormWindow menu{posted};
  game::frmWorm arena;
  int64_t frames = 0;
  int64_t stopAt = 0;
  std::function<void()> onFrame;
};

// An apple of the kind (0 to 3) at the place, as large as its picture: kind
// 0 is 8 by 7 pixels.
inline void PutApple(game::ArenaState& st, double x, double y, int kind) {
  const platform::Picture& picture =
      platform::LoadArenaPictures().picApple[static_cast<size_t>(kind)];
  st.appleX = x;
  st.appleY = y;
  st.appleKind = static_cast<int16_t>(kind);
  st.appleW = picture.Width();
  st.appleH = picture.Height();
}

// Puts an apple of kind 0 in the head's way and runs the frame that eats it.
inline void EatAppleNextFrame(ArenaHarness& h) {
  game::ArenaState& st = h.State();
  const game::Segment& head = st.Point(st.headIndex);
  PutApple(st, std::floor(head.x + st.stepX) - 2, std::floor(head.y + st.stepY) - 2, 0);
  h.RunFrames(1);
}

}  // namespace testing_support
