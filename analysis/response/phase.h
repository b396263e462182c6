#pragma once
// Phase taken relative to a time reference, and unwrapped.
#include <cstddef>
#include <span>

#include "analysis/spectrum/fftw_transform.h"

namespace quarvel::analysis {

// Takes a delay of `delaySamples` (may be fractional) out of the bins of an n-point
// transform: H[k]·e^(+2πi·k·d/n), so that a pure delay of d reads as phase 0.
void RemoveDelay(std::span<Complex> bins, std::size_t n, double delaySamples);

// Adds whole turns so that each step from one value to the next lies in (−π, π]; the first
// value stays as it is.
void UnwrapPhase(std::span<double> radians);

// The angle in (−π, π].
double WrapPhase(double radians);

}  // namespace quarvel::analysis
