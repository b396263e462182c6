/*
 * Measures and reduces 16-bit captures, and finds the peak of a series of doubles. The sample
 * scans take a start index and a stride, so one loop serves mono and interleaved stereo. Nothing
 * is kept between calls and no index is checked, so the caller must pass ranges that fit and clear
 * `sum` before its first block.
 */
#include "measure/capture_blocks.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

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
  // Strictly above the level: 32752 passes, 32753 and -32753 count as clipped.
  return peak > kClipLevel;
}

TSegmentLevels SegmentLevels(std::span<const std::int16_t> samples, std::size_t first, std::size_t stride,
                             std::size_t count, std::size_t segments) {
  TSegmentLevels levels{std::numeric_limits<double>::infinity(), 0.0};
  // Rounds down: 10 samples in 3 segments give parts of 3 and leave the last sample out. With
  // fewer samples than segments the length is 0 and both levels become 0.
  const std::size_t length = count / segments;
  const std::int16_t* sample = samples.data() + first;
  for (std::size_t segment = 0; segment < segments; ++segment) {
    long double squares = 0.0L;
    for (std::size_t i = 0; i < length; ++i, sample += stride) squares += static_cast<long double>(*sample) * *sample;
    const double rms = length == 0 ? 0.0 : static_cast<double>(std::sqrt(squares / length));
    levels.lowest = std::min(levels.lowest, rms);
    levels.highest = std::max(levels.highest, rms);
  }
  return levels;
}

void CompactLeftChannel(std::span<std::int16_t> samples, std::size_t frames) {
  // Must run upwards: samples[2] is read at i = 1, before i = 2 overwrites it.
  for (std::size_t i = 0; i < frames; ++i) samples[i] = samples[2 * i];
}

TPeak FindPeak(std::span<const double> values) {
  TPeak peak;
  for (std::size_t i = 0; i < values.size(); ++i) {
    const double magnitude = std::fabs(values[i]);
    if (magnitude > peak.magnitude) {
      peak.magnitude = magnitude;
      peak.position = static_cast<std::int32_t>(i + 1);
    }
  }
  return peak;
}

}  // namespace quarvel::measure
