/*
 * Picks an arrow for each frame according to a current mode, which Steer counts down and NextMode
 * redraws at random. Seek, and play after a finished spiral, go through Toward, which weighs
 * facing a target against how far ClearSteps can drive over the drawn pixels; Wander and Hold
 * return an arrow without looking ahead. The spiral follows four lines that SpiralTarget moves
 * inwards one corner at a time. NewGame must come before a game's first Steer, because mode, lines
 * and side carry over between frames.
 */
#include "soak/Pilot.h"

#include <algorithm>
#include <cmath>

#include "platform/Numbers.h"

namespace soak {

namespace {

constexpr int kLookAhead = 40;  // steps of one pixel

// Half a circle is turnSteps units, so with 20 of them heading 10 is a quarter turn. As y grows
// downwards, that points down the screen, and a growing heading turns right.
double Angle(int32_t heading, int turnSteps) {
  return num::kPi * heading / turnSteps;
}

// The difference of two angles, in heading units, between -turnSteps and
// turnSteps.
double UnitsBetween(double from, double to, int turnSteps) {
  // The remainder takes the short way round: with 20 steps, from 0.9 pi to -0.9 pi is 4 units, not
  // -36.
  return std::remainder(to - from, 2 * num::kPi) / (num::kPi / turnSteps);
}

struct Motion {
  int turnSteps;
  int speed;
  double radius;  // of a circle driven with one arrow held
};

// Both limits guard the arithmetic: turnSteps is a divisor, and a speed of 0 would keep ClearSteps
// looping without a step.
Motion MotionOf(const View& v) {
  const int turnSteps = std::max<int>(1, v.state.turnSteps);
  const int speed = std::clamp(v.settings.speed, 1, 4);
  // A full circle takes 2 * turnSteps frames, so 20 steps at speed 2 make 80 pixels around and a
  // radius of about 12.7.
  return {turnSteps, speed, speed * turnSteps / num::kPi};
}

bool HasHead(const game::ArenaState& s) {
  return s.HasRing() && s.headIndex >= 1 && s.headIndex <= s.ringSize;
}

}  // namespace

void Pilot::NewGame(const View& v) {
  modeFrames_ = 0;
  held_ = Turn::None;
  // The centre stays the target only when the spiral is chosen; NextMode draws another one
  // otherwise.
  wanderTarget_ = {v.width / 2.0, v.height / 2.0};
  if (v.settings.gameType == game::kSurvival && Uniform() < 0.7) {
    mode_ = Mode::Spiral;
    side_ = 0;
    lines_[0] = v.height - 11.0;
    lines_[1] = v.width - 11.0;
    lines_[2] = 11.0;
    lines_[3] = 11.0;
    inmost_ = lines_[0];
    firstRun_ = true;
  } else {
    NextMode(v);
  }
}

void Pilot::NextMode(const View& v) {
  const double pick = Uniform();
  if (pick < 0.85) {
    mode_ = Mode::Seek;
    modeFrames_ = Between(20, 600);
  } else if (pick < 0.93) {
    mode_ = Mode::Wander;
    modeFrames_ = Between(20, 200);
  } else {
    mode_ = Mode::Hold;
    held_ = Uniform() < 0.5 ? Turn::Left : Turn::Right;
    modeFrames_ = Between(10, 300);
  }
  // The inner max keeps low from passing high in a tiny window, which the distribution does not
  // allow.
  wanderTarget_ = {Between(10, std::max(10, v.width - 10)) * 1.0,
                   Between(10, std::max(10, v.height - 10)) * 1.0};
}

Turn Pilot::Steer(const View& v) {
  if (!HasHead(v.state)) return Turn::None;
  if (mode_ != Mode::Spiral && --modeFrames_ <= 0) NextMode(v);
  switch (mode_) {
    case Mode::Spiral: {
      bool done = false;
      const Point target = SpiralTarget(v, done);
      if (!done) {
        const game::Segment& head = v.state.segments[static_cast<size_t>(v.state.headIndex)];
        const Motion m = MotionOf(v);
        const double error =
            UnitsBetween(Angle(v.state.heading, m.turnSteps),
                         std::atan2(target.y - head.y, target.x - head.x), m.turnSteps);
        // One frame turns by one unit, so correcting an error under half a unit would leave a
        // larger one on the other side.
        return error > 0.5 ? Turn::Right : error < -0.5 ? Turn::Left : Turn::None;
      }
      // The spiral has closed in: play on carefully until the end.
      mode_ = Mode::Seek;
      // Over a billion frames, so in practice no new mode is drawn before the next game.
      modeFrames_ = 1 << 30;
      return Toward(v, wanderTarget_);
    }
    case Mode::Seek: {
      const game::ArenaState& s = v.state;
      // The open door goes before any other target; it lies in the middle of the top wall.
      if (s.doorOpen) return Toward(v, {v.width / 2.0, 0.0});
      if (v.settings.gameType == game::kSurvival) return Toward(v, wanderTarget_);
      return Toward(v, {s.appleX + s.appleW / 2.0, s.appleY + s.appleH / 2.0});
    }
    case Mode::Wander:
      if (Uniform() < 0.15) {
        const double pick = Uniform();
        held_ = pick < 0.4 ? Turn::None : pick < 0.7 ? Turn::Left : Turn::Right;
      }
      return held_;
    case Mode::Hold:
      break;
  }
  return held_;
}

// Prefers the arrow that turns towards the target, but gives it up when another one has a longer
// clear way.
Turn Pilot::Toward(const View& v, Point target) {
  const game::Segment& head = v.state.segments[static_cast<size_t>(v.state.headIndex)];
  const Motion m = MotionOf(v);
  const double error = UnitsBetween(Angle(v.state.heading, m.turnSteps),
                                    std::atan2(target.y - head.y, target.x - head.x), m.turnSteps);
  Turn order[3] = {Turn::None, Turn::Right, Turn::Left};
  if (error > 0.5) {
    order[0] = Turn::Right;
    order[1] = Turn::None;
  } else if (error < -0.5) {
    order[0] = Turn::Left;
    order[2] = Turn::Right;
  }
  Turn best = order[0];
  int bestSteps = -1;
  for (const Turn t : order) {
    const int steps = ClearSteps(v, t, kLookAhead);
    if (steps >= kLookAhead) return t;
    // Being strict, this leaves a tie with the order tried earlier.
    if (steps > bestSteps) {
      best = t;
      bestSteps = steps;
    }
  }
  return best;
}

// Drives a copy of the head as the worm would move: one heading unit per frame, then speed steps
// of one pixel. Nothing in the arena changes.
int Pilot::ClearSteps(const View& v, Turn turn, int lookAhead) const {
  const game::ArenaState& s = v.state;
  const Motion m = MotionOf(v);
  const game::Segment& head = s.segments[static_cast<size_t>(s.headIndex)];
  double x = head.x;
  double y = head.y;
  int32_t heading = s.heading;
  const int turnFrames = std::max(1, m.turnSteps / 2);  // a quarter turn, then straight on
  int steps = 0;
  for (int frame = 0; steps < lookAhead; ++frame) {
    if (frame < turnFrames && turn != Turn::None) heading += turn == Turn::Right ? 1 : -1;
    const double a = Angle(heading, m.turnSteps);
    for (int i = 0; i < m.speed && steps < lookAhead; ++i) {
      x += std::cos(a);
      y += std::sin(a);
      ++steps;
      // Must come before the wall test, which would stop the worm in the doorway; a way out counts
      // as fully clear.
      if (y <= 5 && s.doorOpen && std::fabs(x - v.width / 2.0) <= 9) return lookAhead;
      // The step that hits is not counted: from x = 8 heading left, the third step reaches 5 and
      // the result is 2.
      if (!(x > 5 && x < v.width - 5 && y > 5 && y < v.height - 5)) return steps - 1;
      if (steps <= 2) continue;  // still on the head's own pixels
      const auto pixel = v.buffer.GetPixel(num::Round(x), num::Round(y));
      if (pixel && *pixel == platform::kBlack) return steps - 1;
    }
  }
  return lookAhead;
}

Pilot::Point Pilot::SpiralTarget(const View& v, bool& done) {
  const game::Segment& head = v.state.segments[static_cast<size_t>(v.state.headIndex)];
  const Motion m = MotionOf(v);
  const double spacing = 4 + m.speed / 2.0;
  const double turnRoom = m.radius + 2;
  // Each side's direction, and whether the worm runs straight along it now
  // (the arcs at the corners do not count towards how far in it came).
  static constexpr double kDirections[4] = {0, -num::kPi / 2, num::kPi, num::kPi / 2};
  const bool straight = std::fabs(UnitsBetween(Angle(v.state.heading, m.turnSteps),
                                               kDirections[side_], m.turnSteps)) <= 1.5;
  const bool counts = straight || firstRun_;
  switch (side_) {
    case 0:
      if (counts) inmost_ = std::min(inmost_, head.y);
      if (head.x >= lines_[1] - turnRoom) {
        // The next lap must clear the body just laid, even where it strayed inwards. With the line
        // at 264, the run up to 260 and a spacing of 5, the new line is 255.
        lines_[0] = std::min(lines_[0] - spacing, inmost_ - spacing);
        side_ = 1;
        inmost_ = lines_[1];
        firstRun_ = false;
      }
      break;
    case 1:
      if (counts) inmost_ = std::min(inmost_, head.x);
      if (head.y <= lines_[2] + turnRoom) {
        lines_[1] = std::min(lines_[1] - spacing, inmost_ - spacing);
        side_ = 2;
        inmost_ = lines_[2];
      }
      break;
    case 2:
      if (counts) inmost_ = std::max(inmost_, head.y);
      if (head.x <= lines_[3] + turnRoom) {
        lines_[2] = std::max(lines_[2] + spacing, inmost_ + spacing);
        side_ = 3;
        inmost_ = lines_[3];
      }
      break;
    default:
      if (counts) inmost_ = std::max(inmost_, head.x);
      if (head.y >= lines_[0] - turnRoom) {
        lines_[3] = std::max(lines_[3] + spacing, inmost_ + spacing);
        side_ = 0;
        inmost_ = lines_[0];
      }
      break;
  }
  const double room = 2 * turnRoom + 2 * spacing;
  // Opposite lines need room for a turn and a gap on both sides, or the worm could not come round
  // between them.
  done = lines_[1] - lines_[3] < room || lines_[0] - lines_[2] < room;
  const double ahead = std::max(6.0, m.radius);
  switch (side_) {
    case 0:
      return {head.x + ahead, lines_[0]};
    case 1:
      return {lines_[1], head.y - ahead};
    case 2:
      return {head.x - ahead, lines_[2]};
    default:
      return {lines_[3], head.y + ahead};
  }
}

}  // namespace soak
