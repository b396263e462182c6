#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/wave_audio.h"

namespace quarvel::platform::capture {

// A header over its own zeroed 16-bit samples.
struct Buffer {
  explicit Buffer(std::size_t samples) : samples(samples) {
    header.data = reinterpret_cast<std::uint8_t*>(this->samples.data());
    header.bufferLength = static_cast<std::uint32_t>(samples * 2);
  }
  std::vector<std::int16_t> samples;
  WaveHeader header;
};

}  // namespace quarvel::platform::capture
