#include "analysis/response/minimum_phase.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

namespace quarvel::analysis {
namespace {

std::size_t CheckedSize(std::size_t n) {
  if (n < 4 || n % 2 != 0) {
    throw std::invalid_argument("minimum phase needs an even transform size of 4 or more, not " + std::to_string(n));
  }
  return n;
}

}  // namespace

MinimumPhaseTransform::MinimumPhaseTransform(std::size_t n)
    : n_(CheckedSize(n)), transform_(n), bins_(n / 2 + 1), cepstrum_(n) {}

MinimumPhase MinimumPhaseTransform::Compute(std::span<const double> magnitude, bool withDelay) {
  const std::size_t half = n_ / 2;
  if (magnitude.size() != Bins()) {
    throw std::invalid_argument("minimum phase needs the " + std::to_string(Bins()) + " bins of a transform of " +
                                std::to_string(n_) + ", not " + std::to_string(magnitude.size()));
  }
  const double largest = *std::max_element(magnitude.begin(), magnitude.end());
  const double floor = largest > 0 ? largest * 1e-15 : 1.0;
  for (std::size_t k = 0; k <= half; ++k) bins_[k] = std::log(std::max(magnitude[k], floor));
  transform_.Inverse(bins_, cepstrum_);
  for (std::size_t i = 1; i < half; ++i) cepstrum_[i] *= 2.0;
  std::fill(cepstrum_.begin() + static_cast<std::ptrdiff_t>(half) + 1, cepstrum_.end(), 0.0);
  transform_.Forward(cepstrum_, bins_);
  MinimumPhase result;
  result.phase.resize(half + 1);
  for (std::size_t k = 0; k <= half; ++k) result.phase[k] = bins_[k].imag();
  if (withDelay) {
    // φ(ω) = −Σ c[i]·sin ωi, so −dφ/dω = Σ i·c[i]·cos ωi: the real part of the transform of i·c[i].
    for (std::size_t i = 0; i <= half; ++i) cepstrum_[i] *= static_cast<double>(i);
    transform_.Forward(cepstrum_, bins_);
    result.delay.resize(half + 1);
    for (std::size_t k = 0; k <= half; ++k) result.delay[k] = bins_[k].real();
  }
  return result;
}

}  // namespace quarvel::analysis
