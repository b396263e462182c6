#include "analysis/sweep/sweep_deconvolution.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

namespace quarvel::analysis::sweep {

namespace {

using analysis::Complex;

constexpr double kRampOctaves = 1.0 / 3.0;
// Below the band ε stays 50 dB under the sweep's level at its start: the division's edge
// there follows the sweep's own roll-off, since a sharp zero-phase edge at a few hertz rings
// for longer than the gap to the harmonics ahead of the response and leaks into their
// windows (measured: H2 at -22 dB instead of none at 1.1·f1 with ε = max|D|²; -84 dB with
// this floor).
constexpr double kLowFloor = 1e-5;

// 0 at share ≤ 0 rising to 1 at share ≥ 1.
double RaisedCosine(double share) {
  return 0.5 - 0.5 * std::cos(std::numbers::pi * std::clamp(share, 0.0, 1.0));
}

}  // namespace

SweepDeconvolution::SweepDeconvolution(const SweepPlan& plan, std::span<const float> played)
    : transform_(plan.transformSize), rho_(transform_.Bins()), sum_(transform_.Bins()), work_(plan.transformSize) {
  const double binHz = static_cast<double>(plan.sampleRate) / static_cast<double>(plan.transformSize);
  for (std::size_t k = 0; k < rho_.size(); ++k) {
    const double f = static_cast<double>(k) * binHz;
    if (f > plan.endHz) {
      rho_[k] = RaisedCosine(std::log2(f / plan.endHz) / kRampOctaves) / f;
    } else if (f < plan.startHz) {
      rho_[k] = kLowFloor * (f > 0.0 ? RaisedCosine(std::log2(plan.startHz / f) / kRampOctaves) : 1.0) / plan.startHz;
    }
  }
  levelFrom_ = static_cast<std::size_t>(std::ceil(plan.fadeInEndHz / binHz));
  levelTo_ = std::min(rho_.size(), static_cast<std::size_t>(plan.fadeOutStartHz / binHz) + 1);
  binHz_ = binHz;
  played_ = Spectrum(played);
}

std::vector<Complex> SweepDeconvolution::Spectrum(std::span<const float> samples) {
  if (samples.size() > work_.size()) throw std::invalid_argument("a capture longer than the sweep's transform");
  std::copy(samples.begin(), samples.end(), work_.begin());
  std::fill(work_.begin() + static_cast<std::ptrdiff_t>(samples.size()), work_.end(), 0.0);
  return transform_.Forward(work_);
}

void SweepDeconvolution::Accumulate(std::span<const Complex> y, std::span<const Complex> d) {
  // The sweep's power spectrum falls as c/f; c from the band at full level.
  long double sum = 0.0L;
  for (std::size_t k = levelFrom_; k < levelTo_; ++k) sum += std::norm(d[k]) * static_cast<double>(k);
  const auto bins = static_cast<long double>(std::max<std::size_t>(levelTo_ - levelFrom_, 1));
  const double c = static_cast<double>(sum / bins) * binHz_;
  for (std::size_t k = 0; k < d.size(); ++k) {
    const double denominator = std::norm(d[k]) + rho_[k] * c;
    if (denominator > 0.0) sum_[k] += y[k] * std::conj(d[k]) / denominator;
  }
  ++captures_;
}

void SweepDeconvolution::Add(std::span<const float> measurement, std::span<const float> reference) {
  const std::vector<Complex> y = Spectrum(measurement);
  if (reference.empty()) {
    Accumulate(y, played_);
  } else {
    Accumulate(y, Spectrum(reference));
  }
}

std::vector<double> SweepDeconvolution::ImpulseResponse() {
  if (captures_ == 0) throw std::logic_error("no capture to deconvolve");
  std::vector<Complex> mean(sum_);
  const double scale = 1.0 / static_cast<double>(captures_);
  for (Complex& bin : mean) bin *= scale;
  return transform_.Inverse(mean);
}

}  // namespace quarvel::analysis::sweep
