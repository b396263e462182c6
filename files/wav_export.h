#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace quarvel::files {

constexpr std::size_t kWavHeaderSize = 44;

// The canonical 44-byte RIFF header: "RIFF", block align · sample count + 36 + extra,
// "WAVE", "fmt ", 16, PCM, channels, rate, rate · block align, block align (channels · bits / 8),
// bits, "data", sample count · block align; every field little-endian. The sizes must fit
// in 32 bits; `extra` only enters the RIFF size.
std::array<std::uint8_t, kWavHeaderSize> WriteWavHeader(std::uint32_t sampleRate, std::uint32_t sampleCount,
                                                        std::uint16_t channels, std::uint16_t bitsPerSample,
                                                        std::uint16_t extra);

// The export's samples: Round(x[i] · 32766 / peak), halves to even, the factor computed once;
// the sample of magnitude `peak` becomes ±32766. Results beyond 16 bits are clipped; a NaN
// sample, and every sample when `peak` is not a positive finite number (an all-zero
// response), become 0.
std::vector<std::int16_t> WavSamples(std::span<const double> response, double peak);

// The whole 16-bit mono WAV export of `response` at `sampleRate`: header and WavSamples.
std::vector<std::uint8_t> WavFileBytes(std::uint32_t sampleRate, std::span<const double> response, double peak);

// Writes the 16-bit mono WAV export of `response` at `sampleRate`. Returns an empty text,
// or the error; on error an existing file is left as it was.
std::string ExportWav(const std::filesystem::path& path, std::uint32_t sampleRate, std::span<const double> response,
                      double peak);

}  // namespace quarvel::files
