#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "analysis/sweep/sweep_signal.h"

namespace quarvel::analysis::sweep {

// The distortion at one fundamental frequency. Levels are 20·log10 of magnitude ratios.
struct DistortionPoint {
  double hz = 0.0;
  double fundamentalDb = 0.0;  // |G1(f)|: 0 dB is the wire's
  // H2 … H9: |Gk(k·f)| / |G1(f)| in dB; empty where harmonic k is not measurable at f.
  std::array<std::optional<double>, kHighestHarmonic - 1> harmonicDb;
  // THD = √(Σ|Gk(k·f)|²) / |G1(f)| over the measurable harmonics; empty where none is.
  std::optional<double> thd;
};

struct SeparatedSweep {
  std::vector<double> linear;  // the linear impulse response, unweighted
  std::size_t origin = 0;      // index of time 0 in `linear`
  std::int64_t peak = 0;       // time of the linear response's largest magnitude, samples from time 0
  std::vector<DistortionPoint> distortion;  // at the frequencies DistortionFrequencies gives
};

// 1000·2^(n/24) Hz from the sweep's start to its end.
std::vector<double> DistortionFrequencies(const SweepPlan& plan);

// Cuts the circular impulse response of a sweep deconvolution (plan.transformSize samples,
// time 0 at index 0) into the linear response and harmonics 2 … 9. Harmonic k's response
// lies L·ln k ahead of the linear one's peak; each is cut by its own window, which begins
// 0.4 of the gap to harmonic k + 1 ahead of it (rising over that part as half a Hann window)
// and ends where the window of harmonic k − 1 begins (falling over that one's rise). The
// linear window ends at plan.tailFrames. A harmonic is measurable at the fundamental f from
// two octaves above the sweep's start, while k·f lies a sixth of an octave below
// fadeOutStartHz (so a harmonic beyond the sweep's end is not), and where its window holds
// two of its periods.
SeparatedSweep SeparateHarmonics(const SweepPlan& plan, std::span<const double> response);

}  // namespace quarvel::analysis::sweep
