#include "measure/playback_content.h"

#include <algorithm>
#include <chrono>
#include <random>

#include "dsp/mls.h"
#include "measure/process_values.h"

namespace quarvel::measure {

void FillMlsBlock(std::int16_t order, std::int32_t amplitude, std::span<std::int16_t> out) {
  const auto n = static_cast<std::size_t>(BlockSizeOf(order));
  const std::size_t length = n - 1;
  // The sequence runs on without a break over the whole block, in phase with its second
  // half: whatever the devices' lag, the analysed period is then a clean circular shift.
  // Two copies with a zero after each would feed lag − 1 misplaced samples into it.
  dsp::GenerateMls(static_cast<std::uint8_t>(order), amplitude, out.subspan(n, length));
  out[2 * n - 1] = out[n];
  out[0] = out[n + length - 1];
  std::copy_n(out.begin() + static_cast<std::ptrdiff_t>(n), length, out.begin() + 1);
}

void FillLevelNoise(std::int32_t amplitude, std::span<std::int16_t> out) {
  std::mt19937 generator(static_cast<std::mt19937::result_type>(
      std::chrono::system_clock::now().time_since_epoch().count()));
  std::uniform_real_distribution<double> uniform(0.0, 1.0);
  const auto high = static_cast<std::int16_t>(amplitude);
  const auto low = static_cast<std::int16_t>(-amplitude);
  for (std::int16_t& sample : out) sample = uniform(generator) > 0.5 ? high : low;
}

}  // namespace quarvel::measure
