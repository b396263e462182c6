#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace quarvel::measure {

// A recorded sample whose magnitude exceeds this marks its capture as clipped.
constexpr std::int32_t kClipLevel = 32752;

// The largest magnitude among `count` samples taken every `stride` from samples[first]
// (stride 1 for mono, 2 for one channel of stereo frames); the magnitude of -32768 is 32768.
// The samples read must lie within `samples`.
std::int32_t PeakMagnitude(std::span<const std::int16_t> samples, std::size_t first, std::size_t stride,
                           std::size_t count);

// Adds samples[first + i * stride] to sum[i] for every i of `sum`. Returns true when any of
// those samples exceeds kClipLevel in magnitude; every sample is added all the same.
bool AccumulateBlock(std::span<const std::int16_t> samples, std::size_t first, std::size_t stride,
                     std::span<double> sum);

// The lowest and the highest RMS among the `segments` (at least one) equal parts of `count`
// samples taken every `stride` from samples[first]; a rest shorter than a part is left out.
struct TSegmentLevels {
  double lowest = 0.0;
  double highest = 0.0;
};
TSegmentLevels SegmentLevels(std::span<const std::int16_t> samples, std::size_t first, std::size_t stride,
                             std::size_t count, std::size_t segments);

// Moves the left samples of the first `frames` stereo frames, in order, to the first
// `frames` positions of `samples` (in place: every source lies at or after its destination).
void CompactLeftChannel(std::span<std::int16_t> samples, std::size_t frames);

struct TPeak {
  double magnitude = 0.0;
  std::int32_t position = 0;  // 1-based; 0 when every value is 0
};

// The first largest magnitude: a later value replaces the current one only when strictly larger.
TPeak FindPeak(std::span<const double> values);

}  // namespace quarvel::measure
