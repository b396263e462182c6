/*
 * Builds a repeatable float pattern and finds, by exact comparison, the frame at which a recording
 * starts to carry it.
 */
#include "tests/portaudio/float_lag.h"

#include <random>

namespace quarvel::testing {

std::vector<float> FinePattern(std::size_t count) {
  std::mt19937 random(7);
  std::uniform_real_distribution<float> value(-0.5f, 0.5f);
  std::vector<float> samples(count);
  for (float& sample : samples) sample = value(random) * 1e-3f + (random() % 2 ? 0.25f : -0.25f);
  return samples;
}

long LagOf(const std::vector<float>& recorded, const std::vector<float>& played) {
  // A recording shorter than the pattern skips the loop and gives -1.
  for (std::size_t lag = 0; lag + played.size() <= recorded.size(); ++lag) {
    bool all = true;
    for (std::size_t i = lag; i < recorded.size() && all; ++i) {
      // Frames past the pattern's end must be exactly zero.
      all = recorded[i] == (i - lag < played.size() ? played[i - lag] : 0.0f);
    }
    if (all) return static_cast<long>(lag);
  }
  return -1;
}

}  // namespace quarvel::testing
