#include "freqwindow/smoothing.h"

#include <algorithm>
#include <cstddef>

#include "common/rounding.h"

namespace quarvel::freqwindow {
namespace {

using Ring = std::array<double, kMaxSmoothWidth>;

// The half width the ring can hold; widths the user interface never makes are clamped.
std::int32_t UsableHalfWidth(std::int32_t smoothWidth) {
  return std::clamp(SmoothHalfWidth(smoothWidth), std::int32_t{0}, kMaxSmoothPosition);
}

// Mean of `n` values of a ring of `size` from `first` on, summed in index order in doubles
// and divided once in extended precision.
double MeanInOrder(const Ring& ring, std::size_t size, std::size_t first, std::size_t n) {
  double sum = 0.0;
  for (std::size_t i = 0; i < n; ++i) sum += ring[(first + i) % size];
  return static_cast<double>(static_cast<long double>(sum) / static_cast<long double>(n));
}

// The ring pass over m[0 … count − 1] (count ≥ S): the growing left edge, then the centred
// means for t = 0 … iterations − 1. Returns the slot of the oldest value left in the ring.
template <class Entry>
std::size_t RingPass(std::span<Entry> m, std::size_t width, std::size_t half, std::size_t iterations, Ring& ring) {
  for (std::size_t i = 0; i < width; ++i) ring[i] = m[i].magnitude;
  for (std::size_t j = 1; j <= half; ++j) m[j - 1].magnitude = MeanInOrder(ring, width, 0, half + j);
  std::size_t slot = 0;
  for (std::size_t t = 0; t < iterations; ++t) {
    double sum = 0.0;
    for (std::size_t s = 0; s < width; ++s) sum += ring[s];
    m[half + t].magnitude = static_cast<double>(static_cast<long double>(sum) / static_cast<long double>(width));
    if (width + t < m.size()) {
      ring[slot] = m[width + t].magnitude;
      slot = (slot + 1) % width;
    }
  }
  return slot;
}

}  // namespace

std::int32_t SmoothHalfWidth(std::int32_t smoothWidth) {
  return static_cast<std::int32_t>(common::RoundHalfEven(smoothWidth * 0.5L - 0.5L));
}

std::int32_t SmoothWidthOfPosition(std::int32_t position) { return 2 * position + 1; }

void SmoothLinearRun(std::span<dsp::TMagPhaseBin> bins, std::int32_t smoothWidth) {
  const auto half = static_cast<std::size_t>(UsableHalfWidth(smoothWidth));
  const std::size_t width = 2 * half + 1;
  const std::size_t count = bins.size();
  if (half == 0 || count == 0) return;
  Ring ring{};
  if (count < width) {
    // Too short for one centred window: every output is the mean of the values within h.
    for (std::size_t i = 0; i < count; ++i) ring[i] = bins[i].magnitude;
    for (std::size_t k = 0; k < count; ++k) {
      const std::size_t first = k > half ? k - half : 0;
      const std::size_t last = std::min(count - 1, k + half);
      bins[k].magnitude = MeanInOrder(ring, count, first, last - first + 1);
    }
    return;
  }
  const std::size_t oldest = RingPass(bins, width, half, count - width + 1, ring);
  // Past U nothing is prepared: the last h bins use the windows that shrink from 2h to h + 1
  // values, the mirror of the left edge. The ring holds the last S unsmoothed magnitudes.
  for (std::size_t j = 1; j <= half; ++j) {
    bins[count - half + j - 1].magnitude = MeanInOrder(ring, width, oldest + j, width - j);
  }
}

void SmoothPointRun(std::span<dsp::TFreqPoint> points, std::int32_t smoothWidth) {
  const auto half = static_cast<std::size_t>(UsableHalfWidth(smoothWidth));
  const std::size_t width = 2 * half + 1;
  // A range of fewer than S points holds no whole window and stays unsmoothed.
  if (half == 0 || points.size() < width) return;
  Ring ring{};
  // The run stops after the iteration that copied the last point, t = n − 1 − S.
  RingPass(points, width, half, points.size() - width, ring);
}

TSmoothingEditor SmoothingEditor(std::int32_t smoothWidth) {
  return TSmoothingEditor{.PanelText = "SMOOTH FAKTOR:", .Value = SmoothHalfWidth(smoothWidth)};
}

std::string SmoothPanelText(std::int32_t smoothWidth) { return "Smooth: " + std::to_string(SmoothHalfWidth(smoothWidth)); }

std::string OctaveSmoothingName(const analysis::OctaveFraction& fraction) {
  return (fraction.variable ? std::string("var") : "1/" + std::to_string(fraction.n)) + " oct";
}

std::string OctavePanelText(const analysis::OctaveFraction& fraction) { return "Smooth: " + OctaveSmoothingName(fraction); }

std::string ApplySmoothingPosition(std::int32_t& smoothWidth, std::int32_t position) {
  smoothWidth = SmoothWidthOfPosition(std::clamp(position, std::int32_t{0}, kMaxSmoothPosition));
  return SmoothPanelText(smoothWidth);
}

}  // namespace quarvel::freqwindow
