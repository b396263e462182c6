/*
 * Derives time curves from an impulse response: its running sum, and its envelope by way of a
 * one-sided spectrum, which the decibel curve then scales and limits.
 */
#include "analysis/response/time_curves.h"

#include <algorithm>
#include <cmath>

#include "analysis/spectrum/fftw_transform.h"

namespace quarvel::analysis {

std::vector<double> StepResponse(std::span<const double> h) {
  std::vector<double> s(h.size());
  // Summed in long double and rounded only on storing, so rounding errors do not build up in s.
  long double sum = 0.0L;
  for (std::size_t t = 0; t < h.size(); ++t) {
    sum += h[t];
    s[t] = static_cast<double>(sum);
  }
  return s;
}

std::vector<double> HilbertEnvelope(std::span<const double> h) {
  const std::size_t n = h.size();
  if (n == 0) return {};
  // The analytic signal: positive frequencies doubled, negative ones dropped, DC and (for
  // even n) Nyquist kept once.
  RealTransform real(n);
  const std::vector<Complex> bins = real.Forward(h);
  std::vector<Complex> analytic(n, Complex{});
  for (std::size_t k = 0; k < bins.size(); ++k) {
    // For n = 4, bins 0 and 2 stand alone; for n = 5, bin 2 still has a negative partner and is
    // doubled.
    const bool once = k == 0 || (n % 2 == 0 && k == n / 2);
    analytic[k] = once ? bins[k] : 2.0 * bins[k];
  }
  ComplexTransform complex(n);
  std::vector<Complex> signal(n);
  complex.Inverse(analytic, signal);
  std::vector<double> envelope(n);
  for (std::size_t t = 0; t < n; ++t) envelope[t] = std::abs(signal[t]);
  return envelope;
}

std::vector<double> EnergyTimeCurveDb(std::span<const double> h, double reference, double floorDb) {
  std::vector<double> etc = HilbertEnvelope(h);
  // A zero envelope value gives −∞, which max raises to floorDb.
  for (double& v : etc) v = std::max(floorDb, 20.0 * std::log10(v / reference));
  return etc;
}

}  // namespace quarvel::analysis
