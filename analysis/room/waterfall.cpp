/*
 * Checks the settings, builds one taper for the window, then for each slice zeroes the samples
 * before its start and transforms the rest at full window length. All slices therefore share one
 * set of bins and one fade at the end. Levels stay absolute until the last slice is done, because
 * the reference comes from the finished first slice; a single pass then makes them relative.
 */
#include "analysis/room/waterfall.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <stdexcept>
#include <string>

#include "analysis/spectrum/fftw_transform.h"

namespace quarvel::analysis {
namespace {

// Bins without energy read as far below anything a response holds, never as −∞.
constexpr double kSmallest = 1e-300;

void Check(const std::span<const double> response, double rate_hz, const WaterfallSettings& s) {
  // The start is compared first so that the unsigned subtraction after it cannot wrap.
  if (s.length < 2 || s.start > response.size() || s.length > response.size() - s.start) {
    throw std::invalid_argument("The window of " + std::to_string(s.length) + " samples from " +
                                std::to_string(s.start) + " lies outside the response of " +
                                std::to_string(response.size()) + ".");
  }
  if (s.slices < 1) throw std::invalid_argument("A waterfall needs at least one slice.");
  // Written as a negation so that NaN is refused too.
  if (!(s.step_s > 0)) throw std::invalid_argument("The step of " + std::to_string(s.step_s) + " s is not above zero.");
  if (!(s.right_taper_fraction >= 0 && s.right_taper_fraction <= 1)) {
    throw std::invalid_argument("The taper of " + std::to_string(s.right_taper_fraction) + " is outside 0 … 1.");
  }
  // With 40 slices of 0.2 ms at 48 kHz the last start is 0.0078 · 48000 = 374.4 samples, so the
  // window needs at least 375.
  const double last_start = s.step_s * static_cast<double>(s.slices - 1) * rate_hz;
  if (last_start >= static_cast<double>(s.length)) {
    throw std::invalid_argument(std::to_string(s.slices) + " slices of " + std::to_string(s.step_s * 1000) +
                                " ms start past the window's end.");
  }
}

std::vector<double> RightTaper(std::size_t length, double fraction) {
  std::vector<double> taper(length, 1.0);
  // For 8 samples and a fraction of 0.25 the width is 2, and the last two weights are 0.5 and 0; a
  // width of 0 leaves the window untapered.
  const auto width = static_cast<std::size_t>(std::round(fraction * static_cast<double>(length)));
  for (std::size_t i = 0; i < width; ++i) {
    // From 1 down to (almost) 0 over the last `width` samples.
    taper[length - width + i] = 0.5 * (1 + std::cos(std::numbers::pi * static_cast<double>(i + 1) / static_cast<double>(width)));
  }
  return taper;
}

}  // namespace

std::vector<WaterfallSlice> Waterfall(std::span<const double> response, double rate_hz,
                                      const WaterfallSettings& settings) {
  Check(response, rate_hz, settings);
  const std::vector<double> taper = RightTaper(settings.length, settings.right_taper_fraction);
  RealTransform transform(settings.length);
  std::vector<double> samples(settings.length);
  std::vector<Complex> bins(transform.Bins());
  std::vector<WaterfallSlice> slices;
  for (std::size_t i = 0; i < settings.slices; ++i) {
    const double start_s = settings.step_s * static_cast<double>(i);
    // Starts fall on whole samples, and the slice reports the rounded one: 0.2 ms at 48 kHz is 9.6
    // samples, so 10, reported as 0.2083 ms.
    const auto offset = static_cast<std::size_t>(std::round(start_s * rate_hz));
    // Clears what the previous slice left between its start and this one.
    std::fill(samples.begin(), samples.end(), 0.0);
    for (std::size_t n = offset; n < settings.length; ++n) samples[n] = response[settings.start + n] * taper[n];
    transform.Forward(samples, bins);
    WaterfallSlice slice{static_cast<double>(offset) / rate_hz, std::vector<double>(bins.size())};
    std::transform(bins.begin(), bins.end(), slice.level_db.begin(),
                   [](const Complex& b) { return 10 * std::log10(std::max(std::norm(b), kSmallest)); });
    slices.push_back(std::move(slice));
  }
  const double reference = *std::max_element(slices.front().level_db.begin(), slices.front().level_db.end());
  // Every bin of the first slice sits at the floor, so there is no level to refer to.
  if (reference <= 10 * std::log10(kSmallest)) throw std::invalid_argument("The window is silent.");
  for (WaterfallSlice& slice : slices) {
    for (double& level : slice.level_db) level -= reference;
  }
  return slices;
}

}  // namespace quarvel::analysis
