#pragma once

#include <cstdint>

#include "platform/wave_audio.h"

namespace quarvel::platform::capture {

// 16-bit PCM with at least one channel and block align and byte rate that agree with it.
bool IsPcm16(const WaveFormat& format);

// How often a written buffer plays: its loop count with both loop flags, else once.
std::uint32_t PlaysOf(const WaveHeader& header);

// Whole frames in the buffer of `header` for `format`; 0 for none.
std::uint32_t FramesOf(const WaveHeader& header, const WaveFormat& format);

}  // namespace quarvel::platform::capture
