#pragma once

#include <cmath>
#include <random>
#include <vector>

namespace quarvel::testing {

inline constexpr double kRate = 48000;

// White noise whose energy falls 60 dB in t60 seconds, over steady noise `floorDb` below its
// start: the decay a room's impulse response has in every band.
inline std::vector<double> DecayingNoise(double t60, double seconds, double floorDb, unsigned seed) {
  std::mt19937 random(seed);
  std::normal_distribution<double> normal;
  std::vector<double> x(static_cast<std::size_t>(seconds * kRate));
  const double floor = std::pow(10.0, floorDb / 20);
  for (std::size_t n = 0; n < x.size(); ++n) {
    const double t = static_cast<double>(n) / kRate;
    x[n] = normal(random) * std::exp(-3 * std::log(10.0) * t / t60) + floor * normal(random);
  }
  return x;
}

}  // namespace quarvel::testing
