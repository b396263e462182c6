#include "analysis/response/minimum_phase.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

namespace analysis {

MinimumPhase MinimumPhaseOf(RealTransform& transform, std::span<const double> magnitude) {
  const std::size_t n = transform.Size();
  if (n % 2 != 0 || magnitude.size() != transform.Bins()) {
    throw std::invalid_argument("minimum phase needs the " + std::to_string(transform.Bins()) +
                                " bins of an even transform size, not " + std::to_string(magnitude.size()));
  }
  const double largest = *std::max_element(magnitude.begin(), magnitude.end());
  const double floor = largest > 0 ? largest * 1e-15 : 1.0;
  std::vector<Complex> logMagnitude(magnitude.size());
  for (std::size_t k = 0; k < magnitude.size(); ++k) logMagnitude[k] = std::log(std::max(magnitude[k], floor));
  std::vector<double> cepstrum = transform.Inverse(logMagnitude);
  const std::size_t half = n / 2;
  for (std::size_t i = 1; i < half; ++i) cepstrum[i] *= 2.0;
  std::fill(cepstrum.begin() + static_cast<std::ptrdiff_t>(half) + 1, cepstrum.end(), 0.0);
  MinimumPhase result;
  const std::vector<Complex> folded = transform.Forward(cepstrum);
  result.phase.resize(folded.size());
  for (std::size_t k = 0; k < folded.size(); ++k) result.phase[k] = folded[k].imag();
  // φ(ω) = −Σ c[i]·sin ωi, so −dφ/dω = Σ i·c[i]·cos ωi: the real part of the transform of i·c[i].
  for (std::size_t i = 0; i <= half; ++i) cepstrum[i] *= static_cast<double>(i);
  const std::vector<Complex> weighted = transform.Forward(cepstrum);
  result.delay.resize(weighted.size());
  for (std::size_t k = 0; k < weighted.size(); ++k) result.delay[k] = weighted[k].real();
  return result;
}

}  // namespace analysis
