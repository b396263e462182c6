#pragma once

#include <cstdint>
#include <vector>

#include "analysis/sweep/sweep_signal.h"

namespace quarvel::analysis::sweep::testing {

SweepPlan Plan(SweepRequest request);

// The played sweep rounded to float, as a device is given it.
std::vector<float> Played(const SweepPlan& plan);

// What a device under test makes of `played`: y = x + a2·x² + a3·x³ + … (coefficients from
// a2 on), then the FIR `taps`, `delay` samples late; plan.CaptureFrames() frames.
std::vector<float> Through(const SweepPlan& plan, const std::vector<float>& played,
                           const std::vector<double>& coefficients, const std::vector<double>& taps,
                           std::uint32_t delay);

// |Σ taps[n]·e^(−2πi·f·n/rate)|, by the direct sum.
double FirMagnitude(const std::vector<double>& taps, double hz, std::uint32_t rate);

}  // namespace quarvel::analysis::sweep::testing
