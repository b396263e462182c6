#pragma once
// Frequency-dependent windowing: the transform at each bin through a window whose right half
// is `cycles` periods of that bin's frequency long, so that the window falls with frequency.
#include <cstddef>
#include <span>
#include <vector>

#include "analysis/response/impulse_window.h"
#include "analysis/spectrum/fftw_transform.h"

namespace quarvel::analysis {

// Bin k of an n-point transform of x (x no longer than n) at `rate` Hz: Σ x[t]·w_k(t)·e^(−2πi·k·t/n),
// w_k the impulse window `window` around `reference` whose right half is min(its width,
// cycles / f_k) long (its shape kept); the left half as given. Bin 0 takes the whole window.
// Throws std::invalid_argument naming the value for cycles ≤ 0 and for the window's checks
// (ImpulseWindowCurve) against the data x[begin … end − 1]. Costs about
// cycles·n·ln(n) operations: a direct sum per bin over its own window.
std::vector<Complex> FrequencyDependentTransform(std::span<const double> x, std::size_t n, double rate,
                                                 double reference, const ImpulseWindow& window, double cycles,
                                                 std::size_t begin, std::size_t end);

}  // namespace quarvel::analysis
