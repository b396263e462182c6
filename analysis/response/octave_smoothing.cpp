/*
 * Averages spectra over bands a fraction of an octave wide. The constructor fixes the first and
 * last bin of each band once; each smoothing call then makes one pass to build running sums over
 * all bins and a second to read every band from two entries of them, so the cost does not grow
 * with the bandwidth. The sums carry their rounding errors along, because a weak band is otherwise
 * lost in the difference of two large totals. Both smoothing methods overwrite the same working
 * sums, so one object must not serve two calls at once.
 */
#include "analysis/response/octave_smoothing.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace quarvel::analysis {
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

// A sum with its rounding errors beside it (Knuth's two-sum: hi + v = s + e exactly).
struct RunningSum {
  double hi = 0.0;
  double lo = 0.0;
  // Relies on the exact order of these operations: a compiler allowed to reassociate
  // floating-point sums would reduce the error term to 0. Adding 1 to 1e16 leaves hi at 1e16 and
  // puts the lost 1 into lo.
  void Add(double v) {
    const double s = hi + v;
    const double back = s - hi;
    lo += (hi - (s - back)) + (v - back);
    hi = s;
  }
};

}  // namespace

OctaveFraction ParseOctaveFraction(std::string_view text) {
  if (text == "var") return {.n = 0, .variable = true};
  for (int n : kOffered) {
    // Compares the whole text, so "03" or "3 " is refused.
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
  // Interpolates geometrically over log frequency, which meets both constants at the limits. At
  // 1000 Hz t is 0.5 and the result 48·(1/16)^0.5 = 12 bands per octave.
  const double t = std::log10(frequency / kVariableLowHz) / std::log10(kVariableHighHz / kVariableLowHz);
  return kVariableFine * std::pow(kVariableCoarse / kVariableFine, t);
}

OctaveBands::OctaveBands(const OctaveFraction& fraction, std::size_t bins, double binWidthHz) {
  // This also keeps a fixed fraction of 0 from reaching the division below. For a variable one,
  // down and up are replaced in the loop before they are used.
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
    // For 1/3 octave and k = 100 the band 89.09 … 112.25 becomes bins 90 … 112, 23 in all. Near
    // the top the band is cut at the last bin, and the reciprocal counts just the bins kept.
    last_[k] = static_cast<std::uint32_t>(std::clamp(std::floor(f * up), f, static_cast<double>(bins - 1)));
    reciprocal_[k] = 1.0 / static_cast<double>(last_[k] - first_[k] + 1);
  }
}

// Each band is its own bin, so the smoothing methods run unchanged but average nothing.
OctaveBands OctaveBands::Single(std::size_t bins) {
  OctaveBands bands;
  bands.first_.resize(bins);
  bands.last_.resize(bins);
  for (std::size_t k = 0; k < bins; ++k) bands.first_[k] = bands.last_[k] = static_cast<std::uint32_t>(k);
  bands.reciprocal_.assign(bins, 1.0);
  return bands;
}

// Entry j is the sum of the first j values, hence one entry more than there are bins and a zero in
// front for bands that start at bin 0.
void OctaveBands::PrefixSums::Resize(std::size_t n) {
  // Every entry after the first is stored before it is read.
  hi.resize(n + 1);
  lo.resize(n + 1);
  hi[0] = lo[0] = 0.0;
}

void OctaveBands::Smooth(std::span<const Complex> h, std::span<double> power, std::span<Complex> mean) {
  const std::size_t n = Bins();
  CheckSpan(h.size(), n);
  CheckSpan(power.size(), n);
  CheckSpan(mean.size(), n);
  a_.Resize(n);
  b_.Resize(n);
  c_.Resize(n);
  RunningSum sumPower, re, im;  // three chains in one loop, so that they overlap
  for (std::size_t j = 0; j < n; ++j) {
    sumPower.Add(std::norm(h[j]));
    re.Add(h[j].real());
    im.Add(h[j].imag());
    a_.Store(j + 1, sumPower.hi, sumPower.lo);
    b_.Store(j + 1, re.hi, re.lo);
    c_.Store(j + 1, im.hi, im.lo);
  }
  for (std::size_t k = 0; k < n; ++k) {
    const std::size_t a = first_[k];
    const std::size_t b = last_[k] + 1;
    power[k] = a_.Band(a, b) * reciprocal_[k];
    // The complex mean keeps phase, so it can vanish where the power does not: 1 and −1 in one
    // band give power 1 and mean 0.
    mean[k] = {b_.Band(a, b) * reciprocal_[k], c_.Band(a, b) * reciprocal_[k]};
  }
}

void OctaveBands::SmoothGroupDelay(std::span<const Complex> h, std::span<const Complex> g, std::span<double> delay) {
  const std::size_t n = Bins();
  CheckSpan(h.size(), n);
  CheckSpan(g.size(), n);
  CheckSpan(delay.size(), n);
  a_.Resize(n);
  b_.Resize(n);
  RunningSum energy, cross;
  for (std::size_t j = 0; j < n; ++j) {
    energy.Add(std::norm(h[j]));
    cross.Add((std::conj(h[j]) * g[j]).real());
    a_.Store(j + 1, energy.hi, energy.lo);
    b_.Store(j + 1, cross.hi, cross.lo);
  }
  for (std::size_t k = 0; k < n; ++k) {
    const std::size_t a = first_[k];
    const std::size_t b = last_[k] + 1;
    const double energy = a_.Band(a, b);
    // A ratio of sums weights each bin's delay by its energy, and the bin count cancels. Energies
    // 9 and 1 with delays 10 and 20 give (90 + 20) / 10 = 11.
    delay[k] = energy > 0 ? b_.Band(a, b) / energy : 0.0;
  }
}

}  // namespace quarvel::analysis
