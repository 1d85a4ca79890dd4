// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

// What one frame costs: an ordinary frame, a frame with a full redraw, and
// the dearest of all, a Daggar Drop frame with six daggers over a long body.

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "platform/ScreenCopy.h"
#include "platform/Surface.h"
#include "sim/ArenaHarness.h"

namespace {

using testing_support::ArenaHarness;
using testing_support::GameChoice;

// A worm as long as the ring allows, coiled in the lower half of the arena
// far from every wall, so that frames go on without end.
void CoilBody(ArenaHarness& h, int length) {
  game::ArenaState& s = h.State();
  const double cx = h.arena.ScaleWidth() / 2.0;
  const double cy = h.arena.ScaleHeight() / 2.0;
  for (int i = 1; i <= length; ++i) {
    game::Segment& p = s.Point(i);
    p.x = cx + 60 * std::cos(i * 0.01);
    p.y = cy + 40 * std::sin(i * 0.013);
    p.active = true;
  }
  s.headIndex = length;
  s.wormLength = length;
  s.growth = 0;
}

// Times one iteration's work alone, on the steady clock: pausing the
// benchmark's own timer reads the processor clock through a system call,
// which on a virtual machine costs as much as an ordinary frame.
template <typename Work>
void TimeIteration(benchmark::State& state, Work&& work) {
  const auto began = std::chrono::steady_clock::now();
  work();
  state.SetIterationTime(
      std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count());
}

// What is timed: the frame's drawing alone, or with finding what the
// screen must be sent, which the window does after every frame.
enum class Timed { Frame, FrameAndChanges };

// Each iteration starts again from the same arena, so every measured frame
// is alike; the restore is not measured.
void BM_Frame(benchmark::State& state, const GameChoice& choice, bool daggers, Timed timed) {
  ArenaHarness h;
  h.Start(choice);
  h.RunFrames(1);
  CoilBody(h, static_cast<int>(state.range(0)));
  game::ArenaState& s = h.State();
  s.Point(s.headIndex) = game::Segment{h.arena.ScaleWidth() / 2.0, 40, true};
  s.running = true;
  if (daggers)
    for (int d = 1; d <= game::kDaggerCount; ++d)
      s.daggers[static_cast<size_t>(d)] = game::Segment{30.0 + 30 * d, 50, true};
  // The screen shows the arena as it is: the last frame's boxes are taken.
  std::vector<platform::PixelBox> drawn;
  std::vector<platform::PixelBox> changed;
  platform::ScreenCopy shownBefore;
  h.Buffer().TakeDrawnBoxes(drawn);
  shownBefore.Update(h.Buffer(), drawn, changed);
  const game::ArenaState saved = s;
  const platform::Surface savedBuffer = h.Buffer();
  platform::ScreenCopy shown;
  for (auto _ : state) {
    s = saved;
    h.Buffer() = savedBuffer;
    if (timed == Timed::FrameAndChanges) shown = shownBefore;
    TimeIteration(state, [&] {
      h.arena.DrawWorm();
      if (timed == Timed::FrameAndChanges) {
        h.Buffer().TakeDrawnBoxes(drawn);
        shown.Update(h.Buffer(), drawn, changed);
      }
    });
  }
  if (h.GameEnded()) state.SkipWithError("the worm died during the benchmark");
}

// Each game type's frame, alone and with finding what to send, for a short
// body and a long one: BM_Frame/Standard/1000, BM_Frame/DaggarDropAndChanges/10000...
const bool frameRunsRegistered = [] {
  struct Run {
    const char* name;
    GameChoice choice;
    bool daggers;
    int longBody;
  };
  for (const Run& run : {Run{"Standard", GameChoice{0, 3, 2, 1, 1, 1}, false, 9000},
                         Run{"DaggarDrop", GameChoice{4, 3, 2, 1, 1, 1}, true, 10000}})
    for (const auto& [timed, suffix] :
         {std::pair{Timed::Frame, ""}, std::pair{Timed::FrameAndChanges, "AndChanges"}})
      benchmark::RegisterBenchmark((std::string("BM_Frame/") + run.name + suffix).c_str(), BM_Frame,
                                   run.choice, run.daggers, timed)
          ->Arg(1000)
          ->Arg(run.longBody)
          ->UseManualTime();
  return true;
}();

// Survival's score grows by one every frame: each iteration writes the next
// number, in the game's font, where the game writes it. Numbers with a pair
// of letters the font kerns ("11") are still laid out whole.
void BM_NewScore(benchmark::State& state) {
  platform::Surface buffer(400, 300);
  buffer.SetFont({"Arial", 8.0, true});
  buffer.SetTextColor(platform::MakeRgb(255, 0, 0));
  long long score = 0;
  for (auto _ : state) {
    const std::string text = "Score: " + std::to_string(score);
    ++score;
    TimeIteration(state, [&] { buffer.TextOutA(5, 290, text, static_cast<int>(text.size())); });
  }
}
BENCHMARK(BM_NewScore)->UseManualTime();

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
