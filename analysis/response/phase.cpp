/*
 * Turns transform bins to a new time zero and brings angles into one turn or into a continuous
 * curve; UnwrapPhase builds each step on WrapPhase.
 */
#include "analysis/response/phase.h"

#include <cmath>
#include <numbers>

namespace quarvel::analysis {

using std::numbers::pi;

void RemoveDelay(std::span<Complex> bins, std::size_t n, double delaySamples) {
  for (std::size_t k = 0; k < bins.size(); ++k) {
    // The angle from k·d mod n keeps its digits at high bins and long delays.
    const double turns = std::fmod(static_cast<double>(k) * delaySamples, static_cast<double>(n));
    bins[k] *= std::polar(1.0, 2.0 * pi * turns / static_cast<double>(n));
  }
}

double WrapPhase(double radians) {
  const double wrapped = std::remainder(radians, 2.0 * pi);
  // remainder can return −π, which becomes π, so a half turn has one value.
  return wrapped <= -pi ? wrapped + 2.0 * pi : wrapped;
}

void UnwrapPhase(std::span<double> radians) {
  double turns = 0.0;
  for (std::size_t i = 1; i < radians.size(); ++i) {
    const double raw = radians[i];
    // turns carries the offset added so far: 3, −3 gives a step of 0.283, hence 3.283.
    const double step = WrapPhase(raw + turns - radians[i - 1]);
    radians[i] = radians[i - 1] + step;
    turns = radians[i] - raw;
  }
}

}  // namespace quarvel::analysis
