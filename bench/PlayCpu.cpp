// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

// How much the real game costs while it is played: the real program, Start
// pressed on the menu with the chosen game type and Medium everywhere else,
// the worm sent up the middle and then the Right arrow held so that it circles
// for the measured seconds, then the arena closed.
//
//   vortlebee-playcpu [SECONDS] [--type N] [--x11] [--steer] [--zoom N | --full-screen]
//   vortlebee-playcpu [SECONDS] [--x11] --idle
//
// Without --x11 it runs on Qt's offscreen platform; with it, on the display
// in DISPLAY through the X11 platform, as a player would run it. It prints a
// line for people and a line of key=value pairs for scripts/measure-play.sh:
// processor time of the whole process as a share of one core (and of its main
// thread), frames per second, the interval between frames handed to the
// display (p50, p99, max), peak resident memory, the main thread's wake-ups
// (voluntary context switches) per frame, the window's paint events per
// frame and the pixels a frame sends to the display. The steering pilot below
// runs in the game's own process but is no part of the game: its time is
// measured apart and left out of the game's share, and shown as "pilot".
//
// A held arrow keeps the worm alive in Standard only; in the other types its
// body, hunger, the daggers or the closing walls catch up with it within
// seconds. With --steer the worm is steered instead by the pilot (pilot/),
// which looks ahead in the back buffer every frame; the program also answers
// the "Level complete!" message at once, so that a new level goes on being
// measured. Every message the game shows is written to stderr.
//
// The arena is shown at zoom 1 unless --zoom asks for another, or on a full
// screen with --full-screen; the pixels sent are then the screen's.
//
// With --idle no game is played: the process only waits and handles its
// events as the frame loop does, at the frame loop's pace, and draws and
// shows nothing. That is what the machine itself charges for waking a
// program some 47 times a second, and how late it wakes it: measured in the
// same rounds as the game types, it tells how much of their share and of
// their frame intervals is the host's own.

#include <dirent.h>
#include <sys/resource.h>

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/GameApp.h"
#include "pilot/Pilot.h"
#include "platform/WholeNumber.h"
#include "platform/qt/QtStartup.h"

namespace {

using Clock = std::chrono::steady_clock;

// Frames run before the Right arrow is held: by then the worm has crawled
// up from the bottom wall into the open middle of the arena.
constexpr uint64_t kFramesBeforeTurning = 40;

struct Options {
  int seconds = 10;
  int type = 0;
  bool x11 = false;
  bool steer = false;
  bool idle = false;
  int zoom = 1;
  bool fullScreen = false;
};

bool ParseOptions(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--x11") {
      o.x11 = true;
    } else if (arg == "--steer") {
      o.steer = true;
    } else if (arg == "--idle") {
      o.idle = true;
    } else if (arg == "--full-screen") {
      o.fullScreen = true;
    } else if (arg == "--zoom" && i + 1 < argc) {
      o.zoom = num::WholeNumber<int>(argv[++i]).value_or(0);
      if (o.zoom < 1 || o.zoom > platform::QtArenaWindow::kMaxZoom) return false;
    } else if (arg == "--type" && i + 1 < argc) {
      const std::string type = argv[++i];
      if (type.size() != 1 || type[0] < '0' || type[0] > '5') return false;
      o.type = type[0] - '0';
    } else if (!arg.empty() && arg[0] != '-') {
      o.seconds = num::WholeNumber<int>(arg).value_or(0);
      if (o.seconds <= 0) return false;
    } else {
      return false;
    }
  }
  // An idle run plays no game: there is nothing to steer.
  return !(o.idle && o.steer);
}

double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The main thread's processor time, and the times it gave up the processor
// of its own accord, that is went to sleep waiting: each is a wake-up.
rusage MainThreadUsage() {
  rusage usage{};
  getrusage(RUSAGE_THREAD, &usage);
  return usage;
}

int ThreadCount() {
  int n = 0;
  if (DIR* dir = opendir("/proc/self/task")) {
    while (dirent* entry = readdir(dir))
      if (entry->d_name[0] != '.') ++n;
    closedir(dir);
  }
  return n;
}

double PeakRssMb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

double Percentile(std::vector<double> values, double p) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const auto at = static_cast<size_t>(p * static_cast<double>(values.size() - 1) + 0.5);
  return values[std::min(at, values.size() - 1)];
}

// Counts the paint events of the arena window while the game runs. A frame
// goes to the display without one; the window system's own repaints (the
// window uncovered) are what is counted.
class PaintCounter final : public QObject {
 public:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint && recording && playing()) ++paints;
    return false;
  }
  bool recording = false;
  std::function<bool()> playing;
  long paints = 0;
};

// Steers the worm with the pilot, pressing and releasing the arrows as a
// player would. It heads for the apple in The Diet of Worms, which starves a
// worm that does not eat, and in Shrinking, whose closing walls only a new
// level pushes back; elsewhere the pilot coils the worm up along the edges.
class Steering {
 public:
  explicit Steering(app::GameApp& game) : game_(game) {}

  // The time spent steering, which is not the game's.
  double Seconds() const { return seconds_; }

  void OnFrame() {
    const auto began = Clock::now();
    const game::ArenaState& st = game_.arena.State();
    const int type = game_.settings.gameType;
    std::optional<pilot::Box> apple;
    if (type == game::kDietOfWorms || type == game::kShrinking) apple = pilot::AppleOf(st);
    const pilot::Turn held = st.leftDown    ? pilot::Turn::Left
                             : st.rightDown ? pilot::Turn::Right
                                            : pilot::Turn::Straight;
    Press(held, pilot_.Steer({st, game_.settings, game_.arenaWindow.BackBuffer(),
                              game_.arenaWindow.Geometry(), apple, std::nullopt}));
    seconds_ += std::chrono::duration<double>(Clock::now() - began).count();
  }

 private:
  void Press(pilot::Turn held, pilot::Turn wanted) {
    if (wanted == held) return;
    Send(QEvent::KeyRelease, held);
    Send(QEvent::KeyPress, wanted);
  }

  void Send(QEvent::Type type, pilot::Turn turn) {
    if (turn == pilot::Turn::Straight) return;
    QKeyEvent key(type, turn == pilot::Turn::Left ? Qt::Key_Left : Qt::Key_Right, Qt::NoModifier);
    QApplication::sendEvent(&game_.arenaWindow.Widget(), &key);
  }

  app::GameApp& game_;
  pilot::Pilot pilot_;
  double seconds_ = 0;
};

// Answers the "Level complete!" message at once, as a player eager for the
// next level would, so that passing the door does not stop the measured
// play; a game-over message is left for the run's end to find.
class LevelMessageAnswerer final : public QObject {
 public:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Show) return false;
    auto* box = qobject_cast<QMessageBox*>(watched);
    if (box == nullptr) return false;
    std::fprintf(stderr, "vortlebee-playcpu: the game says \"%s\"\n",
                 box->text().toUtf8().constData());
    if (box->text().startsWith("Level complete!")) QTimer::singleShot(0, box, &QMessageBox::accept);
    return false;
  }
};

struct Sample {
  double cpu = 0;
  double mainCpu = 0;
  double pilot = 0;
  long wakeUps = 0;
  uint64_t frames = 0;
  int64_t pixelsSent = 0;
  Clock::time_point at;
};

// Called from the main thread.
Sample TakeSample(uint64_t frames, int64_t pixelsSent, double pilotSeconds) {
  const rusage main = MainThreadUsage();
  return Sample{CpuSeconds(),
                static_cast<double>(main.ru_utime.tv_sec + main.ru_stime.tv_sec) +
                    static_cast<double>(main.ru_utime.tv_usec + main.ru_stime.tv_usec) / 1e6,
                pilotSeconds,
                main.ru_nvcsw,
                frames,
                pixelsSent,
                Clock::now()};
}

Sample TakeSample(const app::GameApp& game, const Steering& steering) {
  return TakeSample(game.arena.FramesRun(), game.arenaWindow.PixelsSent(), steering.Seconds());
}

void Report(const Options& o, const Sample& start, const Sample& end,
            const std::vector<Clock::time_point>& shown, long paints, bool stillPlaying) {
  const double wall = std::chrono::duration<double>(end.at - start.at).count();
  const double pilotSeconds = end.pilot - start.pilot;
  const double pilot = 100.0 * pilotSeconds / wall;
  const double cpu = 100.0 * (end.cpu - start.cpu - pilotSeconds) / wall;
  const double mainCpu = 100.0 * (end.mainCpu - start.mainCpu - pilotSeconds) / wall;
  const auto frames = static_cast<double>(end.frames - start.frames);
  std::vector<double> intervals;
  for (size_t i = 1; i < shown.size(); ++i)
    intervals.push_back(std::chrono::duration<double, std::milli>(shown[i] - shown[i - 1]).count());
  const double wakeUps = frames > 0 ? static_cast<double>(end.wakeUps - start.wakeUps) / frames : 0;
  const double sent =
      frames > 0 ? static_cast<double>(end.pixelsSent - start.pixelsSent) / frames : 0;
  std::printf(
      "%.1f s %s: %.2f %% of one core (main thread %.2f %%, steering apart %.2f %%), "
      "%.1f frames per second, "
      "%ld paints, interval p50 %.2f ms p99 %.2f ms max %.2f ms, peak RSS %.1f MB, "
      "%.2f wake-ups per frame, %.0f pixels sent per frame, %d threads%s\n",
      wall, o.idle ? "idle" : "of play", cpu, mainCpu, pilot, frames / wall, paints,
      Percentile(intervals, 0.5), Percentile(intervals, 0.99),
      intervals.empty() ? 0.0 : Percentile(intervals, 1.0), PeakRssMb(), wakeUps, sent,
      ThreadCount(), stillPlaying ? "" : " (the game ended early)");
  std::printf(
      "RESULT type=%s seconds=%.1f cpu=%.2f main=%.2f pilot=%.2f fps=%.1f paints_per_frame=%.2f "
      "p50=%.2f "
      "p99=%.2f max=%.2f rss=%.1f wakeups=%.2f sent=%.0f playing=%d\n",
      o.idle ? "idle" : std::to_string(o.type).c_str(), wall, cpu, mainCpu, pilot, frames / wall,
      frames > 0 ? static_cast<double>(paints) / frames : 0.0, Percentile(intervals, 0.5),
      Percentile(intervals, 0.99), intervals.empty() ? 0.0 : Percentile(intervals, 1.0),
      PeakRssMb(), wakeUps, sent, stillPlaying ? 1 : 0);
  std::fflush(stdout);
}

// The frame loop's wait and event pass with no frame between them: a frame
// is due when more than the frame interval has passed on the tick counter.
void RunIdlePace(const Options& o) {
  constexpr uint32_t kFrameMs = 20;
  platform::QtEventPump pump;
  platform::SystemTickCounter ticks;
  std::vector<Clock::time_point> shown;
  uint64_t frames = 0;
  const Sample start = TakeSample(frames, 0, 0);
  const auto end = start.at + std::chrono::seconds(o.seconds);
  uint32_t lastTick = ticks.GetTickCount();
  while (Clock::now() < end) {
    const uint32_t now = ticks.GetTickCount();
    const uint32_t elapsed = platform::TicksSince(now, lastTick);
    if (elapsed > kFrameMs) {
      lastTick = now;
      ++frames;
      shown.push_back(Clock::now());
      pump.DoEvents();
    } else {
      pump.DoEvents(static_cast<int>(kFrameMs - elapsed + 1));
    }
  }
  Report(o, start, TakeSample(frames, 0, 0), shown, 0, true);
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  if (!ParseOptions(argc, argv, o)) {
    std::fprintf(stderr,
                 "usage: vortlebee-playcpu [SECONDS] [--type 0..5] [--x11] [--steer]\n"
                 "                         [--zoom N | --full-screen]\n"
                 "       vortlebee-playcpu [SECONDS] [--x11] --idle\n");
    return 2;
  }
  qputenv("QT_QPA_PLATFORM", o.x11 ? "xcb" : "offscreen");
  // The same Qt settings as the game itself.
  platform::ChooseQtDefaults();
  QApplication application(argc, argv);
  if (o.idle) {
    RunIdlePace(o);
    return 0;
  }
  app::GameApp game;
  game.arenaWindow.SetZoom(o.zoom);
  game.arenaWindow.SetFullScreen(o.fullScreen);
  game.Open();

  PaintCounter paintCounter;
  paintCounter.playing = [&] { return game.arena.State().running; };
  // When each measured frame was handed to the display.
  std::vector<Clock::time_point> shown;
  Steering steering(game);
  LevelMessageAnswerer answerer;
  application.installEventFilter(&answerer);

  game.arenaWindow.Widget().installEventFilter(&paintCounter);
  Sample start;
  // The last frame's sample: a game that ends early is measured up to there,
  // not through its closing message boxes.
  Sample last;
  QTimer::singleShot(200, [&] {
    // The game type asked for, Medium in every other choice, clicked as a
    // player clicks them.
    game.menuWindow.Group(game::OptionGroup::GameType).button(o.type)->click();
    for (auto group : {game::OptionGroup::Speed, game::OptionGroup::Size,
                       game::OptionGroup::Difficulty, game::OptionGroup::Control})
      game.menuWindow.Group(group).button(1)->click();
    game.menuWindow.StartButton().click();
    game.arenaWindow.onFrameSent = [&] {
      if (paintCounter.recording) shown.push_back(Clock::now());
    };
    game.arena.onFrameShown = [&] {
      // Reading the processor times costs system calls: every sixteenth
      // frame is close enough for a game that ends before the time is up.
      if (game.arena.FramesRun() > kFramesBeforeTurning && game.arena.FramesRun() % 16 == 0)
        last = TakeSample(game, steering);
      if (o.steer && game.arena.FramesRun() >= kFramesBeforeTurning) steering.OnFrame();
      if (game.arena.FramesRun() != kFramesBeforeTurning) return;
      if (!o.steer) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
        QApplication::sendEvent(&game.arenaWindow.Widget(), &press);
      }
      start = TakeSample(game, steering);
      paintCounter.recording = true;
      QTimer::singleShot(o.seconds * 1000, [&] {
        const bool playing = game.arena.State().running;
        const Sample end = playing ? TakeSample(game, steering) : last;
        paintCounter.recording = false;
        Report(o, start, end, shown, paintCounter.paints, playing);
        game.arena.onFrameShown = nullptr;
        game.arenaWindow.onFrameSent = nullptr;
        game.arenaWindow.Unload();
        QApplication::quit();
      });
    };
  });
  return application.exec();
}
