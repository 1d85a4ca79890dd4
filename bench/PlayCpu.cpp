// How much processor time the real game takes while it is played: the real
// program on Qt's offscreen platform, Start pressed on the menu, the Right
// arrow held so the worm circles for ten seconds, then the arena closed.
// Prints the process's CPU time as a share of one core.

#include <sys/resource.h>

#include <QApplication>
#include <QKeyEvent>
#include <QTimer>
#include <cstdio>

#include "app/GameApp.h"

namespace {
double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}
}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  app::GameApp game;
  game.Open();

  const int seconds = argc > 1 ? std::atoi(argv[1]) : 10;
  double cpuAtStart = 0;
  uint64_t framesAtStart = 0;
  QTimer::singleShot(200, [&] {
    game.menuWindow.StartButton().click();
    // Up the middle first, then the Right arrow held: the worm circles away
    // from every wall for as long as the measurement lasts.
    game.arena.onFrameShown = [&] {
      if (game.arena.FramesRun() != 40) return;
      QKeyEvent press(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
      QApplication::sendEvent(&game.arenaWindow.Widget(), &press);
      cpuAtStart = CpuSeconds();
      framesAtStart = game.arena.FramesRun();
      QTimer::singleShot(seconds * 1000, [&] {
        const double cpu = CpuSeconds() - cpuAtStart;
        const uint64_t frames = game.arena.FramesRun() - framesAtStart;
        std::printf(
            "%d s of play: %.3f s of CPU (%.1f %% of one core), %llu frames (%.1f per second)\n",
            seconds, cpu, 100.0 * cpu / seconds, static_cast<unsigned long long>(frames),
            static_cast<double>(frames) / seconds);
        game.arenaWindow.Unload();
        QApplication::quit();
      });
    };
  });
  return application.exec();
}
