// What one frame costs: an ordinary frame, a frame with a full redraw, and
// the dearest of all, a Daggar Drop frame with six daggers over a long body.

#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include "ArenaHarness.h"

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

// Each iteration starts again from the same arena, so every measured frame
// is alike; the restore is not measured.
void RunFrames(benchmark::State& state, const GameChoice& choice, bool daggers) {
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
  const game::ArenaState saved = s;
  const platform::Surface savedBuffer = h.Buffer();
  for (auto _ : state) {
    state.PauseTiming();
    s = saved;
    h.Buffer() = savedBuffer;
    state.ResumeTiming();
    h.arena.DrawWorm();
  }
  if (h.GameEnded()) state.SkipWithError("the worm died during the benchmark");
}

void BM_StandardFrame(benchmark::State& state) {
  RunFrames(state, GameChoice{0, 3, 2, 1, 1, 1}, false);
}
BENCHMARK(BM_StandardFrame)->Arg(1000)->Arg(9000);

void BM_DaggarDropFrame(benchmark::State& state) {
  RunFrames(state, GameChoice{4, 3, 2, 1, 1, 1}, true);
}
BENCHMARK(BM_DaggarDropFrame)->Arg(1000)->Arg(10000);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
