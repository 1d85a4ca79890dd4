#pragma once
// The soak's player: decides once per frame which arrow to hold. It mixes
// careful play (heading for the apple or the open door while looking ahead
// for walls and body), wandering with random turns, long holds of one arrow,
// and in Survival a tight spiral that fills the arena so the body grows long.

#include <cstdint>
#include <random>

#include "arena/ArenaState.h"
#include "menu/Settings.h"
#include "platform/Surface.h"

namespace soak {

enum class Turn { None, Left, Right };

// What the pilot sees of the arena at the end of a frame.
struct View {
  const game::ArenaState& state;
  const game::Settings& settings;
  int width;  // client size in pixels
  int height;
  const platform::Surface& buffer;
};

class Pilot {
 public:
  explicit Pilot(uint64_t seed) : rng_(seed) {}

  // A new game begins: forget the last one and choose how to play this one.
  void NewGame(const View& v);
  Turn Steer(const View& v);

 private:
  enum class Mode { Seek, Wander, Hold, Spiral };
  struct Point {
    double x;
    double y;
  };

  void NextMode(const View& v);
  Turn Toward(const View& v, Point target);
  // Steps the worm can go holding `turn` before something solid, up to the
  // look-ahead.
  int ClearSteps(const View& v, Turn turn, int lookAhead) const;
  Point SpiralTarget(const View& v, bool& done);
  double Uniform() { return std::uniform_real_distribution<double>(0, 1)(rng_); }
  int Between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng_); }

  std::mt19937_64 rng_;
  Mode mode_ = Mode::Seek;
  int modeFrames_ = 0;  // frames left in the mode
  Turn held_ = Turn::None;
  Point wanderTarget_{0, 0};

  // The spiral runs along the four sides of a rectangle that shrinks by a
  // few pixels each lap: 0 bottom going right, 1 right going up, 2 top going
  // left, 3 left going down.
  int side_ = 0;
  double lines_[4] = {0, 0, 0, 0};  // y of bottom, x of right, y of top, x of left
  double inmost_ = 0;               // how far in the current side's run has come
  bool firstRun_ = false;           // the run from the start point, hump and all
};

}  // namespace soak
