#include "analysis/response/minimum_phase.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <mutex>
#include <numbers>
#include <stdexcept>
#include <string>

#include "analysis/response/logarithms.h"

namespace quarvel::analysis {
namespace {

std::size_t CheckedSize(std::size_t n) {
  if (n < 4 || n % 2 != 0) {
    throw std::invalid_argument("minimum phase needs an even transform size of 4 or more, not " + std::to_string(n));
  }
  return n;
}

void CheckBins(const char* what, std::size_t given, std::size_t bins, std::size_t n) {
  if (given != bins) {
    throw std::invalid_argument(std::string("minimum phase needs ") + what + " of the " + std::to_string(bins) +
                                " bins of a transform of " + std::to_string(n) + ", not " + std::to_string(given));
  }
}

using Double4 = double __attribute__((vector_size(32)));
using Bits4 = std::uint64_t __attribute__((vector_size(32)));

}  // namespace

struct MinimumPhaseTransform::Tables {
  // For j = 0 … m/2: the fold pairs j with m − j, where the sine is the same and the cosine
  // the opposite.
  std::vector<double> sine;    // sin(πj/m)
  std::vector<double> cosine;  // cos(πj/m)
};

std::shared_ptr<const MinimumPhaseTransform::Tables> MinimumPhaseTransform::TablesFor(std::size_t m) {
  // Kept for the program's life, as the transform plans are: a window makes one of these for
  // every analysis.
  static std::mutex mutex;
  static std::map<std::size_t, std::shared_ptr<const Tables>> cache;
  const std::lock_guard lock(mutex);
  auto& tables = cache[m];
  if (!tables) {
    auto made = std::make_shared<Tables>();
    made->sine.resize(m / 2 + 1);
    made->cosine.resize(m / 2 + 1);
    for (std::size_t j = 0; j <= m / 2; ++j) {
      const double angle = std::numbers::pi * static_cast<double>(j) / static_cast<double>(m);
      made->sine[j] = std::sin(angle);
      made->cosine[j] = std::cos(angle);
    }
    tables = std::move(made);
  }
  return tables;
}

MinimumPhaseTransform::MinimumPhaseTransform(std::size_t n)
    : n_(CheckedSize(n)),
      m_(n / 2),
      tables_(TablesFor(m_)),
      half_(m_),
      folded_(m_),
      bins_(m_ / 2 + 1),
      cepstrum_(m_ + 1),
      weighted_(m_ + 1) {}

MinimumPhaseTransform::~MinimumPhaseTransform() = default;

void MinimumPhaseTransform::EvenTransform(std::span<const double> x, std::span<double> y, double scale) {
  const std::size_t m = m_;
  const double* sine = tables_->sine.data();
  const double* cosine = tables_->cosine.data();
  double* folded = folded_.data();
  // The symmetric half of the fold gives the even outputs, the antisymmetric one, weighted by
  // the sine, the differences of neighbouring odd outputs; the first odd output is summed.
  folded[0] = 0.5 * (x[0] + x[m]);
  double first = 0.0;
  for (std::size_t j = 1, r = m - 1; j <= r; ++j, --r) {
    const double mean = 0.5 * (x[j] + x[r]);
    const double difference = x[j] - x[r];
    folded[j] = mean - sine[j] * difference;
    folded[r] = mean + sine[j] * difference;
    first += cosine[j] * difference;
  }
  half_.Forward(folded_, bins_);
  const double twice = 2.0 * scale;
  double odd = scale * (x[0] - x[m] + 2.0 * first);
  y[0] = twice * bins_[0].real();
  y[1] = odd;
  std::size_t q = 1;
  for (; 2 * q + 1 <= m; ++q) {
    y[2 * q] = twice * bins_[q].real();
    odd -= twice * bins_[q].imag();
    y[2 * q + 1] = odd;
  }
  if (2 * q == m) y[m] = twice * bins_[q].real();
}

void MinimumPhaseTransform::OddTransform(std::span<const double> x, std::span<double> y, double scale) {
  const std::size_t m = m_;
  const double* sine = tables_->sine.data();
  double* folded = folded_.data();
  folded[0] = 0.0;
  for (std::size_t j = 1, r = m - 1; j <= r; ++j, --r) {
    const double weighted = sine[j] * (x[j] + x[r]);
    const double half = 0.5 * (x[j] - x[r]);
    folded[j] = weighted + half;
    folded[r] = weighted - half;
  }
  half_.Forward(folded_, bins_);
  const double twice = 2.0 * scale;
  double odd = scale * bins_[0].real();
  y[0] = 0.0;
  y[1] = odd;
  std::size_t q = 1;
  for (; 2 * q + 1 < m; ++q) {
    y[2 * q] = -twice * bins_[q].imag();
    odd += twice * bins_[q].real();
    y[2 * q + 1] = odd;
  }
  if (2 * q < m) y[2 * q] = -twice * bins_[q].imag();
  y[m] = 0.0;
}

void MinimumPhaseTransform::Compute(std::span<const double> magnitude, std::span<double> phase,
                                    std::span<double> delay) {
  CheckBins("the magnitudes", magnitude.size(), Bins(), n_);
  CheckBins("room for the phases", phase.size(), Bins(), n_);
  if (!delay.empty()) CheckBins("room for the group delays", delay.size(), Bins(), n_);
  const std::size_t m = m_;
  double largest = magnitude[0];
  bool finite = true;
  for (const double v : magnitude) {
    if (v > largest) largest = v;
    finite = finite && v <= std::numeric_limits<double>::max();
  }
  const double floor = largest > 0 ? largest * 1e-15 : 1.0;
  if (finite && floor >= std::numeric_limits<double>::min()) {
    NaturalLogsAbove(magnitude, floor, weighted_);
  } else {
    // A NaN, an infinity or a peak near the smallest double: the library's logarithm knows them.
    for (std::size_t k = 0; k <= m; ++k) weighted_[k] = std::log(std::max(magnitude[k], floor));
  }
  // c[i] for i = 0 … n/2.
  EvenTransform(weighted_, cepstrum_, 1.0 / static_cast<double>(n_));
  // φ[k] = −Σ_{i=1}^{n/2−1} 2c[i]·sin(2πki/n).
  OddTransform(cepstrum_, phase, -1.0);
  if (delay.empty()) return;
  // −dφ/dω = Σ_{i=1}^{n/2−1} 2i·c[i]·cos(2πki/n) + (n/2)·c[n/2]·(−1)^k.
  for (std::size_t i = 0; i <= m; ++i) weighted_[i] = static_cast<double>(i) * cepstrum_[i];
  EvenTransform(weighted_, delay, 1.0);
}

}  // namespace quarvel::analysis
