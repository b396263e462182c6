#include "analysis/response/frequency_dependent_window.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <stdexcept>
#include <string>

#include "common/number_text.h"

namespace quarvel::analysis {
namespace {

using std::numbers::pi;

// A right half's gain at u = distance / width: 1 up to `flat`, beyond it p0 + p1·c + p2·c² + p3·c³
// with c = cos θ, θ = scale·(u − flat). The cosine sums as polynomials in one cosine
// (cos 2θ = 2c² − 1, cos 3θ = 4c³ − 3c), so that one rotation per sample gives the gain.
struct Taper {
  double flat = 1.0;
  double scale = pi;
  std::array<double, 4> p{1.0, 0.0, 0.0, 0.0};

  bool Linear() const { return p[2] == 0.0 && p[3] == 0.0; }
  template <bool kLinear>
  double Gain(double c) const {
    if constexpr (kLinear) return p[0] + c * p[1];
    return p[0] + c * (p[1] + c * (p[2] + c * p[3]));
  }
};

Taper CosineSum(double a0, double a1, double a2, double a3) {
  return {.flat = 0.0, .scale = pi, .p = {a0 - a2, a1 - 3 * a3, 2 * a2, 4 * a3}};
}

Taper TaperOf(const HalfWindow& half) {
  switch (half.shape) {
    case WindowShape::Rectangular: return {};
    case WindowShape::Hann: return CosineSum(0.5, 0.5, 0, 0);
    case WindowShape::Hamming: return CosineSum(0.54, 0.46, 0, 0);
    case WindowShape::BlackmanHarris: return CosineSum(0.35875, 0.48829, 0.14128, 0.01168);
    case WindowShape::Tukey:
      if (half.tukeyRatio == 0.0) return {};
      return {.flat = 1.0 - half.tukeyRatio, .scale = pi / half.tukeyRatio, .p = {0.5, 0.5, 0.0, 0.0}};
  }
  return {};
}

// e^(−2πi·m/n) for m = hi·B + lo as coarse[hi]·fine[lo], B the largest divisor of n up to √n:
// two tables of a few kB in place of one of n, and each product within 2 ulp of the exact value.
class Twiddles {
 public:
  explicit Twiddles(std::size_t n) : n_(n), b_(Divisor(n)) {
    for (std::size_t m = 0; m < n; m += b_) Push(m, coarseRe_, coarseIm_);
    for (std::size_t m = 0; m < b_; ++m) Push(m, fineRe_, fineIm_);
  }

  // k·t mod n, stepped by k, as its two digits.
  struct Index {
    std::size_t hi, lo;
  };
  Index At(std::size_t m) const { return {(m % n_) / b_, m % b_}; }
  // Without branches: the carries come as they please and would be mispredicted half the time.
  void Step(Index& index, const Index& by) const {
    index.lo += by.lo;
    const std::size_t carry = index.lo >= b_ ? 1 : 0;
    index.lo -= carry * b_;
    index.hi += by.hi + carry;
    index.hi -= index.hi >= coarseRe_.size() ? coarseRe_.size() : 0;
  }
  // Adds weighted × the twiddle at index to re and im.
  void Add(const Index& index, double weighted, double& re, double& im) const {
    const double ar = coarseRe_[index.hi], ai = coarseIm_[index.hi], br = fineRe_[index.lo], bi = fineIm_[index.lo];
    re += weighted * (ar * br - ai * bi);
    im += weighted * (ar * bi + ai * br);
  }

 private:
  static std::size_t Divisor(std::size_t n) {
    std::size_t best = 1;
    for (std::size_t d = 1; d * d <= n; ++d) {
      if (n % d == 0) best = d;
    }
    return best;
  }
  void Push(std::size_t m, std::vector<double>& re, std::vector<double>& im) const {
    const double angle = -2.0 * pi * static_cast<double>(m) / static_cast<double>(n_);
    re.push_back(std::cos(angle));
    im.push_back(std::sin(angle));
  }

  std::size_t n_, b_;
  std::vector<double> coarseRe_, coarseIm_, fineRe_, fineIm_;
};

// The right half of `cycles` periods at bin k, in samples.
double Narrowed(double cycles, std::size_t n, std::size_t k) {
  return cycles * static_cast<double>(n) / static_cast<double>(k);
}

// Σ x[t]·gain(t)·e^(−2πi·k·t/n) over the right half t = ref … ref + width at bin k, begin the
// first sample at or past the reference, `index` the twiddle's of k·begin and `step` of k: the
// flat part with the gain 1, the taper's cosine through a rotation stepped once a sample, where
// a cosine per sample would cost more than all the rest. The rotation gathers an error with its
// steps: a bin lies within about 10·L·ε·Σ|x[t]| of the direct sum for a half of L samples
// (ε the double epsilon), far below what a level or a phase shows.
Complex RightHalf(std::span<const double> x, const Twiddles& twiddles, Twiddles::Index index,
                  const Twiddles::Index& step, std::size_t begin, double reference, double width, const Taper& taper) {
  auto end = std::min(x.size(), static_cast<std::size_t>(std::floor(reference + width)) + 1);
  const auto u = [&](std::size_t t) { return (static_cast<double>(t) - reference) / width; };
  // The edge sample only where it lies inside by the gain's own measure.
  if (end > begin && u(end - 1) > 1.0) --end;
  if (end <= begin) return 0.0;
  // The first sample past the flat part, by the gain's own comparison.
  auto tapered = std::clamp(static_cast<std::size_t>(std::floor(reference + taper.flat * width)) + 1, begin, end);
  while (tapered > begin && !(u(tapered - 1) <= taper.flat)) --tapered;
  while (tapered < end && u(tapered) <= taper.flat) ++tapered;

  // Two pairs of sums, even and odd samples, so that the additions need not wait for each other;
  // in plain doubles, as std::complex values cost more here in their packing than in their sums.
  double evenRe = 0.0, evenIm = 0.0, oddRe = 0.0, oddIm = 0.0;
  const auto add = [&](double& re, double& im, double weighted) {
    twiddles.Add(index, weighted, re, im);
    twiddles.Step(index, step);
  };
  std::size_t t = begin;
  for (; t + 2 <= tapered; t += 2) {
    add(evenRe, evenIm, x[t]);
    add(oddRe, oddIm, x[t + 1]);
  }
  if (t < tapered) add(evenRe, evenIm, x[t++]);
  if (t < end) {
    const double angle = taper.scale * (u(t) - taper.flat), delta = taper.scale / width;
    double c = std::cos(angle), s = std::sin(angle);
    const double turnC = std::cos(delta), turnS = std::sin(delta);
    const auto turn = [&] {
      const double next = c * turnC - s * turnS;
      s = c * turnS + s * turnC;
      c = next;
    };
    const auto tapering = [&]<bool kLinear>() {
      for (; t + 2 <= end; t += 2) {
        add(evenRe, evenIm, x[t] * taper.Gain<kLinear>(c));
        turn();
        add(oddRe, oddIm, x[t + 1] * taper.Gain<kLinear>(c));
        turn();
      }
      if (t < end) add(evenRe, evenIm, x[t] * taper.Gain<kLinear>(c));
    };
    // Hann, Hamming and Tukey need no more than c itself.
    if (taper.Linear()) {
      tapering.operator()<true>();
    } else {
      tapering.operator()<false>();
    }
  }
  return {evenRe + oddRe, evenIm + oddIm};
}

}  // namespace

std::vector<Complex> FrequencyDependentTransform(std::span<const double> x, std::size_t n, double rate,
                                                 double reference, const ImpulseWindow& window, double cycles,
                                                 std::size_t begin, std::size_t end) {
  if (!(cycles > 0.0) || !std::isfinite(cycles)) {
    throw std::invalid_argument("frequency-dependent windowing needs more than 0 cycles, not " + quarvel::common::FormatNumber(cycles));
  }
  if (x.size() > n) throw std::invalid_argument(std::to_string(x.size()) + " samples do not fit a transform of " + std::to_string(n));
  // The widest window must fit the data; every narrower one then fits as well.
  std::vector<double> windowed = ImpulseWindowCurve(window, rate, reference, x.size(), begin, end);
  for (std::size_t t = 0; t < x.size(); ++t) windowed[t] *= x[t];
  RealTransform transform(n);
  // The bins whose window is the whole one come from one transform, the others from the
  // transform of the left half and a sum over their own right half.
  std::vector<Complex> bins = transform.Forward(windowed);
  const double width = window.right.widthMs * rate / 1000.0;
  const auto narrowed = [&](std::size_t k) { return Narrowed(cycles, n, k) < width; };
  std::size_t first = 1;
  while (first < bins.size() && !narrowed(first)) ++first;
  if (first == bins.size()) return bins;

  for (std::size_t t = 0; t < x.size(); ++t) {
    if (static_cast<double>(t) >= reference) windowed[t] = 0.0;
  }
  const std::vector<Complex> left = transform.Forward(windowed);
  const Twiddles twiddles(n);
  const Taper taper = TaperOf(window.right);
  // k·t mod n keeps every angle exact; stepped from bin to bin, as a division costs more.
  const auto rightBegin = static_cast<std::size_t>(std::ceil(reference));
  Twiddles::Index at = twiddles.At(first * rightBegin);
  Twiddles::Index step = twiddles.At(first);
  const Twiddles::Index byBegin = twiddles.At(rightBegin), byOne = twiddles.At(1);
  // Narrowed in every bin from the first narrowed one on.
  for (std::size_t k = first; k < bins.size(); ++k) {
    bins[k] = left[k] + RightHalf(x, twiddles, at, step, rightBegin, reference, Narrowed(cycles, n, k), taper);
    twiddles.Step(at, byBegin);
    twiddles.Step(step, byOne);
  }
  return bins;
}

}  // namespace quarvel::analysis
