#pragma once

#include <cstdint>

namespace quarvel::measure {

// The process-wide measurement values that the time view, the frequency windows and the FFT
// engine read without a reference to the main window. UI thread only.

// 12 ... 17; 12 until set.
std::int16_t GetMlsOrder();
void SetMlsOrder(std::int16_t order);

// Hz, one of the SAMPLERATE items; 44100 until set.
std::uint16_t GetSampleRate();
void SetSampleRate(std::uint16_t rate);

// Hz, the rate of the impulse response in the time view: the SAMPLERATE item's, unless a sweep
// or a loaded file of another rate put its response there. Every conversion of the response's
// samples to ms or Hz uses it.
std::uint32_t GetResponseRate();
// 0 gives the response back to the SAMPLERATE item's rate, as a measurement or a void does.
void SetResponseRate(std::uint32_t rate);

// 4096, 8192 or 16384 from the FFT SIZE command, 32768 while a smooth analysis runs; 4096
// until set. Setting it does not prepare the FFT engine.
std::int32_t GetFftSize();
void SetFftSize(std::int32_t size);

// N = 2^order, the samples of one MLS period plus its trailing zero.
constexpr std::int32_t BlockSizeOf(std::int16_t order) { return std::int32_t{1} << order; }

}  // namespace quarvel::measure
