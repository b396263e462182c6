/*
 * Distorts a signal with a polynomial without aliasing. DriveBandLimited interpolates the input to
 * U times its rate, applies ApplyNonlinearity to each oversampled value, then filters and keeps
 * every U-th point. Both passes use the same symmetric filter from LowPass, so the output stays
 * aligned with the input. ParseNonlinearity turns text into the coefficients.
 */
#include "platform/simrig/nonlinearity.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace quarvel::platform::simrig {

namespace {

constexpr int kHalfTaps = kBandLimitTail / 2;  // of the filter, in samples at the rate
constexpr double kKaiserBeta = 10.0;           // about 100 dB stop band

// h[j] = sinc(j/U)·Kaiser, j = −kHalfTaps·U … kHalfTaps·U: cutoff at half the base rate.
std::vector<double> LowPass(int oversampling) {
  const int half = kHalfTaps * oversampling;
  std::vector<double> h(static_cast<std::size_t>(2 * half + 1));
  const double norm = std::cyl_bessel_i(0.0, kKaiserBeta);
  for (int j = -half; j <= half; ++j) {
    const double t = static_cast<double>(j) / oversampling;
    const double sinc = j == 0 ? 1.0 : std::sin(std::numbers::pi * t) / (std::numbers::pi * t);
    // Exactly ±1 at the ends, so the square root below never sees a negative number.
    const double r = static_cast<double>(j) / half;
    h[static_cast<std::size_t>(j + half)] = sinc * std::cyl_bessel_i(0.0, kKaiserBeta * std::sqrt(1.0 - r * r)) / norm;
  }
  return h;
}

}  // namespace

double ApplyNonlinearity(const std::vector<double>& coefficients, double x) {
  double y = x;
  double power = x;
  for (const double a : coefficients) {
    // Multiplying first pairs the first coefficient with x². For {0.5, 0.1} and x = 0.5 the result
    // is 0.5 + 0.125 + 0.0125 = 0.6375.
    power *= x;
    y += a * power;
  }
  return y;
}

std::vector<double> DriveBandLimited(const std::vector<double>& coefficients, std::span<const float> x) {
  if (coefficients.empty()) return {x.begin(), x.end()};
  // Harmonics reach order·rate/2; at U·rate none folds below rate/2 once U > (order + 1)/2.
  const auto order = static_cast<std::int64_t>(coefficients.size()) + 1;
  // Two coefficients give order 3 and U = 3, above the bound of 2.
  const std::int64_t u = (order + 1) / 2 + 1;
  const std::vector<double> h = LowPass(static_cast<int>(u));
  const std::int64_t half = kHalfTaps * u;
  const auto n = static_cast<std::int64_t>(x.size());
  // The oversampled drive from m = −half on, so that the output's first samples see it all.
  const std::int64_t first = -half;
  // Each output reaches half to either side of its centre; the last one ends at index (n + 2 ·
  // kBandLimitTail − 1) · U, still inside.
  const std::int64_t count = (n + kBandLimitTail) * u + 2 * half;
  std::vector<double> driven(static_cast<std::size_t>(count));
  for (std::int64_t i = 0; i < count; ++i) {
    const std::int64_t m = first + i;
    double value = 0.0;
    const std::int64_t low = m - half;  // the input samples k with |m − k·U| ≤ half
    // Rounds up to the first sample in reach; a negative low starts at 0, as there is no earlier
    // input.
    const std::int64_t from = low <= 0 ? 0 : (low + u - 1) / u;
    const std::int64_t to = std::min<std::int64_t>(n - 1, (m + half) / u);
    for (std::int64_t k = from; k <= to; ++k) {
      value += x[static_cast<std::size_t>(k)] * h[static_cast<std::size_t>(m - k * u + half)];
    }
    driven[static_cast<std::size_t>(i)] = ApplyNonlinearity(coefficients, value);
  }
  // Interpolation needs no scaling, since the sinc is 1 at its own sample and 0 at the others.
  // Here the sum runs over all taps, so their total is divided out to keep a constant level
  // unchanged.
  double gain = 0.0;
  for (const double tap : h) gain += tap;
  std::vector<double> out(static_cast<std::size_t>(n + kBandLimitTail));
  for (std::int64_t t = 0; t < n + kBandLimitTail; ++t) {
    double sum = 0.0;
    const std::int64_t centre = t * u - first;  // index of m = t·U in `driven`
    for (std::int64_t j = -half; j <= half; ++j) {
      const std::int64_t i = centre + j;
      if (i >= 0 && i < count) sum += driven[static_cast<std::size_t>(i)] * h[static_cast<std::size_t>(j + half)];
    }
    out[static_cast<std::size_t>(t)] = sum / gain;
  }
  return out;
}

std::optional<std::vector<double>> ParseNonlinearity(std::string_view text) {
  constexpr double kLargest = 1000.0;
  std::vector<double> coefficients;
  for (std::string_view list = text;;) {
    const std::string_view item = list.substr(0, list.find(','));
    double a = 0.0;
    const auto [end, error] = std::from_chars(item.data(), item.data() + item.size(), a);
    // The negated comparison also refuses NaN. An empty item fails too, so "0.1," and "0.1,,2" are
    // rejected whole.
    if (item.empty() || error != std::errc() || end != item.data() + item.size() || !(std::abs(a) <= kLargest)) {
      return std::nullopt;
    }
    coefficients.push_back(a);
    // An item as long as the rest of the list had no comma after it and is the last.
    if (item.size() == list.size()) return coefficients;
    list.remove_prefix(item.size() + 1);
  }
}

}  // namespace quarvel::platform::simrig
