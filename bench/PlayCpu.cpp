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
// seconds. With --steer the worm is steered instead by the pilot below (the
// Steering class), which looks ahead in the back buffer every frame; it also
// answers the "Level complete!" message at once, so that a new level goes on
// being measured. Every message the game shows is written to stderr.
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
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <utility>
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
  bool idle = false;
  int zoom = 1;
  bool fullScreen = false;
};

// The whole text is a number.
bool ReadWhole(const std::string& text, int& value) {
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  return error == std::errc() && stop == end;
}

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
      if (!ReadWhole(argv[++i], o.zoom) || o.zoom < 1 || o.zoom > platform::QtArenaWindow::kMaxZoom)
        return false;
    } else if (arg == "--type" && i + 1 < argc) {
      const std::string type = argv[++i];
      if (type.size() != 1 || type[0] < '0' || type[0] > '5') return false;
      o.type = type[0] - '0';
    } else if (!arg.empty() && arg[0] != '-') {
      if (!ReadWhole(arg, o.seconds) || o.seconds <= 0) return false;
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

// The three ways the worm can go in a frame: the Left arrow takes one unit
// off the heading, the Right arrow adds one.
enum class Turn { Left = -1, Straight = 0, Right = 1 };

// One stretch of a plan: `turn` held for `frames` frames.
struct Stretch {
  Turn turn;
  int frames;
};

// Where the worm is and which way it faces.
struct Pose {
  double x;
  double y;
  int heading;
};

// A box the head touches when inside it, closed on all sides.
struct Box {
  double x0;
  double y0;
  double x1;
  double y1;
  bool Holds(double x, double y) const { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
  double Distance(double x, double y) const {
    const double dx = std::max({x0 - x, 0.0, x - x1});
    const double dy = std::max({y0 - y, 0.0, y - y1});
    return std::sqrt(dx * dx + dy * dy);
  }
};

// What running a plan gave: frames run before the head came too near
// something solid (at most the horizon), and the first frame at which it
// touched the target, or -1.
struct Outcome {
  int clear = 0;
  int reached = -1;
  // Frames to the target by this plan and then a beeline from where it
  // comes nearest: how well the first move heads for a target out of reach.
  double estimate = 1e9;
};

// How far ahead every plan is run: a second and a half, long enough to see
// that a lane leads somewhere and to turn round in it.
constexpr int kHorizonFrames = 75;
// A plan that touches the target counts only when it runs clear for a few
// frames more: the head does not end its way in the wall behind an apple.
// Escapes after that are left to the frames that follow, each of which
// again takes only a first move with a clear plan.
constexpr int kFramesAfterApple = 6;
// Frames of turning tried after the straight stretch, up to a full circle at
// Medium steering (26 units a half turn).
constexpr int kFullTurnFrames = 56;

// Steps a pixel counts as solid for ever: a wall.
constexpr uint16_t kForever = 0xffff;
// With care, a pixel the tail leaves is not entered until this many steps later.
constexpr int kTailGap = 4;

// How near the pilot lets the head come to walls and solid pixels: with
// care it keeps a pixel or two of air; when no plan is clear with care, it
// takes whatever the game itself would let through.
enum class Care { Wide, Narrow };

// One frame's view of the arena for trying plans in: the back buffer's pure
// black pixels (body and walls), and the walls by their coordinates, moving
// in with every frame ahead as a shrinking window closes.
class Lookahead {
 public:
  // `trail` is scratch room for marking the pixels a plan passes, kept from
  // frame to frame so that it need not be cleared: `runs` numbers every plan
  // ever run.
  Lookahead(const platform::Surface& buffer, const game::ArenaState& st, int speed,
            const platform::WindowGeometry& window, double shrinkTwips, const Box* door,
            std::vector<uint64_t>& trail, uint64_t& runs)
      : w_(buffer.Width()),
        h_(buffer.Height()),
        speed_(speed),
        body_(st.wormLength + std::max<int>(st.growth, 0)),
        door_(door),
        trail_(trail),
        runs_(runs) {
    trail_.resize(static_cast<size_t>(w_) * static_cast<size_t>(h_));
    near_ = Grow(SolidSteps(buffer, st), true);
    grown_ = Grow(near_, false);
    for (int i = 0; i < 2 * st.turnSteps; ++i) {
      const double angle = num::kPi * i / st.turnSteps;
      steps_.push_back({std::cos(angle), std::sin(angle)});
    }
    // The client size after each frame ahead, rounded as the window rounds it.
    platform::WindowGeometry future(window.TwipsPerPixelX(), window.TwipsPerPixelY());
    for (int frame = 0; frame <= kHorizonFrames + 1; ++frame) {
      future.SetWidth(window.Width() - frame * shrinkTwips);
      future.SetHeight(window.Height() - frame * shrinkTwips);
      sizes_.emplace_back(future.ScaleWidth(), future.ScaleHeight());
    }
  }

  // Runs the plan from the pose, its last stretch held to the horizon, for
  // at most `limit` frames.
  Outcome Run(Pose pose, const std::vector<Stretch>& plan, const Box* target, Care care,
              int limit) const {
    Outcome out;
    ++runs_;
    int step = 0;
    for (size_t s = 0; s < plan.size(); ++s) {
      const int frames = s + 1 == plan.size() ? kHorizonFrames : plan[s].frames;
      for (int i = 0; i < frames && out.clear < limit; ++i) {
        pose.heading += static_cast<int>(plan[s].turn);
        const auto [dx, dy] = Step(pose.heading);
        for (int k = 0; k < speed_; ++k) {
          pose.x += dx;
          pose.y += dy;
          if (out.reached < 0 && target != nullptr && target->Holds(pose.x, pose.y))
            out.reached = out.clear;
          // Through the open door the level ends: nothing lies beyond it.
          if (door_ != nullptr && door_->Holds(pose.x, pose.y)) {
            out.clear = kHorizonFrames;
            return out;
          }
          if (Blocked(pose.x, pose.y, out.clear, step, care) || CrossesTrail(pose, step))
            return out;
          ++step;
        }
        ++out.clear;
        if (out.reached < 0 && target != nullptr)
          out.estimate =
              std::min(out.estimate, out.clear + target->Distance(pose.x, pose.y) / speed_);
      }
    }
    return out;
  }

  // Solid pixels a few pixels to either side of the path of `turn` held for
  // a few frames: how closely that way keeps to what is already there,
  // which leaves the open space in one piece.
  int Contact(Pose pose, Turn turn) const {
    constexpr int kFrames = 6;
    constexpr double kReach = 3;
    int touching = 0;
    for (int i = 0; i < kFrames; ++i) {
      pose.heading += static_cast<int>(turn);
      const auto [dx, dy] = Step(pose.heading);
      pose.x += speed_ * dx;
      pose.y += speed_ * dy;
      touching += Solid(pose.x - kReach * dy, pose.y + kReach * dx, Care::Wide, 0);
      touching += Solid(pose.x + kReach * dy, pose.y - kReach * dx, Care::Wide, 0);
    }
    return touching;
  }

 private:
  // Whether the head meets the body it has laid along this same plan: a
  // point it passed more than a neck's length of steps ago that is still
  // part of the body then. Each run marks the pixels it passes with its own
  // number and the step.
  bool CrossesTrail(const Pose& pose, int step) const {
    constexpr int kNeckSteps = 12;
    const int px = num::Round(pose.x);
    const int py = num::Round(pose.y);
    if (px < 0 || py < 0 || px >= w_ || py >= h_) return false;
    uint64_t& mark = trail_[static_cast<size_t>(py * w_ + px)];
    const auto mine = static_cast<uint64_t>(runs_) << 32;
    if ((mark >> 32) == runs_ && step - static_cast<int>(mark & 0xffffffffu) > kNeckSteps &&
        step - static_cast<int>(mark & 0xffffffffu) < body_)
      return true;
    mark = mine | static_cast<uint32_t>(step);
    return false;
  }

  // The unit step of a heading, as the game computes it.
  std::pair<double, double> Step(int heading) const {
    const int turns = static_cast<int>(steps_.size());
    return steps_[static_cast<size_t>(((heading % turns) + turns) % turns)];
  }

  // How many steps from now each pure black pixel stays solid: the walls
  // (and a dagger's few black pixels) for ever, a point of the body until
  // the tail has passed it, which it starts to do once the growth still due
  // has been added. The head and the points just behind it are left out:
  // every path starts beside them.
  std::vector<uint16_t> SolidSteps(const platform::Surface& buffer,
                                   const game::ArenaState& st) const {
    constexpr int kNeckPoints = 8;
    const auto cells = static_cast<size_t>(w_) * static_cast<size_t>(h_);
    std::vector<uint16_t> body(cells, 0);
    const int32_t length = std::min(st.wormLength, st.ringSize);
    const int growth = std::max<int>(st.growth, 0);
    int32_t index = st.headIndex;
    for (int32_t age = 0; age < length; ++age, index = st.PrevIndex(index)) {
      const game::Segment& point = st.segments[static_cast<size_t>(index)];
      const int px = num::Round(point.x);
      const int py = num::Round(point.y);
      if (!point.active || px < 0 || py < 0 || px >= w_ || py >= h_) continue;
      const auto at = static_cast<size_t>(py * w_ + px);
      const int steps =
          age < kNeckPoints ? kNeckPoints : std::min(length - age + growth, kForever - 1);
      body[at] = static_cast<uint16_t>(std::max<int>(body[at], steps));
    }
    std::vector<uint16_t> solid(cells, 0);
    const uint32_t* bits = buffer.Bits();
    for (size_t at = 0; at < cells; ++at)
      if ((bits[at] & 0xffffffu) == 0)
        solid[at] = body[at] == kNeckPoints ? 0 : body[at] != 0 ? body[at] : kForever;
    return solid;
  }

  // Spreads every cell's value to the cells next to it, the larger value
  // winning: the eight around it, or only the four beside it. Plain passes
  // over rows and columns, as this runs every frame over the whole arena.
  std::vector<uint16_t> Grow(const std::vector<uint16_t>& cells, bool diagonals) const {
    std::vector<uint16_t> across(cells);
    for (int y = 0; y < h_; ++y) {
      const uint16_t* in = &cells[static_cast<size_t>(y * w_)];
      uint16_t* out = &across[static_cast<size_t>(y * w_)];
      for (int x = 1; x + 1 < w_; ++x) out[x] = std::max({in[x - 1], in[x], in[x + 1]});
    }
    const std::vector<uint16_t>& upDown = diagonals ? across : cells;
    std::vector<uint16_t> grown(across);
    for (int y = 1; y + 1 < h_; ++y) {
      const uint16_t* above = &upDown[static_cast<size_t>((y - 1) * w_)];
      const uint16_t* below = &upDown[static_cast<size_t>((y + 1) * w_)];
      uint16_t* out = &grown[static_cast<size_t>(y * w_)];
      for (int x = 0; x < w_; ++x) out[x] = std::max({out[x], above[x], below[x]});
    }
    return grown;
  }

  // Whether the pixel is still solid when the head gets there at `step`;
  // with care the tail must have left it a few steps before.
  bool Solid(double x, double y, Care care, int step) const {
    const int px = num::Round(x);
    const int py = num::Round(y);
    if (px < 0 || py < 0 || px >= w_ || py >= h_) return true;
    const auto at = static_cast<size_t>(py * w_ + px);
    if (care == Care::Narrow) return near_[at] > step;
    return grown_[at] != 0 && grown_[at] + kTailGap > step;
  }

  // The game kills a head on a wall's 5-pixel band or beyond it; with care
  // the pilot keeps a little further off. `frame` counts from the next one.
  bool Blocked(double x, double y, int frame, int step, Care care) const {
    const double margin = care == Care::Wide ? 2.5 : 0.3;
    const auto [w, h] = sizes_[static_cast<size_t>(frame + 1)];
    const bool inDoorway = door_ != nullptr && x >= door_->x0 && x <= door_->x1;
    if (x <= 5 + margin || x >= w - 5 - margin || y >= h - 5 - margin) return true;
    if (y <= 5 + margin && !inDoorway) return true;
    return Solid(x, y, care, step);
  }

  int w_;
  int h_;
  int speed_;
  int body_;  // points the body has or will have
  const Box* door_;
  std::vector<uint64_t>& trail_;
  uint64_t& runs_;
  std::vector<uint16_t> near_;
  std::vector<uint16_t> grown_;
  std::vector<std::pair<double, double>> steps_;
  std::vector<std::pair<int, int>> sizes_;
};

// What each first move can lead to.
struct Prospect {
  Turn turn;
  int clear = 0;         // the longest clear run of any plan that starts so
  double reached = 1e9;  // the soonest the target is touched safely, or an estimate
  int contact = 0;
};

// Steers the worm by pressing and releasing the arrows as a player would.
// Every frame it tries plans that start with Left, straight or Right and go
// on as "straight for a while, turn for a while, then straight", and keeps to
// first moves after which some plan stays clear for the whole horizon. Of
// those it heads for the target where there is one (the apple in The Diet of
// Worms, which starves a worm that does not eat, and in Shrinking, whose
// closing walls only a new level pushes back; then the open door); elsewhere
// it keeps close to the walls and its own body, so that a long body coils up
// along the edges and leaves the middle open.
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
    game::ArenaState& st = game_.arena.State();
    if (!st.running || !st.HasRing()) return;
    const std::optional<Box> door = Door(st);
    const std::optional<Box> target = door ? door : Apple(st);
    const Lookahead ahead(game_.arenaWindow.BackBuffer(), st, game_.settings.speed,
                          game_.arenaWindow.Geometry(), ShrinkTwips(), door ? &*door : nullptr,
                          trail_, runs_);
    const game::Segment& head = st.Point(st.headIndex);
    const Pose pose{head.x, head.y, st.heading};
    const Turn held = st.leftDown ? Turn::Left : st.rightDown ? Turn::Right : Turn::Straight;
    const Box* aim = target ? &*target : nullptr;
    std::vector<Prospect> prospects = Weigh(ahead, pose, held, aim, Care::Wide);
    if (std::none_of(prospects.begin(), prospects.end(), Safe))
      prospects = Weigh(ahead, pose, held, nullptr, Care::Narrow);
    const Turn chosen = Choose(prospects, aim != nullptr);
    Press(held, aim != nullptr ? BreakOrbit(st, held, chosen, prospects) : chosen);
  }

  // The open door of Shrinking, two pixels inside the edges of its gap.
  std::optional<Box> Door(const game::ArenaState& st) const {
    if (game_.settings.gameType != game::kShrinking || !st.doorOpen) return std::nullopt;
    const double middle = game_.arenaWindow.Geometry().ScaleWidth() / 2.0;
    return Box{middle - 8, -10, middle + 8, 5};
  }

  // The apple, where the worm heads for it: in The Diet of Worms and in
  // Shrinking while the door is shut. The head touches it from a pixel off
  // its left and top edges.
  std::optional<Box> Apple(const game::ArenaState& st) const {
    const int type = game_.settings.gameType;
    if ((type != game::kDietOfWorms && type != game::kShrinking) || st.doorOpen)
      return std::nullopt;
    return Box{st.appleX - 1, st.appleY - 1, st.appleX + st.appleW, st.appleY + st.appleH};
  }

  // A shrinking window loses 1 twip a frame on Easy, 2 on Medium, 3 on Hard.
  double ShrinkTwips() const {
    if (game_.settings.gameType != game::kShrinking) return 0;
    const int difficulty = game_.settings.difficulty;
    return difficulty == 0 ? 1 : difficulty == 1 ? 2 : 3;
  }

  // A target inside the circle the worm turns along is never touched by
  // turning that way: after a full circle on one arrow the worm goes straight
  // on for a while, if that is safe, and comes back at the target from
  // further off.
  Turn BreakOrbit(const game::ArenaState& st, Turn held, Turn chosen,
                  const std::vector<Prospect>& prospects) {
    circling_ = chosen != Turn::Straight && chosen == held ? circling_ + 1 : 0;
    if (circling_ > 2 * st.turnSteps) straightOn_ = kStraightOnFrames;
    if (straightOn_ == 0) return chosen;
    --straightOn_;
    circling_ = 0;
    const bool straightSafe = Safe(prospects.front());  // straight on comes first
    return straightSafe ? Turn::Straight : chosen;
  }

  static bool Safe(const Prospect& p) { return p.clear >= kHorizonFrames; }

  // The first prospect is straight on and the second the arrow held now, so
  // that among equals the worm neither wobbles nor circles.
  static std::vector<Prospect> Weigh(const Lookahead& ahead, Pose pose, Turn held,
                                     const Box* target, Care care) {
    std::vector<Prospect> prospects;
    for (Turn first : {Turn::Straight, held, Turn::Left, Turn::Right})
      if (std::none_of(prospects.begin(), prospects.end(),
                       [&](const Prospect& p) { return p.turn == first; }))
        prospects.push_back(WeighMove(ahead, pose, first, target, care));
    return prospects;
  }

  // Tries the plans that begin with `first` for one frame.
  static Prospect WeighMove(const Lookahead& ahead, Pose pose, Turn first, const Box* target,
                            Care care) {
    Prospect p{first};
    int soonest = kHorizonFrames;  // the soonest touch of the target by a plan
    for (int straight : {0, 8, 20, 40})
      for (Turn then : {Turn::Left, Turn::Right})
        for (int frames = 0; frames <= kFullTurnFrames; frames += 4) {
          if (then == Turn::Right && frames == 0) continue;  // the same as Left for 0 frames
          // Past a full turn the worm circles on to the horizon.
          const Turn last = frames == kFullTurnFrames ? then : Turn::Straight;
          // Once some plan has shown the move safe, the others need only run
          // as far as they might touch the target sooner.
          const int limit = std::min(soonest + kFramesAfterApple, kHorizonFrames);
          const Outcome o =
              ahead.Run(pose, {{first, 1}, {Turn::Straight, straight}, {then, frames}, {last, 0}},
                        target, care, Safe(p) ? limit : kHorizonFrames);
          p.clear = std::max(p.clear, o.clear);
          if (o.reached < 0) {
            p.reached = std::min(p.reached, o.estimate);
          } else if (o.clear >= std::min(kHorizonFrames, o.reached + kFramesAfterApple)) {
            soonest = std::min(soonest, o.reached);
            p.reached = std::min(p.reached, static_cast<double>(o.reached));
          }
          // Without a target, one plan that stays clear is all it takes.
          if (target == nullptr && Safe(p)) {
            p.contact = ahead.Contact(pose, first);
            return p;
          }
        }
    return p;
  }

  static Turn Choose(const std::vector<Prospect>& prospects, bool hasTarget) {
    const Prospect* best = &prospects.front();
    for (const Prospect& p : prospects) {
      if (!Safe(*best)) {
        if (Safe(p) || p.clear > best->clear) best = &p;
      } else if (Safe(p)) {
        const bool better = hasTarget ? p.reached < best->reached : p.contact > best->contact;
        if (better) best = &p;
      }
    }
    return best->turn;
  }

  void Press(Turn held, Turn wanted) {
    if (wanted == held) return;
    Send(QEvent::KeyRelease, held);
    Send(QEvent::KeyPress, wanted);
  }

  void Send(QEvent::Type type, Turn turn) {
    if (turn == Turn::Straight) return;
    QKeyEvent key(type, turn == Turn::Left ? Qt::Key_Left : Qt::Key_Right, Qt::NoModifier);
    QApplication::sendEvent(&game_.arenaWindow.Widget(), &key);
  }

  // Frames of going straight on that take the worm out of a circle round
  // its target: a turning circle's width at Medium.
  static constexpr int kStraightOnFrames = 16;

  app::GameApp& game_;
  double seconds_ = 0;
  int circling_ = 0;    // frames turned the same way in a row
  int straightOn_ = 0;  // frames still to go straight on
  std::vector<uint64_t> trail_;
  uint64_t runs_ = 0;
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
