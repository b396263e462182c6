/*
 * Checks wave formats and derives play and frame counts from buffer headers, without any state.
 */
#include "platform/capture/wave_checks.h"

#include <algorithm>

namespace quarvel::platform::capture {

bool IsPcm16(const WaveFormat& format) {
  // Stereo at 48000 Hz, for example, needs a block align of 4 and 192000 bytes per second.
  return format.formatTag == kWaveFormatPcm && format.bitsPerSample == 16 &&
         format.channels >= 1 && format.samplesPerSec > 0 &&
         format.blockAlign == format.channels * 2 &&
         format.avgBytesPerSec == format.samplesPerSec * format.blockAlign;
}

std::uint32_t PlaysOf(const WaveHeader& header) {
  constexpr std::uint32_t kLoop = kWaveHeaderBeginLoop | kWaveHeaderEndLoop;
  return (header.flags & kLoop) == kLoop ? std::max<std::uint32_t>(header.loops, 1) : 1;
}

std::uint32_t FramesOf(const WaveHeader& header, const WaveFormat& format) {
  // An incomplete last frame is dropped: 1003 bytes at 4 per frame give 250.
  return header.data != nullptr && format.blockAlign > 0 ? header.bufferLength / format.blockAlign : 0;
}

}  // namespace quarvel::platform::capture
