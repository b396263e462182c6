#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace quarvel::cli {

// The most taps the simulated rig is given from a file (about 20 s at 48 kHz).
constexpr std::size_t kMaxFirTaps = std::size_t{1} << 20;

struct FirRead {
  std::vector<double> taps;  // h[0] first; empty on error
  std::string error;
};

// An impulse response for the simulated rig. A name ending in ".wav" (any case) is read as a
// mono WAV file (16-, 24- or 32-bit PCM, scaled so that full scale is 1, or 32- or 64-bit
// float as stored); anything else as text, one coefficient per line (lines as TextLines
// gives them), with blank lines and lines starting with '#' skipped.
FirRead ReadFirFile(const std::filesystem::path& path);

}  // namespace quarvel::cli
