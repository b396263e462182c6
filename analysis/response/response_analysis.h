#pragma once
// The frequency response of an impulse-response frame with everything a loudspeaker designer
// reads from it, in one pass: impulse window, smoothing, phase re a time reference, group
// delay, minimum and excess phase.
#include <cstddef>
#include <optional>
#include <span>
#include <vector>

#include "analysis/response/impulse_window.h"
#include "analysis/response/octave_smoothing.h"

namespace quarvel::analysis {

struct ResponseAnalysisOptions {
  std::optional<ImpulseWindow> window = std::nullopt;   // none: the frame as it is
  double windowReference = 0.0;            // the window's reference, a sample index of the frame
  std::optional<double> cycles = std::nullopt;          // frequency-dependent windowing of the right half
  std::optional<OctaveFraction> smoothing = std::nullopt;  // none: every bin alone
  std::optional<double> phaseReference = std::nullopt;  // a sample index taken out of the phase; none: t = 0
  bool unwrap = false;
  bool minimumPhase = false;  // also the minimum and excess phase and group delay
};

// Per bin k = 0 … n/2, at k·rate/n Hz. Phases in radians, in (−π, π] unless unwrapped;
// group delays in samples. The group delays are those of the phase given: with a phase
// reference, re that time. Excess = as measured − minimum. The minimum phase comes from the
// unsmoothed magnitude on the transform grid; each curve is then smoothed as the level: the
// phase as the complex mean, the group delays weighted by |H|².
struct AnalyzedResponse {
  std::vector<double> magnitude;
  std::vector<double> phase;
  std::vector<double> groupDelay;
  std::vector<double> minimumPhase;  // empty unless asked for, as the three below
  std::vector<double> minimumGroupDelay;
  std::vector<double> excessPhase;
  std::vector<double> excessGroupDelay;
};

// `frame` holds at most n samples (n even) of which x[begin … end − 1] are data, the rest
// zeros (the window must fit the data). Throws std::invalid_argument with a text naming the
// value for a bad window, cycle count or smoothing.
AnalyzedResponse AnalyzeResponse(std::span<const double> frame, std::size_t n, double rate, std::size_t begin,
                                 std::size_t end, const ResponseAnalysisOptions& options);

}  // namespace quarvel::analysis
