#include "measure/playback_content.h"

#include <chrono>
#include <random>

#include "dsp/mls.h"
#include "measure/process_values.h"

namespace quarvel::measure {

void FillMlsBlock(std::int16_t order, std::int32_t amplitude, std::span<std::int16_t> out) {
  const auto n = static_cast<std::size_t>(BlockSizeOf(order));
  const auto period = static_cast<std::uint8_t>(order);
  dsp::GenerateMls(period, amplitude, out.first(n - 1));
  out[n - 1] = 0;
  dsp::GenerateMls(period, amplitude, out.subspan(n, n - 1));
  out[2 * n - 1] = 0;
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
