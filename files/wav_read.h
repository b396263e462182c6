#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "files/time_file.h"

namespace quarvel::files {

// The largest WAV the time-file loader takes; more samples than any MLS size are refused anyway.
constexpr std::size_t kMaxWavFileBytes = std::size_t{64} << 20;

struct TWavFile {
  std::uint32_t sampleRate = 0;
  std::vector<double> samples;  // 16-bit PCM as the integers stored, 32-bit float as stored
};

struct WavRead {
  std::optional<TWavFile> file;
  std::string error;  // when `file` is empty: the text to show, naming `name`
};

// A mono RIFF/WAVE of 16-bit PCM or 32-bit IEEE float ("fmt " plain or extensible), chunks
// other than "fmt " and "data" skipped. Refused: anything else, a chunk that runs past the
// end, a data chunk that is not a whole number of samples, none or more than
// `maxSamples` samples, a float sample that is not finite.
WavRead ParseWav(std::span<const std::uint8_t> bytes, const std::string& name, std::size_t maxSamples);

// What LOAD TIMEFILE reads: a RIFF/WAVE file (told by its first 12 bytes, whatever the name)
// through ParseWav and then as a time file of its rate and samples; anything else through
// ReadTimeFile. Refuses, with a text saying why, what either refuses and what is not a
// regular file or is larger than kMaxWavFileBytes.
TimeFileRead ReadWavOrTimeFile(const std::filesystem::path& path);

}  // namespace quarvel::files
