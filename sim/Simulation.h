// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// A whole game run headless: the real menu form and arena on the stand-ins
// for the machine, on a virtual clock that moves one millisecond per pump
// pass. The same options and input always give the same output.

#include <deque>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "arena/ArenaForm.h"
#include "menu/HeadlessMenuView.h"
#include "menu/MenuForm.h"
#include "platform/doubles/Doubles.h"
#include "sim/SimOptions.h"

namespace sim {

class Simulation {
 public:
  // `input` is read in interactive mode; `out` gets the JSON lines and
  // `errors` one line for each input line that is refused.
  Simulation(const Options& options, std::vector<ScriptEvent> script, std::ostream& out,
             std::istream* input = nullptr, std::ostream* errors = nullptr);
  ~Simulation();

  // Start as the menu does it, then the game until it ends. Returns the end
  // reason: "gameover", "closed", "frames", "paused" or "refused".
  std::string Run();

  // Runs after the menu has loaded and the options are picked, just before
  // Start is pressed.
  std::function<void()> beforeStart;

  // What a test may look at afterwards.
  game::Settings settings;
  platform::doubles::VirtualClock clock{100000};
  platform::doubles::PostedCalls posted;
  platform::doubles::RecordingDialogs dialogs;
  platform::doubles::RecordingAudio audio;
  platform::doubles::FakeArenaWindow arenaWindow{posted};
  platform::doubles::FakeFormWindow menuWindow{posted};
  game::HeadlessMenuView menuView;
  std::unique_ptr<platform::Random> random;
  std::unique_ptr<platform::doubles::ScriptedPump> pump;
  std::unique_ptr<platform::Platform> os;
  std::unique_ptr<game::frmWorm> arena;
  std::unique_ptr<game::frmIntro> intro;
  int64_t framesShown = 0;
  int32_t lastSeenScore = 0;
  int level = 1;

 private:
  void OnFrameShown();
  void OnPumpPass();
  void Deliver(const ScriptEvent& e);
  bool ReadInteractive();
  void Stop(const std::string& reason);
  bool Paused() const;
  void PrintState();
  void PrintEnd();
  uint64_t Frame() const { return arena->FramesRun(); }

  Options options_;
  std::deque<ScriptEvent> script_;
  std::ostream& out_;
  std::istream* input_;
  std::ostream* errors_;
  int64_t inputLines_ = 0;
  std::string end_;
};

}  // namespace sim
