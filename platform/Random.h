#pragma once
#include <cstdint>

namespace platform {

class TickCounter;

// The game's one uniform generator in [0, 1). A reseed mixes the clock into
// the current state, so two reseeds within one tick still give new numbers.
class Random {
 public:
  explicit Random(TickCounter& clock, uint64_t seed = 1) : clock_(clock) { Seed(seed); }

  double Rnd();
  // A whole number floor(Rnd() * n) + offset.
  int32_t Range(int32_t n, int32_t offset);
  void Randomize();
  void Seed(uint64_t seed);

 private:
  uint64_t Next();
  TickCounter& clock_;
  uint64_t state_ = 0;
};

}  // namespace platform
