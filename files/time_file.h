#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "files/file_read.h"

namespace quarvel::files {

// The largest block a time file can hold: 2^17 samples, the largest MLS size.
constexpr std::size_t kMaxTimeFileSamples = std::size_t{1} << 17;

// A time file as read, with everything its load sets.
struct TTimeFile {
  double rateRecord = 0.0;        // record 0 as stored
  std::uint16_t sampleRate = 0;   // the SAMPLERATE item it selects: TimeFileSampleRate(rateRecord)
  std::int16_t order = 0;         // Round(log2 n); may lie below 12
  std::int16_t mlsItem = 12;      // the MLS SIZE item: TimeFileMlsItem(order); n ≤ 2^mlsItem
  std::vector<double> samples;    // x[0] … x[n − 1], 1 ≤ n ≤ 131072, all finite, |x| ≤ 1e12
  double peak = 0.0;              // the largest magnitude; 0 when every sample is 0
  std::int32_t peakPosition = 0;  // its 1-based position, the first on equal magnitudes; 0 with peak 0
};

// The sample rate and the samples as little-endian 64-bit floats, 8 bytes each.
std::vector<std::uint8_t> TimeFileBytes(std::uint32_t sampleRate, std::span<const double> samples);

// Writes TimeFileBytes.
// Returns an empty text, or the error; on error an existing file is left as it was.
std::string WriteTimeFile(const std::filesystem::path& path, std::uint32_t sampleRate,
                          std::span<const double> samples);

// Reads a whole time file. Refuses, with a text saying why and before anything is set, a file
// that cannot be read, is empty, is not a whole number of 8-byte records, holds no sample
// after the rate, holds more samples than the MLS size its length rounds to (so more than
// kMaxTimeFileSamples too), does not start with a whole rate of 1000 … 768000 Hz, or holds a
// sample that is not a finite number or whose magnitude is above 1e12.
FileRead<TTimeFile> ReadTimeFile(const std::filesystem::path& path);

// The time file of samples read from any file, with the order, the MLS item and the peak
// they give; refused, with a text starting with `what` (e.g. `The time file "x"`), when
// there are more samples than the MLS size their count rounds to, the rate is not a whole
// number of 1000 … 768000 Hz, or a sample is not finite or above 1e12 in magnitude.
// `samples` must not be empty.
FileRead<TTimeFile> TimeFileFromSamples(double rateRecord, std::vector<double> samples, const std::string& what);

// The sample rate the load switches to: record 0 rounded to an integer when it is one of
// 8000, 11025, 22050, 32000 and 48000; 44100 for any other value.
std::uint16_t TimeFileSampleRate(double rateRecord);

// The rate the response keeps, whether or not a SAMPLERATE item has it: record 0, which a read
// file holds as a whole number of Hz.
std::uint32_t TimeFileRate(const TTimeFile& file);

// The MLS order of n ≥ 1 samples: Round(log2 n), halves to even.
int TimeFileOrder(std::size_t sampleCount);

// The MLS SIZE item for an order: 13 … 17 as they are, any other order 12 ("4 k").
std::int16_t TimeFileMlsItem(int order);

// Stores the samples at the start of `response`, zeros the rest, and sets `peak` and, when a
// sample is above 0, `peakPosition` from the file. A file with more samples than `response`
// holds (the MLS size change was declined) is refused with a text and nothing changes.
std::string StoreTimeFileSamples(const TTimeFile& file, std::span<double> response, double& peak,
                                 std::int32_t& peakPosition);

}  // namespace quarvel::files
