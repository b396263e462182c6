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
// cycles / f_k) long (cycles·n/k samples; its shape kept); the left half as given. Bin 0 takes the whole window.
// Throws std::invalid_argument naming the value for cycles ≤ 0 and for the window's checks
// (ImpulseWindowCurve) against the data x[begin … end − 1]. The bins that take the whole window
// and the left half of the others come from two transforms of n; each narrowed bin adds a sum
// over its own right half, about cycles·n·ln(w / (2·cycles)) products in all for a right half
// of w samples. Within rounding of the direct sum (the bound where it is summed).
std::vector<Complex> FrequencyDependentTransform(std::span<const double> x, std::size_t n, double rate,
                                                 double reference, const ImpulseWindow& window, double cycles,
                                                 std::size_t begin, std::size_t end);

}  // namespace quarvel::analysis
