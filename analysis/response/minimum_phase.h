#pragma once
// The minimum phase of a magnitude on an n-point transform grid, by the real cepstrum: c the
// inverse transform of ln|H|, folded onto n ≥ 0 (c[0], 2c[1 … n/2 − 1], c[n/2], 0 after),
// whose transform has the minimum phase as its imaginary part. The cepstrum is aliased by the
// grid, so the result is exact for responses whose cepstrum has died away within n/2.
#include <cstddef>
#include <span>
#include <vector>

#include "analysis/spectrum/fftw_transform.h"

namespace quarvel::analysis {

struct MinimumPhase {
  std::vector<double> phase;  // radians, n/2 + 1 bins, continuous (not wrapped)
  std::vector<double> delay;  // its group delay −dφ/dω in samples; empty unless asked for
};

// Made once per size n (even, ≥ 4), with its working arrays: one object per thread.
class MinimumPhaseTransform {
 public:
  explicit MinimumPhaseTransform(std::size_t n);

  std::size_t Size() const { return n_; }
  std::size_t Bins() const { return n_ / 2 + 1; }

  // `magnitude` holds Bins() values. Magnitudes below 10^−15 of the largest are taken at that
  // floor, so that a zero leaves the logarithm finite.
  MinimumPhase Compute(std::span<const double> magnitude, bool withDelay);

 private:
  std::size_t n_;
  RealTransform transform_;
  std::vector<Complex> bins_;
  std::vector<double> cepstrum_;
};

}  // namespace quarvel::analysis
