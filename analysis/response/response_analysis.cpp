/*
 * Turns a frame into magnitude, phase and group delay, and on request splits the last two into
 * minimum and excess parts. The transforms of h[n] and n·h[n] are made first and moved to the
 * phase reference together. One set of bands then smooths the measured and the minimum curves
 * alike, so that their differences compare like with like. Phases are unwrapped only after
 * smoothing, and excess is taken last.
 */
#include "analysis/response/response_analysis.h"

#include <cmath>
#include <stdexcept>

#include "analysis/response/frequency_dependent_window.h"
#include "analysis/response/group_delay.h"
#include "analysis/response/minimum_phase.h"
#include "analysis/response/phase.h"

namespace quarvel::analysis {
namespace {

// Returns the transforms of h[n] and n·h[n] under the same window, since the group delay is read
// from their ratio.
DelayTransforms Transforms(std::span<const double> frame, std::size_t n, double rate, std::size_t begin,
                           std::size_t end, const ResponseAnalysisOptions& o, RealTransform& transform) {
  if (!o.window) return TransformsForDelay(transform, frame);
  if (!o.cycles) {
    // The window is applied in place, so it works on a copy of the caller's frame.
    std::vector<double> x(frame.begin(), frame.end());
    ApplyImpulseWindow(*o.window, rate, o.windowReference, x, begin, end);
    return TransformsForDelay(transform, x);
  }
  // The window differs with frequency, so there is no single windowed frame to weight; the index
  // weight goes on first and both transforms take identical window arguments.
  std::vector<double> weighted(frame.begin(), frame.end());
  for (std::size_t t = 0; t < weighted.size(); ++t) weighted[t] *= static_cast<double>(t);
  return {FrequencyDependentTransform(frame, n, rate, o.windowReference, *o.window, *o.cycles, begin, end),
          FrequencyDependentTransform(weighted, n, rate, o.windowReference, *o.window, *o.cycles, begin, end)};
}

// Averages complex values, not angles: equal bins at 3.1 and −3.1 rad give a phase near π, where a
// mean of the angles would give 0.
std::vector<double> SmoothedPhase(OctaveBands& bands, std::span<const Complex> h) {
  std::vector<double> power(h.size());
  std::vector<Complex> mean(h.size());
  bands.Smooth(h, power, mean);
  std::vector<double> phase(h.size());
  for (std::size_t k = 0; k < h.size(); ++k) phase[k] = std::arg(mean[k]);
  return phase;
}

}  // namespace

AnalyzedResponse AnalyzeResponse(std::span<const double> frame, std::size_t n, double rate, std::size_t begin,
                                 std::size_t end, const ResponseAnalysisOptions& o) {
  if (n % 2 != 0 || frame.size() > n) {
    throw std::invalid_argument("a frame of " + std::to_string(frame.size()) + " samples for a transform of " +
                                std::to_string(n));
  }
  if (o.cycles && !o.window) throw std::invalid_argument("frequency-dependent windowing needs an impulse window");
  RealTransform transform(n);
  DelayTransforms t = Transforms(frame, n, rate, begin, end, o, transform);
  const std::size_t bins = t.h.size();
  if (o.phaseReference) {
    // n·h[n] becomes (n − d)·h[n]; both then lose the delay d from their phase.
    const double d = *o.phaseReference;
    // An impulse at sample 103 with d = 100 has nh = 103·H; it becomes 3·H and reads as 3 samples.
    // The equal turns below cancel in conj(H)·G.
    for (std::size_t k = 0; k < bins; ++k) t.nh[k] -= d * t.h[k];
    RemoveDelay(t.h, n, d);
    RemoveDelay(t.nh, n, d);
  }
  OctaveBands bands =
      o.smoothing ? OctaveBands(*o.smoothing, bins, rate / static_cast<double>(n)) : OctaveBands::Single(bins);
  AnalyzedResponse r;
  std::vector<double> power(bins);
  std::vector<Complex> mean(bins);
  bands.Smooth(t.h, power, mean);
  r.magnitude.resize(bins);
  r.phase.resize(bins);
  for (std::size_t k = 0; k < bins; ++k) {
    r.magnitude[k] = std::sqrt(power[k]);
    r.phase[k] = std::arg(mean[k]);
  }
  r.groupDelay.resize(bins);
  bands.SmoothGroupDelay(t.h, t.nh, r.groupDelay);
  if (o.unwrap) UnwrapPhase(r.phase);
  if (!o.minimumPhase) return r;

  std::vector<double> magnitude(bins);
  // RemoveDelay only turns the bins, so these magnitudes do not depend on the phase reference.
  for (std::size_t k = 0; k < bins; ++k) magnitude[k] = std::abs(t.h[k]);
  std::vector<double> minimumPhase(bins);
  std::vector<double> minimumDelay(bins);
  MinimumPhaseTransform(n).Compute(magnitude, minimumPhase, minimumDelay);
  std::vector<Complex> hMin(bins);
  std::vector<Complex> delayWeighted(bins);
  for (std::size_t k = 0; k < bins; ++k) {
    hMin[k] = std::polar(magnitude[k], minimumPhase[k]);
    // Delays of 2 and 4 samples in bins of energy 1 and 3 thus smooth to (2 + 12) / 4 = 3.5.
    delayWeighted[k] = minimumDelay[k] * t.h[k];  // Re conj(H)·τH = τ·|H|²
  }
  r.minimumPhase = SmoothedPhase(bands, hMin);
  r.minimumGroupDelay.resize(bins);
  bands.SmoothGroupDelay(t.h, delayWeighted, r.minimumGroupDelay);
  if (o.unwrap) UnwrapPhase(r.minimumPhase);
  r.excessPhase.resize(bins);
  r.excessGroupDelay.resize(bins);
  for (std::size_t k = 0; k < bins; ++k) {
    // Two wrapped phases can differ by almost two half turns each way: 3 − (−3) = 6 wraps to
    // −0.283. Unwrapped curves keep their whole difference.
    const double excess = r.phase[k] - r.minimumPhase[k];
    r.excessPhase[k] = o.unwrap ? excess : WrapPhase(excess);
    r.excessGroupDelay[k] = r.groupDelay[k] - r.minimumGroupDelay[k];
  }
  return r;
}

}  // namespace quarvel::analysis
