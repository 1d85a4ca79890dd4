// How much the real game costs while it is played: the real program, Start
// pressed on the menu with the chosen game type and Medium everywhere else,
// the worm sent up the middle and then the Right arrow held so that it circles
// for the measured seconds, then the arena closed.
//
//   vortlebee-playcpu [SECONDS] [--type N] [--x11] [--steer]
//
// Without --x11 it runs on Qt's offscreen platform; with it, on the display
// in DISPLAY through the X11 platform, as a player would run it. It prints a
// line for people and a line of key=value pairs for scripts/measure-play.sh:
// processor time of the whole process as a share of one core (and of its main
// thread), frames per second, the interval between frames shown on the
// window (p50, p99, max), peak resident memory, and the main thread's
// wake-ups (voluntary context switches) per frame. The steering pilot below
// runs in the game's own process but is no part of the game: its time is
// measured apart and left out of the game's share, and shown as "pilot".
//
// A held arrow keeps the worm alive in Standard and Daggar Drop only; in the
// other types its body or hunger catches up with it within seconds. With
// --steer the worm is steered instead: every frame it looks ahead along the
// three ways it can go (Left, straight, Right) in the back buffer, as far as
// a second of play, and takes the one that stays clear longest, heading for
// the apple in The Diet of Worms, which starves a worm that does not eat.

#include <dirent.h>
#include <sys/resource.h>

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "app/GameApp.h"
#include "platform/Numbers.h"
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
};

bool ParseOptions(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--x11") {
      o.x11 = true;
    } else if (arg == "--steer") {
      o.steer = true;
    } else if (arg == "--type" && i + 1 < argc) {
      o.type = std::atoi(argv[++i]);
      if (o.type < 0 || o.type > 5) return false;
    } else if (!arg.empty() && arg[0] != '-') {
      o.seconds = std::atoi(arg.c_str());
      if (o.seconds <= 0) return false;
    } else {
      return false;
    }
  }
  return true;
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

// Notes the time of every paint of the arena window: each is a frame shown.
class PaintClock final : public QObject {
 public:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint && recording && playing()) paints.push_back(Clock::now());
    return false;
  }
  bool recording = false;
  std::function<bool()> playing;
  std::vector<Clock::time_point> paints;
};

// The three ways the worm can go in the next frames.
enum class Turn { Left = -1, Straight = 0, Right = 1 };
constexpr int kLookAheadFrames = 150;

// How many frames the worm can keep turning this way before its head meets a
// wall or a pure-black pixel, with a little credit for facing the target.
double ClearAhead(app::GameApp& game, Turn turn, double targetX, double targetY, bool hasTarget) {
  game::ArenaState& st = game.arena.State();
  const game::Segment& head = st.Point(st.headIndex);
  const platform::Surface& buffer = game.arenaWindow.BackBuffer();
  const int w = buffer.Width();
  const int h = buffer.Height();
  const int speed = game.settings.speed;
  double x = head.x;
  double y = head.y;
  int heading = st.heading;
  int frames = 0;
  for (; frames < kLookAheadFrames; ++frames) {
    heading += static_cast<int>(turn);
    const double angle = num::kPi * heading / st.turnSteps;
    bool blocked = false;
    for (int step = 0; step < speed && !blocked; ++step) {
      x += std::cos(angle);
      y += std::sin(angle);
      const int px = num::Round(x);
      const int py = num::Round(y);
      blocked = px <= 7 || py <= 7 || px >= w - 8 || py >= h - 8 ||
                buffer.GetPixel(px, py) == platform::kBlack;
    }
    if (blocked) break;
  }
  if (!hasTarget) return frames;
  const double toTarget = std::hypot(targetX - x, targetY - y);
  return std::min(frames, 40) - toTarget / 4.0;
}

class Steering {
 public:
  explicit Steering(app::GameApp& game) : game_(game) {}

  // The time spent steering, which is not the game's.
  double Seconds() const { return seconds_; }

  void OnFrame() {
    const auto began = Clock::now();
    Steer();
    seconds_ += std::chrono::duration<double>(Clock::now() - began).count();
  }

 private:
  void Steer() {
    const game::ArenaState& st = game_.arena.State();
    if (!st.running || !st.HasRing()) return;
    const bool hungry = game_.settings.gameType == game::kDietOfWorms && !st.doorOpen;
    const double tx = st.appleX + st.appleW / 2.0;
    const double ty = st.appleY + st.appleH / 2.0;
    Turn best = held_;
    double bestScore = ClearAhead(game_, held_, tx, ty, hungry) + 0.5;  // no needless change
    for (Turn turn : {Turn::Straight, Turn::Left, Turn::Right}) {
      const double score = ClearAhead(game_, turn, tx, ty, hungry);
      if (score > bestScore) {
        best = turn;
        bestScore = score;
      }
    }
    if (best == held_) return;
    Send(QEvent::KeyRelease, held_);
    Send(QEvent::KeyPress, best);
    held_ = best;
  }

  void Send(QEvent::Type type, Turn turn) {
    if (turn == Turn::Straight) return;
    QKeyEvent key(type, turn == Turn::Left ? Qt::Key_Left : Qt::Key_Right, Qt::NoModifier);
    QApplication::sendEvent(&game_.arenaWindow.Widget(), &key);
  }

  app::GameApp& game_;
  Turn held_ = Turn::Straight;
  double seconds_ = 0;
};

struct Sample {
  double cpu = 0;
  double mainCpu = 0;
  double pilot = 0;
  long wakeUps = 0;
  uint64_t frames = 0;
  Clock::time_point at;
};

// Called from the main thread.
Sample TakeSample(const app::GameApp& game, const Steering& steering) {
  const rusage main = MainThreadUsage();
  return Sample{CpuSeconds(),
                static_cast<double>(main.ru_utime.tv_sec + main.ru_stime.tv_sec) +
                    static_cast<double>(main.ru_utime.tv_usec + main.ru_stime.tv_usec) / 1e6,
                steering.Seconds(),
                main.ru_nvcsw,
                game.arena.FramesRun(),
                Clock::now()};
}

void Report(const Options& o, const Sample& start, const Sample& end,
            const std::vector<Clock::time_point>& paints, bool stillPlaying) {
  const double wall = std::chrono::duration<double>(end.at - start.at).count();
  const double pilotSeconds = end.pilot - start.pilot;
  const double pilot = 100.0 * pilotSeconds / wall;
  const double cpu = 100.0 * (end.cpu - start.cpu - pilotSeconds) / wall;
  const double mainCpu = 100.0 * (end.mainCpu - start.mainCpu - pilotSeconds) / wall;
  const auto frames = static_cast<double>(end.frames - start.frames);
  std::vector<double> intervals;
  for (size_t i = 1; i < paints.size(); ++i)
    intervals.push_back(
        std::chrono::duration<double, std::milli>(paints[i] - paints[i - 1]).count());
  const double wakeUps = frames > 0 ? static_cast<double>(end.wakeUps - start.wakeUps) / frames : 0;
  std::printf(
      "%.1f s of play: %.2f %% of one core (main thread %.2f %%, steering apart %.2f %%), "
      "%.1f frames per second, "
      "%zu paints, interval p50 %.2f ms p99 %.2f ms max %.2f ms, peak RSS %.1f MB, "
      "%.2f wake-ups per frame, %d threads%s\n",
      wall, cpu, mainCpu, pilot, frames / wall, paints.size(), Percentile(intervals, 0.5),
      Percentile(intervals, 0.99), intervals.empty() ? 0.0 : Percentile(intervals, 1.0),
      PeakRssMb(), wakeUps, ThreadCount(), stillPlaying ? "" : " (the game ended early)");
  std::printf(
      "RESULT type=%d seconds=%.1f cpu=%.2f main=%.2f pilot=%.2f fps=%.1f paints_per_frame=%.2f "
      "p50=%.2f "
      "p99=%.2f max=%.2f rss=%.1f wakeups=%.2f playing=%d\n",
      o.type, wall, cpu, mainCpu, pilot, frames / wall,
      frames > 0 ? static_cast<double>(paints.size()) / frames : 0.0, Percentile(intervals, 0.5),
      Percentile(intervals, 0.99), intervals.empty() ? 0.0 : Percentile(intervals, 1.0),
      PeakRssMb(), wakeUps, stillPlaying ? 1 : 0);
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  if (!ParseOptions(argc, argv, o)) {
    std::fprintf(stderr, "usage: vortlebee-playcpu [SECONDS] [--type 0..5] [--x11] [--steer]\n");
    return 2;
  }
  qputenv("QT_QPA_PLATFORM", o.x11 ? "xcb" : "offscreen");
  // The same Qt settings as the game itself.
  platform::ChooseQtDefaults();
  QApplication application(argc, argv);
  app::GameApp game;
  game.Open();

  PaintClock paintClock;
  paintClock.playing = [&] { return game.arena.State().running; };
  Steering steering(game);
  game.arenaWindow.Widget().installEventFilter(&paintClock);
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
      paintClock.recording = true;
      QTimer::singleShot(o.seconds * 1000, [&] {
        const bool playing = game.arena.State().running;
        const Sample end = playing ? TakeSample(game, steering) : last;
        paintClock.recording = false;
        Report(o, start, end, paintClock.paints, playing);
        game.arena.onFrameShown = nullptr;
        game.arenaWindow.Unload();
        QApplication::quit();
      });
    };
  });
  return application.exec();
}
