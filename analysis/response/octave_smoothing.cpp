#include "analysis/response/octave_smoothing.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace analysis {
namespace {

constexpr int kOffered[] = {1, 2, 3, 6, 12, 24, 48};
constexpr double kVariableLowHz = 100.0;
constexpr double kVariableHighHz = 10000.0;
constexpr double kVariableFine = 48.0;
constexpr double kVariableCoarse = 3.0;

void CheckSpan(std::size_t given, std::size_t needed) {
  if (given != needed) {
    throw std::invalid_argument(std::to_string(given) + " values where the bands are " + std::to_string(needed));
  }
}

}  // namespace

OctaveFraction ParseOctaveFraction(std::string_view text) {
  if (text == "var") return {.n = 0, .variable = true};
  for (int n : kOffered) {
    if (text == std::to_string(n)) return {.n = n, .variable = false};
  }
  throw std::invalid_argument("the octave fraction must be one of 1, 2, 3, 6, 12, 24, 48, var, not \"" +
                              std::string(text) + "\"");
}

std::string OctaveFractionName(const OctaveFraction& fraction) {
  return fraction.variable ? "variable octave (1/48 below 100 Hz to 1/3 above 10 kHz)"
                           : "1/" + std::to_string(fraction.n) + " octave";
}

double BandsPerOctave(const OctaveFraction& fraction, double frequency) {
  if (!fraction.variable) return fraction.n;
  if (frequency <= kVariableLowHz) return kVariableFine;
  if (frequency >= kVariableHighHz) return kVariableCoarse;
  const double t = std::log10(frequency / kVariableLowHz) / std::log10(kVariableHighHz / kVariableLowHz);
  return kVariableFine * std::pow(kVariableCoarse / kVariableFine, t);
}

OctaveBands::OctaveBands(const OctaveFraction& fraction, std::size_t bins, double binWidthHz) {
  if (!fraction.variable && std::find(std::begin(kOffered), std::end(kOffered), fraction.n) == std::end(kOffered)) {
    throw std::invalid_argument("1/" + std::to_string(fraction.n) + " octave is not offered");
  }
  first_.resize(bins);
  last_.resize(bins);
  reciprocal_.resize(bins);
  double down = std::exp2(-0.5 / fraction.n);
  double up = 1.0 / down;
  for (std::size_t k = 0; k < bins; ++k) {
    const auto f = static_cast<double>(k);
    if (fraction.variable) {
      down = std::exp2(-0.5 / BandsPerOctave(fraction, f * binWidthHz));
      up = 1.0 / down;
    }
    // In bin units the band is [k·2^−h, k·2^+h]; bin k itself always lies inside.
    first_[k] = static_cast<std::uint32_t>(std::min(std::ceil(f * down), f));
    last_[k] = static_cast<std::uint32_t>(std::clamp(std::floor(f * up), f, static_cast<double>(bins - 1)));
    reciprocal_[k] = 1.0 / static_cast<double>(last_[k] - first_[k] + 1);
  }
}

OctaveBands OctaveBands::Single(std::size_t bins) {
  OctaveBands bands;
  bands.first_.resize(bins);
  bands.last_.resize(bins);
  for (std::size_t k = 0; k < bins; ++k) bands.first_[k] = bands.last_[k] = static_cast<std::uint32_t>(k);
  bands.reciprocal_.assign(bins, 1.0);
  return bands;
}

template <typename F>
void OctaveBands::Accumulate(PrefixSums& sums, std::size_t n, F value) {
  sums.hi.resize(n + 1);
  sums.lo.resize(n + 1);
  double hi = 0.0;
  double lo = 0.0;
  sums.hi[0] = sums.lo[0] = 0.0;
  for (std::size_t j = 0; j < n; ++j) {
    // Knuth's two-sum: hi + v = s + e exactly.
    const double v = value(j);
    const double s = hi + v;
    const double back = s - hi;
    lo += (hi - (s - back)) + (v - back);
    hi = s;
    sums.hi[j + 1] = hi;
    sums.lo[j + 1] = lo;
  }
}

void OctaveBands::Smooth(std::span<const Complex> h, std::span<double> power, std::span<Complex> mean) {
  const std::size_t n = Bins();
  CheckSpan(h.size(), n);
  CheckSpan(power.size(), n);
  CheckSpan(mean.size(), n);
  Accumulate(a_, n, [&](std::size_t j) { return std::norm(h[j]); });
  Accumulate(b_, n, [&](std::size_t j) { return h[j].real(); });
  Accumulate(c_, n, [&](std::size_t j) { return h[j].imag(); });
  for (std::size_t k = 0; k < n; ++k) {
    const std::size_t a = first_[k];
    const std::size_t b = last_[k] + 1;
    power[k] = a_.Band(a, b) * reciprocal_[k];
    mean[k] = {b_.Band(a, b) * reciprocal_[k], c_.Band(a, b) * reciprocal_[k]};
  }
}

void OctaveBands::SmoothGroupDelay(std::span<const Complex> h, std::span<const Complex> g, std::span<double> delay) {
  const std::size_t n = Bins();
  CheckSpan(h.size(), n);
  CheckSpan(g.size(), n);
  CheckSpan(delay.size(), n);
  Accumulate(a_, n, [&](std::size_t j) { return std::norm(h[j]); });
  Accumulate(b_, n, [&](std::size_t j) { return (std::conj(h[j]) * g[j]).real(); });
  for (std::size_t k = 0; k < n; ++k) {
    const std::size_t a = first_[k];
    const std::size_t b = last_[k] + 1;
    const double energy = a_.Band(a, b);
    delay[k] = energy > 0 ? b_.Band(a, b) / energy : 0.0;
  }
}

}  // namespace analysis
