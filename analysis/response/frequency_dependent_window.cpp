#include "analysis/response/frequency_dependent_window.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>
#include <string>

#include "common/number_text.h"

namespace quarvel::analysis {

std::vector<Complex> FrequencyDependentTransform(std::span<const double> x, std::size_t n, double rate,
                                                 double reference, const ImpulseWindow& window, double cycles,
                                                 std::size_t begin, std::size_t end) {
  if (!(cycles > 0.0) || !std::isfinite(cycles)) {
    throw std::invalid_argument("frequency-dependent windowing needs more than 0 cycles, not " + quarvel::common::FormatNumber(cycles));
  }
  if (x.size() > n) throw std::invalid_argument(std::to_string(x.size()) + " samples do not fit a transform of " + std::to_string(n));
  // The widest window must fit the data; every narrower one then fits as well.
  ImpulseWindowCurve(window, rate, reference, 0, begin, end);
  const double leftSamples = window.left.widthMs * rate / 1000.0;
  const auto first = static_cast<std::size_t>(std::max(0.0, std::ceil(reference - leftSamples)));
  std::vector<Complex> bins(n / 2 + 1);
  for (std::size_t k = 0; k < bins.size(); ++k) {
    const double frequency = static_cast<double>(k) * rate / static_cast<double>(n);
    HalfWindow right = window.right;
    if (k > 0) right.widthMs = std::min(right.widthMs, 1000.0 * cycles / frequency);
    const double rightSamples = right.widthMs * rate / 1000.0;
    const auto last = std::min(x.size(), static_cast<std::size_t>(std::floor(reference + rightSamples)) + 1);
    long double re = 0.0L;
    long double im = 0.0L;
    for (std::size_t t = first; t < last; ++t) {
      const double offset = static_cast<double>(t) - reference;
      const double gain =
          offset < 0 ? HalfWindowGain(window.left, -offset / leftSamples) : HalfWindowGain(right, offset / rightSamples);
      if (gain == 0.0) continue;
      // k·t mod n keeps the angle exact for every bin and sample.
      const double angle = -2.0 * std::numbers::pi * static_cast<double>((k * t) % n) / static_cast<double>(n);
      re += x[t] * gain * std::cos(angle);
      im += x[t] * gain * std::sin(angle);
    }
    bins[k] = {static_cast<double>(re), static_cast<double>(im)};
  }
  return bins;
}

}  // namespace quarvel::analysis
