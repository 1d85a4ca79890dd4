// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "soak/Player.h"

#include <algorithm>
#include <cmath>

#include "platform/Numbers.h"

namespace soak {

namespace {

// Heading 0 points right and turnSteps points left; y grows downwards, so a heading of half
// turnSteps points down.
double Angle(int32_t heading, int turnSteps) {
  return num::kPi * heading / turnSteps;
}

// The difference of two angles, in heading units, between -turnSteps and
// turnSteps.
double UnitsBetween(double from, double to, int turnSteps) {
  // The result is signed: above zero the target lies to the right of the heading, below zero to
  // the left.
  return std::remainder(to - from, 2 * num::kPi) / (num::kPi / turnSteps);
}

struct Motion {
  int turnSteps;
  int speed;
  double radius;  // of a circle driven with one arrow held
};

// The lower limit on turnSteps keeps the divisions by it in UnitsBetween valid, and the speed is
// held to 1..4 before it sets radius and spacing.
Motion MotionOf(const View& v) {
  const int turnSteps = std::max<int>(1, v.state.turnSteps);
  const int speed = std::clamp(v.settings.speed, 1, 4);
  return {turnSteps, speed, speed * turnSteps / num::kPi};
}

// Steer tests this first, as both it and SpiralTarget index the segments by headIndex without a
// further test.
bool HasHead(const game::ArenaState& s) {
  return s.HasRing() && s.headIndex >= 1 && s.headIndex <= s.ringSize;
}

}  // namespace

void Player::NewGame(const View& v) {
  modeFrames_ = 0;
  held_ = Turn::Straight;
  // Seven Survival games in ten start with the spiral; the others draw a mode like the remaining
  // game types.
  if (v.settings.gameType == game::kSurvival && Uniform() < 0.7) {
    mode_ = Mode::Spiral;
    side_ = 0;
    // The lines start 11 pixels inside the client area, so a height of 275 puts the bottom one at
    // 264.
    lines_[0] = v.window.ScaleHeight() - 11.0;
    lines_[1] = v.window.ScaleWidth() - 11.0;
    lines_[2] = 11.0;
    lines_[3] = 11.0;
    inmost_ = lines_[0];
    firstRun_ = true;
  } else {
    NextMode();
  }
}

void Player::NextMode() {
  // One draw is split into 85% Seek, 8% Wander and 7% Hold. Wander leaves held_ as it was, so the
  // last arrow stays until Steer draws another.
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
}

Turn Player::Steer(const View& v) {
  if (!HasHead(v.state)) return Turn::Straight;
  // The spiral has no time limit and ends only by closing in, so its frames are not counted down.
  if (mode_ != Mode::Spiral && --modeFrames_ <= 0) NextMode();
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
        // Within half a unit the worm goes straight, which stops it from swinging between left and
        // right around the line.
        return error > 0.5 ? Turn::Right : error < -0.5 ? Turn::Left : Turn::Straight;
      }
      // The spiral has closed in: play on carefully until the end.
      mode_ = Mode::Seek;
      // Large enough to keep Seek for the rest of the game.
      modeFrames_ = 1 << 30;
      return pilot_.Steer(v);
    }
    case Mode::Seek: {
      // In Survival no apple counts: the pilot coils the worm up along the
      // edges, which lets the body grow long. It heads through the door
      // itself once the door is open.
      if (v.settings.gameType == game::kSurvival) return pilot_.Steer(v);
      // The target goes into a copy, because the caller's view is const and carries none.
      View toward = v;
      toward.target = pilot::AppleOf(v.state);
      return pilot_.Steer(toward);
    }
    case Mode::Wander:
      // A new draw comes about every seventh frame, so turns last long enough to bend the path.
      if (Uniform() < 0.15) {
        const double pick = Uniform();
        held_ = pick < 0.4 ? Turn::Straight : pick < 0.7 ? Turn::Left : Turn::Right;
      }
      return held_;
    case Mode::Hold:
      break;
  }
  return held_;
}

// Updates the spiral's side and lines from the head's place, then returns a point on the side to
// follow. It changes state, so it is to be called once per frame.
Player::Point Player::SpiralTarget(const View& v, bool& done) {
  const game::Segment& head = v.state.segments[static_cast<size_t>(v.state.headIndex)];
  const Motion m = MotionOf(v);
  const double spacing = 4 + m.speed / 2.0;
  const double turnRoom = m.radius + 2;
  // Each side's direction, and whether the worm runs straight along it now
  // (the arcs at the corners do not count towards how far in it came).
  static constexpr double kDirections[4] = {0, -num::kPi / 2, num::kPi, num::kPi / 2};
  const bool straight = std::fabs(UnitsBetween(Angle(v.state.heading, m.turnSteps),
                                               kDirections[side_], m.turnSteps)) <= 1.5;
  // The first run starts away from the bottom line, so its curves count too; the next lap must
  // stay inside that hump.
  const bool counts = straight || firstRun_;
  switch (side_) {
    case 0:
      if (counts) inmost_ = std::min(inmost_, head.y);
      // The turn starts a radius and 2 pixels early, so a quarter circle ends about 2 pixels short
      // of the next line.
      if (head.x >= lines_[1] - turnRoom) {
        lines_[0] = std::min(lines_[0] - spacing, inmost_ - spacing);
        side_ = 1;
        // Progress restarts at the next side's own line, since the old value was measured on the
        // other axis.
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
  // At speed 2 with 20 turn steps this is about 39.5 pixels: twice 14.7 for the turns and twice 5
  // for the gaps.
  const double room = 2 * turnRoom + 2 * spacing;
  done = lines_[1] - lines_[3] < room || lines_[0] - lines_[2] < room;
  const double ahead = std::max(6.0, m.radius);
  // side_ is read again here, so on the frame that reaches a corner the target is already on the
  // next side. The point keeps moving ahead of the head, which draws the worm gently onto the
  // line.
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
