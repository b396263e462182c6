/*
 * Turns window widths in milliseconds into one gain per sample and multiplies data by them. The
 * curve is built in a fixed order: both halves are checked first, then converted to samples, then
 * held against the range begin … end − 1, and only then evaluated sample by sample. Applying a
 * window goes through the same curve, so it fails with the same exceptions and before any sample
 * has been changed. Shape names are parsed and printed by two lists that must stay in step.
 */
#include "analysis/response/impulse_window.h"

#include <cmath>
#include <numbers>
#include <stdexcept>

#include "common/number_text.h"

namespace quarvel::analysis {
namespace {

using std::numbers::pi;

std::string Number(double value) { return quarvel::common::FormatNumber(value); }

}  // namespace

std::optional<WindowShape> ParseWindowShape(std::string_view name) {
  if (name == "rect") return WindowShape::Rectangular;
  if (name == "hann") return WindowShape::Hann;
  if (name == "hamming") return WindowShape::Hamming;
  if (name == "blackman-harris") return WindowShape::BlackmanHarris;
  if (name == "tukey") return WindowShape::Tukey;
  return std::nullopt;
}

std::string WindowShapeName(WindowShape shape) {
  switch (shape) {
    case WindowShape::Rectangular: return "rect";
    case WindowShape::Hann: return "hann";
    case WindowShape::Hamming: return "hamming";
    case WindowShape::BlackmanHarris: return "blackman-harris";
    case WindowShape::Tukey: return "tukey";
  }
  return "";
}

void CheckHalfWindow(const HalfWindow& half, std::string_view which) {
  // Written as a negated comparison because NaN fails every comparison and so is refused here too;
  // infinity needs the second test.
  if (!(half.widthMs > 0.0) || !std::isfinite(half.widthMs)) {
    throw std::invalid_argument("the " + std::string(which) + " half of the impulse window must be wider than 0 ms, not " +
                                Number(half.widthMs) + " ms");
  }
  if (half.shape == WindowShape::Tukey && !(half.tukeyRatio >= 0.0 && half.tukeyRatio <= 1.0)) {
    throw std::invalid_argument("the Tukey ratio of the " + std::string(which) + " half must lie in 0 ... 1, not " +
                                Number(half.tukeyRatio));
  }
}

void CheckImpulseWindow(const ImpulseWindow& window) {
  CheckHalfWindow(window.left, "left");
  CheckHalfWindow(window.right, "right");
}

double HalfWindowGain(const HalfWindow& half, double x) {
  // Inputs below 0 count as the reference side and get 1. The edge x = 1 itself still belongs to
  // the half, where Hamming leaves 0.54 − 0.46 = 0.08.
  if (x < 0.0 || x > 1.0) return x < 0.0 ? 1.0 : 0.0;
  switch (half.shape) {
    case WindowShape::Rectangular: return 1.0;
    case WindowShape::Hann: return 0.5 + 0.5 * std::cos(pi * x);
    case WindowShape::Hamming: return 0.54 + 0.46 * std::cos(pi * x);
    case WindowShape::BlackmanHarris:
      return 0.35875 + 0.48829 * std::cos(pi * x) + 0.14128 * std::cos(2 * pi * x) + 0.01168 * std::cos(3 * pi * x);
    case WindowShape::Tukey: {
      const double flat = 1.0 - half.tukeyRatio;
      // With a ratio of 0, flat is 1 and every x that gets here returns now, so the division by
      // the ratio below never sees 0. With 0.5, x = 0.75 lies halfway down the taper and gives
      // 0.5.
      if (x <= flat) return 1.0;
      return 0.5 + 0.5 * std::cos(pi * (x - flat) / half.tukeyRatio);
    }
  }
  return 0.0;
}

std::vector<double> ImpulseWindowCurve(const ImpulseWindow& window, double rate, double reference, std::size_t n,
                                       std::size_t begin, std::size_t end) {
  CheckImpulseWindow(window);
  const double left = window.left.widthMs * rate / 1000.0;
  const double right = window.right.widthMs * rate / 1000.0;
  // A hair of slack, so that a width given in ms that lands on the last sample still fits.
  constexpr double kSlack = 1e-9;
  // The empty range is tested first, since end − 1 would wrap around for end = 0. At 48000 Hz a
  // right half of 5 ms is 240 samples, so a reference of 100 needs end to be at least 341.
  if (end <= begin || reference - left < static_cast<double>(begin) - kSlack ||
      reference + right > static_cast<double>(end - 1) + kSlack) {
    // Times to 0.1 µs: a sample's time at 44.1 kHz has no end of digits.
    const auto ms = [&](double t) { return Number(std::round(1e7 * t / rate) / 1e4); };
    throw std::invalid_argument("the impulse window of " + Number(window.left.widthMs) + " ms + " +
                                Number(window.right.widthMs) + " ms around " + ms(reference) +
                                " ms is wider than the data, " + ms(static_cast<double>(begin)) + " ... " +
                                ms(static_cast<double>(end == 0 ? 0 : end - 1)) + " ms");
  }
  std::vector<double> gain(n, 0.0);
  for (std::size_t t = 0; t < n; ++t) {
    const double offset = static_cast<double>(t) - reference;
    // The reference sample itself goes to the right half; all shapes give 1 there, so the halves
    // join without a step. The negated offset keeps the distance positive on the left.
    gain[t] = offset < 0 ? HalfWindowGain(window.left, -offset / left) : HalfWindowGain(window.right, offset / right);
  }
  return gain;
}

void ApplyImpulseWindow(const ImpulseWindow& window, double rate, double reference, std::span<double> x,
                        std::size_t begin, std::size_t end) {
  const std::vector<double> gain = ImpulseWindowCurve(window, rate, reference, x.size(), begin, end);
  for (std::size_t t = 0; t < x.size(); ++t) x[t] *= gain[t];
}

}  // namespace quarvel::analysis
