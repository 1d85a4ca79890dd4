// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "soak/Invariants.h"

#include <cmath>
#include <limits>

namespace soak {

namespace {

bool Finite(double v) {
  return std::isfinite(v);
}

bool In16Bits(int32_t v) {
  return v >= std::numeric_limits<int16_t>::min() && v <= std::numeric_limits<int16_t>::max();
}

// The bound is strict, so a NaN on either side, or two equal infinities, count as not near and the
// calling check reports them.
bool Near(double a, double b) {
  return std::fabs(a - b) < 1e-6;
}

std::string Text(double v) {
  return std::to_string(v);
}

// The outer sizes, in pixels, that setup gives each arena size.
constexpr int kStartWidthPx[] = {220, 260, 350};
constexpr int kStartHeightPx[] = {175, 210, 275};

}  // namespace

// Takes the baselines that later checks compare with, so it must run after setup has sized the
// window and before the game's first Check. Otherwise the score, size and frame count of the last
// game would still apply.
void Invariants::NewGame(const game::ArenaState& s, const platform::WindowGeometry& g,
                         uint64_t framesRun) {
  level_ = 1;
  lastScore_ = s.score;
  startWidth_ = g.Width();
  startHeight_ = g.Height();
  startFrames_ = framesRun;
}

// Works out the outer size the window must have by now from its size at setup, the level and the
// frames run since, then compares it with the real one. Types other than Standard and Shrinking
// must keep the setup size, and in Standard the height stays fixed too.
std::string Invariants::CheckWindow(const game::Settings& settings,
                                    const platform::WindowGeometry& g, uint64_t framesRun) const {
  const double tppX = g.TwipsPerPixelX();
  const double tppY = g.TwipsPerPixelY();
  // An arena size outside 0..2 is treated as 2, which also keeps the table index in range.
  const int size = settings.arenaSize >= 0 && settings.arenaSize <= 2 ? settings.arenaSize : 2;
  if (!Near(startWidth_, kStartWidthPx[size] * tppX) ||
      !Near(startHeight_, kStartHeightPx[size] * tppY))
    return "setup gave the window " + Text(startWidth_) + " x " + Text(startHeight_) + " twips";
  double width = startWidth_;
  double height = startHeight_;
  if (settings.gameType == game::kStandard) {
    // 40 pixels narrower each level, never below 117.
    double px = kStartWidthPx[size];
    // From a start of 260, levels 1 to 5 give 260, 220, 180, 140 and 117, since 140 - 40 is under
    // the floor.
    for (int l = 1; l < level_; ++l) px = std::max(117.0, px - 40);
    width = px * tppX;
  } else if (settings.gameType == game::kShrinking) {
    // A few twips smaller every frame; 65 x 50 pixels larger each level.
    const int amount = settings.difficulty == 0 ? 1 : settings.difficulty == 1 ? 2 : 3;
    const auto frames = static_cast<double>(framesRun - startFrames_);
    // At difficulty 1, after 100 frames on level 2 with 15 twips per pixel, the width is the start
    // less 200 plus 975 twips.
    width = startWidth_ - amount * frames + 65 * tppX * (level_ - 1);
    height = startHeight_ - amount * frames + 50 * tppY * (level_ - 1);
  }
  if (!Near(g.Width(), width) || !Near(g.Height(), height))
    return "window " + Text(g.Width()) + " x " + Text(g.Height()) + " twips on level " +
           std::to_string(level_) + ", the rules give " + Text(width) + " x " + Text(height);
  return {};
}

std::string Invariants::Check(const game::ArenaState& s, const game::Settings& settings,
                              const platform::WindowGeometry& g, uint64_t framesRun,
                              bool wholeRing) {
  if (!s.HasRing()) return "a game in play without its body ring";
  // Ring points are numbered from 1, and headIndex must be in range before it picks the head
  // below.
  if (s.headIndex < 1 || s.headIndex > s.ringSize)
    return "headIndex " + std::to_string(s.headIndex) + " outside 1.." + std::to_string(s.ringSize);
  if (s.wormLength < 0 || s.wormLength > s.ringSize)
    return "wormLength " + std::to_string(s.wormLength) + " outside 0.." +
           std::to_string(s.ringSize);
  if (!Finite(s.stepX) || !Finite(s.stepY) || !Near(s.stepX * s.stepX + s.stepY * s.stepY, 1))
    return "the step (" + Text(s.stepX) + ", " + Text(s.stepY) + ") is no unit vector";

  const game::Segment& head = s.segments[static_cast<size_t>(s.headIndex)];
  // This must come before the wall test: a NaN is neither below nor above a bound, so it would
  // pass there.
  if (!Finite(head.x) || !Finite(head.y)) return "the head is not a finite point";
  const int w = g.ScaleWidth();
  const int h = g.ScaleHeight();
  if (head.x < 5 || head.x > w - 5 || head.y < 5 || head.y > h - 5)
    return "the head (" + Text(head.x) + ", " + Text(head.y) + ") is outside the walls of " +
           std::to_string(w) + " x " + std::to_string(h);
  for (int d = 1; d <= game::kDaggerCount; ++d) {
    const game::Segment& dagger = s.daggers[static_cast<size_t>(d)];
    if (!Finite(dagger.x) || !Finite(dagger.y)) return "a dagger is not a finite point";
  }
  if (!Finite(s.appleX) || !Finite(s.appleY)) return "the apple is not at a finite point";
  if (!Finite(g.Left()) || !Finite(g.Top()) || !Finite(g.Width()) || !Finite(g.Height()))
    return "the window's place or size is not finite";

  if (s.score < lastScore_)
    return "score fell from " + std::to_string(lastScore_) + " to " + std::to_string(s.score);
  // Reached only when the score rose or stayed the same; it becomes the floor for the next frame.
  lastScore_ = s.score;

  if (s.growth < 0) return "growth " + std::to_string(s.growth) + " below 0 after a frame";
  if (!In16Bits(s.shrinkPeriod) || !In16Bits(s.daggerPeriod)) return "a period beyond 16 bits";
  // The lower bound moves with the speed: speed 4 allows 6 to 15.
  if (settings.gameType == game::kDietOfWorms &&
      (s.shrinkPeriod < settings.speed + 2 || s.shrinkPeriod > 15))
    return "shrinkPeriod " + std::to_string(s.shrinkPeriod) + " at speed " +
           std::to_string(settings.speed);
  if (settings.gameType == game::kDaggarDrop && (s.daggerPeriod < 20 || s.daggerPeriod > 100))
    return "daggerPeriod " + std::to_string(s.daggerPeriod);

  if (std::string window = CheckWindow(settings, g, framesRun); !window.empty()) return window;

  if (wholeRing) {
    for (int32_t k = 1; k <= s.ringSize; ++k) {
      const game::Segment& p = s.segments[static_cast<size_t>(k)];
      if (!Finite(p.x) || !Finite(p.y)) return "ring point " + std::to_string(k) + " not finite";
    }
  }
  return {};
}

}  // namespace soak
