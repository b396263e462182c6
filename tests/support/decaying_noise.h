#pragma once

#include <cmath>
#include <random>
#include <vector>

namespace quarvel::testing {

inline constexpr int kRoomRate = 48000;

// An impulse response of a room as a plain generator makes it, at kRoomRate: 100 samples of
// silence, then white noise whose energy falls 60 dB in t60 seconds from an RMS of 0.1, over
// steady noise `floorDb` below that. t60 of 0: the steady noise alone; a floor at −300 dB or
// below: none.
inline std::vector<double> DecayingNoise(double t60, double seconds, double floorDb, unsigned seed) {
  std::mt19937 random(seed);
  std::normal_distribution<double> normal;
  std::vector<double> x(static_cast<std::size_t>(seconds * kRoomRate));
  const double floor = floorDb <= -300 ? 0 : 0.1 * std::pow(10.0, floorDb / 20);
  for (std::size_t n = 100; n < x.size(); ++n) {
    const double t = static_cast<double>(n - 100) / kRoomRate;
    const double decay = t60 > 0 ? 0.1 * std::exp(-3 * std::log(10.0) * t / t60) : 0;
    x[n] = normal(random) * decay + floor * normal(random);
  }
  return x;
}

}  // namespace quarvel::testing
