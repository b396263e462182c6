#pragma once
// The inputs the benchmarks time their transforms on, the same in every run.
#include <cmath>
#include <cstddef>
#include <random>
#include <vector>

namespace quarvel::bench {

// White noise, uniform in −1 … 1.
inline std::vector<double> UniformNoise(std::size_t count) {
  std::mt19937 generator(12345);
  std::uniform_real_distribution<double> uniform(-1.0, 1.0);
  std::vector<double> x(count);
  for (double& v : x) v = uniform(generator);
  return x;
}

// Gaussian noise decaying by e every 1000 samples: an impulse response's shape.
inline std::vector<double> DecayingNoise(std::size_t count) {
  std::mt19937 generator(12345);
  std::normal_distribution<double> normal;
  std::vector<double> x(count);
  for (std::size_t i = 0; i < count; ++i) x[i] = normal(generator) * std::exp(-1e-3 * static_cast<double>(i));
  return x;
}

}  // namespace quarvel::bench
