#pragma once

#include <cstdint>
#include <span>

namespace quarvel::dsp {

// One point of a response with an explicit frequency; 24 bytes, in this order.
struct TFreqPoint {
  double frequency = 0.0;  // Hz
  double magnitude = 0.0;  // unscaled, as the FFT bins
  double phase = 0.0;      // radians
};

constexpr int kMultiResPoints = 295;  // 294 measured points and the 25000 Hz end marker

// The 32-points-per-octave response of input[0 … 32767]: nine transforms of 128 … 32768
// points, one octave of bins from each, at frequencies for `rate` (Hz). Writes output[0 … 294]
// only and leaves the FFT engine prepared for 32768 points. When its scratch memory cannot
// be had the user is told ("Memory allocation failed") and nothing is written. UI thread only.
void MultiResAnalysis(std::span<const double> input, std::span<TFreqPoint> output, std::uint32_t rate);

}  // namespace quarvel::dsp
