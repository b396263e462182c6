#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace quarvel::files {

// What a float WAV carries beside the samples.
struct TFloatWavInfo {
  std::uint32_t sampleRate = 0;
  std::uint32_t timeOrigin = 0;  // 0-based sample of the cue point; must lie inside the samples
  std::string software;          // LIST/INFO "ISFT"
  std::string comment;           // LIST/INFO "ICMT"
};

// A mono WAV of 32-bit IEEE floats (format 3, an 18-byte "fmt " and a "fact" chunk), each
// sample the response's value rounded to float, unscaled; then a "cue " chunk with one cue
// point at `timeOrigin` and a LIST/INFO chunk. The sizes must fit in 32 bits.
std::vector<std::uint8_t> FloatWavBytes(std::span<const double> response, const TFloatWavInfo& info);

// Writes FloatWavBytes whole or not at all. Returns an empty text, or the error to show.
std::string ExportFloatWav(const std::filesystem::path& path, std::span<const double> response,
                           const TFloatWavInfo& info);

}  // namespace quarvel::files
