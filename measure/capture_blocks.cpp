/*
 * Sample loops for captured audio: offset and stride pick a channel, blocks are summed as doubles
 * across captures, and a peak search yields a 1-based position.
 */
#include "measure/capture_blocks.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace quarvel::measure {

std::int32_t PeakMagnitude(std::span<const std::int16_t> samples, std::size_t first, std::size_t stride,
                           std::size_t count) {
  std::int32_t peak = 0;
  const std::int16_t* sample = samples.data() + first;
  for (std::size_t i = 0; i < count; ++i, sample += stride) peak = std::max(peak, std::abs(std::int32_t{*sample}));
  return peak;
}

bool AccumulateBlock(std::span<const std::int16_t> samples, std::size_t first, std::size_t stride,
                     std::span<double> sum) {
  std::int32_t peak = 0;
  const std::int16_t* sample = samples.data() + first;
  for (double& value : sum) {
    const std::int32_t s = *sample;
    peak = std::max(peak, std::abs(s));
    value += s;
    sample += stride;
  }
  // Exactly 32752 still passes. The block is already in the sum, so the caller must clear it on
  // true.
  return peak > kClipLevel;
}

void CompactLeftChannel(std::span<std::int16_t> samples, std::size_t frames) {
  // Ascending order is required: i = 1 reads samples[2] before i = 2 overwrites it.
  for (std::size_t i = 0; i < frames; ++i) samples[i] = samples[2 * i];
}

TPeak FindPeak(std::span<const double> values) {
  TPeak peak;
  for (std::size_t i = 0; i < values.size(); ++i) {
    const double magnitude = std::fabs(values[i]);
    // For {0, -3, 3} this keeps magnitude 3 at position 2; a NaN never compares greater.
    if (magnitude > peak.magnitude) {
      peak.magnitude = magnitude;
      peak.position = static_cast<std::int32_t>(i + 1);
    }
  }
  return peak;
}

}  // namespace quarvel::measure
