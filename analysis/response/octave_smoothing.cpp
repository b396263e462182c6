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

// Sums of a running prefix in extended precision, so that the band sums of a quiet band beside
// loud ones keep their digits.
template <typename F>
std::vector<long double> Prefix(std::size_t n, F value) {
  std::vector<long double> sum(n + 1, 0.0L);
  for (std::size_t j = 0; j < n; ++j) sum[j + 1] = sum[j] + static_cast<long double>(value(j));
  return sum;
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
  double half = 0.5 / BandsPerOctave(fraction, 0.0);
  for (std::size_t k = 0; k < bins; ++k) {
    const auto f = static_cast<double>(k);
    if (fraction.variable) half = 0.5 / BandsPerOctave(fraction, f * binWidthHz);
    // In bin units the band is [k·2^−h, k·2^+h]; bin k itself always lies inside.
    const double lo = std::ceil(f * std::exp2(-half));
    const double hi = std::floor(f * std::exp2(half));
    first_[k] = static_cast<std::uint32_t>(std::min(lo, f));
    last_[k] = static_cast<std::uint32_t>(std::clamp(hi, f, static_cast<double>(bins - 1)));
  }
}

OctaveBands OctaveBands::Single(std::size_t bins) {
  OctaveBands bands;
  bands.first_.resize(bins);
  bands.last_.resize(bins);
  for (std::size_t k = 0; k < bins; ++k) bands.first_[k] = bands.last_[k] = static_cast<std::uint32_t>(k);
  return bands;
}

void SmoothBins(const OctaveBands& bands, std::span<const Complex> h, std::span<double> power,
                std::span<Complex> mean) {
  const std::size_t n = bands.Bins();
  CheckSpan(h.size(), n);
  CheckSpan(power.size(), n);
  CheckSpan(mean.size(), n);
  const std::vector<long double> p = Prefix(n, [&](std::size_t j) { return std::norm(h[j]); });
  const std::vector<long double> re = Prefix(n, [&](std::size_t j) { return h[j].real(); });
  const std::vector<long double> im = Prefix(n, [&](std::size_t j) { return h[j].imag(); });
  for (std::size_t k = 0; k < n; ++k) {
    const std::size_t a = bands.First(k);
    const std::size_t b = bands.Last(k) + 1;
    const auto count = static_cast<long double>(b - a);
    power[k] = static_cast<double>((p[b] - p[a]) / count);
    mean[k] = {static_cast<double>((re[b] - re[a]) / count), static_cast<double>((im[b] - im[a]) / count)};
  }
}

void SmoothGroupDelay(const OctaveBands& bands, std::span<const Complex> h, std::span<const Complex> g,
                      std::span<double> delay) {
  const std::size_t n = bands.Bins();
  CheckSpan(h.size(), n);
  CheckSpan(g.size(), n);
  CheckSpan(delay.size(), n);
  const std::vector<long double> p = Prefix(n, [&](std::size_t j) { return std::norm(h[j]); });
  const std::vector<long double> cross = Prefix(n, [&](std::size_t j) { return (std::conj(h[j]) * g[j]).real(); });
  for (std::size_t k = 0; k < n; ++k) {
    const std::size_t a = bands.First(k);
    const std::size_t b = bands.Last(k) + 1;
    const long double energy = p[b] - p[a];
    delay[k] = energy > 0 ? static_cast<double>((cross[b] - cross[a]) / energy) : 0.0;
  }
}

}  // namespace analysis
