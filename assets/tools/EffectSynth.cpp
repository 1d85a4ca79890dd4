// SPDX-FileCopyrightText: 2026 Brackenhall
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "EffectSynth.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numbers>

#include "Rng.h"

namespace sounds {

namespace {

constexpr double kPi = std::numbers::pi;

double PeakOf(const std::vector<double>& samples) {
  double peak = 0.0;
  for (double s : samples) peak = std::max(peak, std::abs(s));
  return peak;
}

void ScaleToPeak(std::vector<double>& samples, double peak) {
  const double now = PeakOf(samples);
  if (now <= 0.0) return;
  for (double& s : samples) s *= peak / now;
}

// Raised-cosine ramps at both ends so nothing starts or stops with a click.
void FadeEdges(std::vector<double>& samples, int rate, double inSeconds, double outSeconds) {
  const size_t in = static_cast<size_t>(inSeconds * rate);
  const size_t out = static_cast<size_t>(outSeconds * rate);
  for (size_t i = 0; i < in && i < samples.size(); ++i)
    samples[i] *= 0.5 - 0.5 * std::cos(kPi * static_cast<double>(i) / static_cast<double>(in));
  for (size_t i = 0; i < out && i < samples.size(); ++i)
    samples[samples.size() - 1 - i] *=
        0.5 - 0.5 * std::cos(kPi * static_cast<double>(i) / static_cast<double>(out));
}

class LowPass {
 public:
  double Run(double x, double cutoffHz, int rate) {
    const double a = 1.0 - std::exp(-2.0 * kPi * cutoffHz / rate);
    y_ += a * (x - y_);
    return y_;
  }

 private:
  double y_ = 0.0;
};

class HighPass {
 public:
  double Run(double x, double cutoffHz, int rate) { return x - low_.Run(x, cutoffHz, rate); }

 private:
  LowPass low_;
};

}  // namespace

// Two quick swallows. Each is a low, rounded sine whose pitch drops and then
// rises sharply, the way a mouthful "gloops" down; a whisper of throat noise
// sits under the start of each.
std::vector<double> MakeGulp(int rate) {
  struct Swallow {
    double start, seconds, fromHz, lowHz, toHz, gain;
  };
  const Swallow swallows[] = {{0.000, 0.150, 210.0, 118.0, 360.0, 1.00},
                              {0.125, 0.175, 180.0, 100.0, 310.0, 0.80}};
  std::vector<double> out(static_cast<size_t>(0.32 * rate), 0.0);
  Rng rng(0x6a17);
  for (const Swallow& w : swallows) {
    const size_t first = static_cast<size_t>(w.start * rate);
    const size_t count = static_cast<size_t>(w.seconds * rate);
    double phase = 0.0;
    LowPass throat;
    for (size_t i = 0; i < count && first + i < out.size(); ++i) {
      const double u = static_cast<double>(i) / static_cast<double>(count);
      const double t = static_cast<double>(i) / rate;
      const double hz = u < 0.3
                            ? w.fromHz * std::pow(w.lowHz / w.fromHz, u / 0.3)
                            : w.lowHz * std::pow(w.toHz / w.lowHz, std::pow((u - 0.3) / 0.7, 1.3));
      phase += 2.0 * kPi * hz / rate;
      double attack = std::min(1.0, t / 0.014);
      attack = attack * attack * (3.0 - 2.0 * attack);
      // Swells as the pitch turns upward, then fades out.
      const double env = attack * std::pow(std::sin(kPi * std::min(1.0, u * 1.15)), 0.8);
      const double tone = std::sin(phase) + 0.28 * (1.0 - u) * std::sin(2.0 * phase + 0.4) +
                          0.08 * std::sin(3.0 * phase);
      const double noise = throat.Run(rng.Signed(), 700.0, rate) * std::exp(-t / 0.012) * 0.9;
      out[first + i] += w.gain * (env * tone + noise);
    }
  }
  LowPass soften;
  for (double& s : out) s = soften.Run(s, 2600.0, rate);
  // -10 dBFS: a dozen dB over the music's average level, so it is heard
  // with every apple, and low enough that it cannot clip on top of the music.
  ScaleToPeak(out, 0.316);
  FadeEdges(out, rate, 0.002, 0.025);
  return out;
}

// A short, punchy blast: a sharp crack, a burst of noise whose brightness and
// loudness fall away fast, sparse crackle, and a low rumble that outlasts the
// rest. Left unsaturated, so its peak stands well above its average level.
std::vector<double> MakeExplosion(int rate) {
  const size_t count = static_cast<size_t>(0.85 * rate);
  std::vector<double> out(count, 0.0);
  Rng rng(0xb00b5);
  LowPass body1, body2, rumbleLp1, rumbleLp2, crackleLp;
  HighPass crackHp, crackleHp;
  double brown = 0.0;
  double thumpPhase = 0.0;
  double crackle = 0.0;
  for (size_t i = 0; i < count; ++i) {
    const double t = static_cast<double>(i) / rate;
    const double white = rng.Signed();
    const double attack = std::min(1.0, t / 0.0015);

    const double cutoff = 200.0 + 3800.0 * std::exp(-t / 0.06);
    const double body = body2.Run(body1.Run(white, cutoff, rate), cutoff, rate) *
                        (0.92 * std::exp(-t / 0.06) + 0.08 * std::exp(-t / 0.25));

    brown = 0.995 * brown + 0.06 * white;
    const double rumble =
        rumbleLp2.Run(rumbleLp1.Run(brown, 120.0, rate), 120.0, rate) * std::exp(-t / 0.28);

    const double thumpHz = 34.0 + 40.0 * std::exp(-t / 0.05);
    thumpPhase += 2.0 * kPi * thumpHz / rate;
    const double thump = std::sin(thumpPhase) * std::exp(-t / 0.07);

    const double crack = crackHp.Run(white, 1500.0, rate) * std::exp(-t / 0.005);

    if (t < 0.4 && rng.Chance(0.003 * std::exp(-t / 0.1))) crackle += rng.Signed() * 1.5;
    crackle *= 0.985;
    const double crackles = crackleLp.Run(crackleHp.Run(crackle, 400.0, rate), 5000.0, rate);

    out[i] = attack * (2.0 * body + 0.8 * rumble + 0.35 * thump + 1.6 * crack + 0.2 * crackles);
  }
  HighPass dc;
  for (double& s : out) s = dc.Run(s, 22.0, rate);
  // -6 dBFS: loud, with room for the music under its crack (the music's
  // rare peaks reach -3 dBFS; the two hardly ever meet).
  ScaleToPeak(out, 0.5);
  FadeEdges(out, rate, 0.0005, 0.12);
  return out;
}

}  // namespace sounds
