// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "pilot/Pilot.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/Numbers.h"

namespace pilot {

double Box::Distance(double x, double y) const {
  const double dx = std::max({x0 - x, 0.0, x - x1});
  const double dy = std::max({y0 - y, 0.0, y - y1});
  return std::sqrt(dx * dx + dy * dy);
}

Box AppleOf(const game::ArenaState& st) {
  return Box{st.appleX - 1, st.appleY - 1, st.appleX + st.appleW, st.appleY + st.appleH};
}

namespace {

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
  // The maps are the pilot's, filled anew here for this frame.
  Lookahead(const platform::Surface& buffer, const game::ArenaState& st, int speed,
            const platform::WindowGeometry& window, double shrinkTwips, const Box* door,
            const Box* shun, Pilot::Maps& maps)
      : w_(buffer.Width()),
        h_(buffer.Height()),
        speed_(speed),
        body_(st.wormLength + std::max<int>(st.growth, 0)),
        door_(door),
        shun_(shun),
        trail_(maps.trail),
        runs_(maps.runs),
        near_(maps.near),
        grown_(maps.grown) {
    trail_.resize(static_cast<size_t>(w_) * static_cast<size_t>(h_));
    FillSolidSteps(buffer, st, maps.solid);
    Grow(maps.solid, true, maps.spread, maps.near);
    Grow(maps.near, false, maps.spread, maps.grown);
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
  void FillSolidSteps(const platform::Surface& buffer, const game::ArenaState& st,
                      std::vector<uint16_t>& solid) const {
    constexpr int kNeckPoints = 8;
    const auto cells = static_cast<size_t>(w_) * static_cast<size_t>(h_);
    // First how long each point of the body stays, then what is solid.
    std::vector<uint16_t>& body = solid;
    body.assign(cells, 0);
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
    const uint32_t* bits = buffer.Bits();
    for (size_t at = 0; at < cells; ++at)
      solid[at] = (bits[at] & 0xffffffu) != 0 ? 0
                  : body[at] == kNeckPoints   ? 0
                  : body[at] != 0             ? body[at]
                                              : kForever;
  }

  // Spreads every cell's value to the cells next to it, the larger value
  // winning: the eight around it, or only the four beside it. Plain passes
  // over rows and columns, as this runs every frame over the whole arena;
  // `across` holds the first pass.
  void Grow(const std::vector<uint16_t>& cells, bool diagonals, std::vector<uint16_t>& across,
            std::vector<uint16_t>& grown) const {
    across = cells;
    for (int y = 0; y < h_; ++y) {
      const uint16_t* in = &cells[static_cast<size_t>(y * w_)];
      uint16_t* out = &across[static_cast<size_t>(y * w_)];
      for (int x = 1; x + 1 < w_; ++x) out[x] = std::max(in[x - 1], std::max(in[x], in[x + 1]));
    }
    const std::vector<uint16_t>& upDown = diagonals ? across : cells;
    grown = across;
    for (int y = 1; y + 1 < h_; ++y) {
      const uint16_t* above = &upDown[static_cast<size_t>((y - 1) * w_)];
      const uint16_t* below = &upDown[static_cast<size_t>((y + 1) * w_)];
      uint16_t* out = &grown[static_cast<size_t>(y * w_)];
      for (int x = 0; x < w_; ++x) out[x] = std::max(out[x], std::max(above[x], below[x]));
    }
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
  // the pilot keeps a little further off, and never enters what it is to
  // shun. `frame` counts from the next one.
  bool Blocked(double x, double y, int frame, int step, Care care) const {
    const double margin = care == Care::Wide ? 2.5 : 0.3;
    const auto [w, h] = sizes_[static_cast<size_t>(frame + 1)];
    const bool inDoorway = door_ != nullptr && x >= door_->x0 && x <= door_->x1;
    if (x <= 5 + margin || x >= w - 5 - margin || y >= h - 5 - margin) return true;
    if (y <= 5 + margin && !inDoorway) return true;
    if (shun_ != nullptr && shun_->Holds(x, y)) return true;
    return Solid(x, y, care, step);
  }

  int w_;
  int h_;
  int speed_;
  int body_;  // points the body has or will have
  const Box* door_;
  const Box* shun_;
  std::vector<uint64_t>& trail_;
  uint64_t& runs_;
  const std::vector<uint16_t>& near_;
  const std::vector<uint16_t>& grown_;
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

// The open door, two pixels inside the edges of its gap.
std::optional<Box> DoorOf(const View& v) {
  if (!v.state.doorOpen) return std::nullopt;
  const double middle = v.window.ScaleWidth() / 2.0;
  return Box{middle - 8, -10, middle + 8, 5};
}

// A shrinking window loses 1 twip a frame on Easy, 2 on Medium, 3 on Hard.
double ShrinkTwips(const game::Settings& settings) {
  if (settings.gameType != game::kShrinking) return 0;
  const int difficulty = settings.difficulty;
  return difficulty == 0 ? 1 : difficulty == 1 ? 2 : 3;
}

bool Safe(const Prospect& p) {
  return p.clear >= kHorizonFrames;
}

// Tries the plans that begin with `first` for one frame.
Prospect WeighMove(const Lookahead& ahead, Pose pose, Turn first, const Box* target, Care care) {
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

// The first prospect is straight on and the second the arrow held now, so
// that among equals the worm neither wobbles nor circles.
std::vector<Prospect> Weigh(const Lookahead& ahead, Pose pose, Turn held, const Box* target,
                            Care care) {
  std::vector<Prospect> prospects;
  for (Turn first : {Turn::Straight, held, Turn::Left, Turn::Right})
    if (std::none_of(prospects.begin(), prospects.end(),
                     [&](const Prospect& p) { return p.turn == first; }))
      prospects.push_back(WeighMove(ahead, pose, first, target, care));
  return prospects;
}

Turn Choose(const std::vector<Prospect>& prospects, bool hasTarget) {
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

// Frames of going straight on that take the worm out of a circle round
// its target: a turning circle's width at Medium.
constexpr int kStraightOnFrames = 16;

}  // namespace

Turn Pilot::Steer(const View& v) {
  const game::ArenaState& st = v.state;
  const Turn held = st.leftDown ? Turn::Left : st.rightDown ? Turn::Right : Turn::Straight;
  if (!st.running || !st.HasRing()) return held;
  const std::optional<Box> door = DoorOf(v);
  const std::optional<Box> target = door ? door : v.target;
  const Lookahead ahead(v.buffer, st, v.settings.speed, v.window, ShrinkTwips(v.settings),
                        door ? &*door : nullptr, v.shun ? &*v.shun : nullptr, maps_);
  const game::Segment& head = st.segments[static_cast<size_t>(st.headIndex)];
  const Pose pose{head.x, head.y, st.heading};
  const Box* aim = target ? &*target : nullptr;
  std::vector<Prospect> prospects = Weigh(ahead, pose, held, aim, Care::Wide);
  if (std::none_of(prospects.begin(), prospects.end(), Safe))
    prospects = Weigh(ahead, pose, held, nullptr, Care::Narrow);
  const Turn chosen = Choose(prospects, aim != nullptr);
  // Straight on comes first among the prospects.
  return aim != nullptr ? BreakOrbit(st, held, chosen, Safe(prospects.front())) : chosen;
}

// A target inside the circle the worm turns along is never touched by
// turning that way: after a full circle on one arrow the worm goes straight
// on for a while, if that is safe, and comes back at the target from
// further off.
Turn Pilot::BreakOrbit(const game::ArenaState& st, Turn held, Turn chosen, bool straightSafe) {
  circling_ = chosen != Turn::Straight && chosen == held ? circling_ + 1 : 0;
  if (circling_ > 2 * st.turnSteps) straightOn_ = kStraightOnFrames;
  if (straightOn_ == 0) return chosen;
  --straightOn_;
  circling_ = 0;
  return straightSafe ? Turn::Straight : chosen;
}

}  // namespace pilot
