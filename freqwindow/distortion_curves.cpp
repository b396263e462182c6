/*
 * Converts one curve's dB values to linear magnitudes, −40 dB becoming 0.01, and keeps the input
 * order; the result may be shorter than the input, or empty.
 */
#include "freqwindow/distortion_curves.h"

#include <cmath>

namespace quarvel::freqwindow {

std::vector<dsp::TFreqPoint> DistortionCurvePoints(std::span<const TDistortionPoint> points, TDistortionCurve curve) {
  std::vector<dsp::TFreqPoint> plotted;
  plotted.reserve(points.size());
  for (const TDistortionPoint& p : points) {
    if (const auto& db = p.Db[static_cast<std::size_t>(curve)]) {
      plotted.push_back({.frequency = p.Hz, .magnitude = std::pow(10.0, *db / 20.0), .phase = 0.0});
    }
  }
  return plotted;
}

}  // namespace quarvel::freqwindow
