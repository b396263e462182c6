/*
 * Plans a sweep, renders it as float and passes it through a model device, so tests have a
 * recording whose distortion and filter they chose themselves. A refused request throws with the
 * planner's reason. The model works in double and rounds to float at the end.
 */
#include "sweep_fixture.h"

#include <cmath>
#include <complex>
#include <numbers>
#include <stdexcept>

namespace quarvel::analysis::sweep::testing {

SweepPlan Plan(SweepRequest request) {
  PlannedSweep planned = PlanSweep(request);
  if (!planned.plan) throw std::runtime_error(planned.error);
  return *planned.plan;
}

std::vector<float> Played(const SweepPlan& plan) {
  const std::vector<double> x = SweepSamples(plan);
  return {x.begin(), x.end()};
}

std::vector<float> Through(const SweepPlan& plan, const std::vector<float>& played,
                           const std::vector<double>& coefficients, const std::vector<double>& taps,
                           std::uint32_t delay) {
  std::vector<double> shaped(played.size());
  for (std::size_t n = 0; n < played.size(); ++n) {
    const double x = played[n];
    double y = x;
    double power = x;
    // power is already x on entry, so the first coefficient scales x²: x = 0.5 with {0.1} gives
    // 0.5 + 0.1 · 0.25 = 0.525.
    for (double a : coefficients) {
      power *= x;
      y += a * power;
    }
    shaped[n] = y;
  }
  std::vector<double> out(plan.CaptureFrames(), 0.0);
  for (std::size_t n = 0; n < shaped.size(); ++n) {
    for (std::size_t k = 0; k < taps.size(); ++k) {
      const std::size_t t = n + k + delay;
      // The tail beyond the capture is cut.
      if (t < out.size()) out[t] += taps[k] * shaped[n];
    }
  }
  return {out.begin(), out.end()};
}

double FirMagnitude(const std::vector<double>& taps, double hz, std::uint32_t rate) {
  std::complex<double> sum;
  for (std::size_t n = 0; n < taps.size(); ++n) {
    sum += taps[n] * std::polar(1.0, -2.0 * std::numbers::pi * hz * static_cast<double>(n) / rate);
  }
  return std::abs(sum);
}

}  // namespace quarvel::analysis::sweep::testing
