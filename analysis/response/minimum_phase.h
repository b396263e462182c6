#pragma once
// The minimum phase of a magnitude on an n-point transform grid, by the real cepstrum: c the
// inverse transform of ln|H|, folded onto n ≥ 0 (c[0], 2c[1 … n/2 − 1], c[n/2], 0 after),
// whose transform has the minimum phase as its imaginary part. The cepstrum is aliased by the
// grid, so the result is exact for responses whose cepstrum has died away within n/2.
//
// ln|H| and c are real and even, so each step is a transform of the n/2 + 1 values of one half:
// the cepstrum a DCT-I of ln|H|, the phase a DST-I of the cepstrum, its group delay a DCT-I of
// i·c[i]. Each of those runs as one real transform of n/2 points (half the data of a transform
// of n, which is what makes it fast) with the pre- and post-processing of FFTPACK's cost and
// sint.
#include <cstddef>
#include <memory>
#include <span>
#include <vector>

#include "analysis/spectrum/fftw_transform.h"

namespace quarvel::analysis {

// Made once per size n (even, ≥ 4), with its working arrays: one object per thread. A call
// allocates nothing.
class MinimumPhaseTransform {
 public:
  explicit MinimumPhaseTransform(std::size_t n);
  ~MinimumPhaseTransform();

  std::size_t Size() const { return n_; }
  std::size_t Bins() const { return n_ / 2 + 1; }

  // `magnitude` holds Bins() values, `phase` receives Bins() values in radians, continuous
  // (not wrapped), and `delay`, unless it is empty, their group delay −dφ/dω in samples.
  // Magnitudes below 10^−15 of the largest are taken at that floor, so that a zero leaves the
  // logarithm finite.
  void Compute(std::span<const double> magnitude, std::span<double> phase, std::span<double> delay = {});

 private:
  struct Tables;
  static std::shared_ptr<const Tables> TablesFor(std::size_t m);

  // Y[k] = scale·(X[0] + (−1)^k·X[m] + 2·Σ_{j=1}^{m−1} X[j]·cos(πjk/m)), k = 0 … m, for
  // m + 1 values.
  void EvenTransform(std::span<const double> x, std::span<double> y, double scale);
  // Y[k] = scale·2·Σ_{j=1}^{m−1} X[j]·sin(πjk/m), k = 1 … m − 1, at the same indices (x[0],
  // x[m] unused; y[0] = y[m] = 0).
  void OddTransform(std::span<const double> x, std::span<double> y, double scale);

  std::size_t n_;
  std::size_t m_;  // n/2
  std::shared_ptr<const Tables> tables_;
  RealTransform half_;
  std::vector<double> folded_;  // m values: the input of the real transform
  std::vector<Complex> bins_;   // its m/2 + 1 bins
  std::vector<double> cepstrum_;  // m + 1 values
  std::vector<double> weighted_;  // m + 1 values: i·c[i]
};

}  // namespace quarvel::analysis
