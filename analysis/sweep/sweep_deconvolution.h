#pragma once

#include <complex>
#include <cstddef>
#include <span>
#include <vector>

#include "analysis/spectrum/fftw_transform.h"
#include "analysis/sweep/sweep_signal.h"

namespace quarvel::analysis::sweep {

// The coherent average of captures' transfer functions and its impulse response.
// Spectral division, not the analytic inverse filter: it divides out the fades and the band's
// edges exactly, so that a wire comes out flat over the whole swept band; outside the band a
// regularisation term (zero inside it) keeps the division from lifting noise.
//   H = (1/n)·Σ Y·D* / (|D|² + ε),  ε = ρ(f)·S(max(f, f1)), S(f) = c/f the sweep's own power
//   spectrum fitted to |D|² where it is at full level; ρ = 0 in f1 … f2, rising as a raised
//   cosine over a third of an octave outside, to 1 above the band and to 1e-5 below it.
// Relative to the sweep's level where it is, ε lets the division's edges follow the sweep's
// own: an edge sharper than the fades rings far beyond the response's windows.
class SweepDeconvolution {
 public:
  // `played`: the samples the device was given, at most plan.CaptureFrames().
  SweepDeconvolution(const SweepPlan& plan, std::span<const float> played);

  // Adds one capture, each channel at most plan.CaptureFrames() frames. With a `reference`
  // (the output's loopback) the measurement is divided by it: the time origin is the
  // reference's and what both channels share cancels. Without one it is divided by the
  // played sweep: the time origin is the sweep's first sample.
  void Add(std::span<const float> measurement, std::span<const float> reference = {});
  std::size_t Captures() const { return captures_; }

  // The average's impulse response, plan.transformSize samples long and circular: time 0 at
  // index 0, negative times (where the harmonics lie) counted back from the end. Needs one
  // capture at least.
  std::vector<double> ImpulseResponse();

 private:
  std::vector<analysis::Complex> Spectrum(std::span<const float> samples);
  void Accumulate(std::span<const analysis::Complex> y, std::span<const analysis::Complex> d);

  analysis::RealTransform transform_;
  std::vector<double> rho_;  // ρ(f) / max(f, f1) per bin
  std::size_t levelFrom_ = 0;  // the bins where the sweep is at full level
  std::size_t levelTo_ = 0;
  double binHz_ = 0.0;
  std::vector<analysis::Complex> played_;
  std::vector<analysis::Complex> sum_;
  std::vector<double> work_;
  std::size_t captures_ = 0;
};

}  // namespace quarvel::analysis::sweep
