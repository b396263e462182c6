#pragma once

#include <cstddef>
#include <filesystem>
#include <vector>

#include "files/file_read.h"

namespace quarvel::cli {

// The most taps the simulated rig is given from a file (about 20 s at 48 kHz).
constexpr std::size_t kMaxFirTaps = std::size_t{1} << 20;

// An impulse response for the simulated rig. A name ending in ".wav" (any case) is read as a
// mono WAV file (16-, 24- or 32-bit PCM, scaled so that full scale is 1, or 32- or 64-bit
// float as stored); anything else as text, one coefficient per line (lines as TextLines
// gives them), with blank lines and lines starting with '#' skipped. The taps come h[0] first.
files::FileRead<std::vector<double>> ReadFirFile(const std::filesystem::path& path);

}  // namespace quarvel::cli
