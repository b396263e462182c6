#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace quarvel::files {

// What a float WAV carries beside the samples.
struct TFloatWavInfo {
  std::uint32_t sampleRate = 0;
  // 0-based sample of the cue point, inside the samples; none when the origin has no sample
  // of its own (it lies before the first), and then the file carries no "cue " chunk.
  std::optional<std::uint32_t> timeOrigin = 0;
  std::string software;          // LIST/INFO "ISFT"
  std::string comment;           // LIST/INFO "ICMT"
};

// The exponential sweep a response was measured by.
struct TFloatWavSweep {
  double seconds = 0.0;
  double fromHz = 0.0;
  double toHz = 0.0;
};

// What a float WAV of a measured impulse response states of the measurement.
struct TFloatWavMeasurement {
  std::uint32_t sampleRate = 0;
  // Where a path without delay lands, in samples from the first; below 0 when before it.
  std::int32_t originLag = 0;
  int mlsOrder = 0;
  std::int32_t averages = 1;
  std::string correction;  // "no time correction", or "time correction " and the mode's caption
  std::optional<TFloatWavSweep> sweep;  // the sweep, when one measured it, in place of the MLS order
};

// The cue at the time origin (none when it lies before the first sample) and the INFO texts
// naming the program, the MLS order or the sweep, the averages and the time correction.
TFloatWavInfo FloatWavInfo(const TFloatWavMeasurement& measurement);

// A mono WAV of 32-bit IEEE floats (format 3, an 18-byte "fmt " and a "fact" chunk), each
// sample the response's value rounded to float, unscaled; then, with a `timeOrigin`, a "cue "
// chunk with one cue point there, and a LIST/INFO chunk. The sizes must fit in 32 bits.
std::vector<std::uint8_t> FloatWavBytes(std::span<const double> response, const TFloatWavInfo& info);

// Writes FloatWavBytes whole or not at all. Returns an empty text, or the error to show.
std::string ExportFloatWav(const std::filesystem::path& path, std::span<const double> response,
                           const TFloatWavInfo& info);

}  // namespace quarvel::files
