#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "dsp/fft.h"
#include "dsp/multires.h"
#include "files/file_read.h"
#include "files/whole_file_read.h"

namespace quarvel::files {

// The linear response file (QFR, and CAL for calibration): 16-byte records of two
// little-endian 64-bit floats. Record 0 is (first valid bin, 0), record 1 (N, rate), then
// bins 0 … N/2 − 1 as (magnitude, phase in radians); 16 × (N/2 + 2) bytes in all.
inline constexpr std::size_t kLinearRecordBytes = 16;
// The smooth response file (SMR, and CSM): 24-byte records of three floats. Record 0 is
// (0, rate, 0), then 300 points as (frequency in Hz, magnitude, phase); 7224 bytes in all.
inline constexpr std::size_t kSmoothRecordBytes = 24;
inline constexpr std::size_t kSmoothFilePoints = 300;

struct TLinearHeader {
  std::int32_t firstBin = 0;
  std::int32_t fftSize = 0;  // N
  double sampleRate = 0.0;
};

// Writes the header and bins 0 … N/2 − 1 of `bins`, which must hold at least N/2 bins.
// Returns an empty text, or the error to show; the file is written whole or not at all.
std::string WriteLinearResponse(const std::filesystem::path& path, const TLinearHeader& header,
                                std::span<const dsp::TMagPhaseBin> bins);

// Writes the rate and points 0 … 299 of `points`, which must hold at least 300 points.
// Returns an empty text, or the error to show; the file is written whole or not at all.
std::string WriteSmoothResponse(const std::filesystem::path& path, double sampleRate,
                                std::span<const dsp::TFreqPoint> points);

// A linear response file as stored: the header fields as floats, and every whole bin record
// after the header (a reader takes as many as its window needs and refuses a shorter file).
struct TLinearResponseFile {
  double firstBin = 0.0;
  double fftSize = 0.0;
  double sampleRate = 0.0;
  std::vector<dsp::TMagPhaseBin> bins;
};

struct TSmoothResponseFile {
  double sampleRate = 0.0;
  std::vector<dsp::TFreqPoint> points;  // every whole point record after record 0
};

// The contents of a linear file, at most its own N/2 bins; refused, with a text naming `name`,
// when the bytes are not a whole number of records, hold no header, give an N that is not a
// power of two from 2 to 32768 (any other N cannot be laid on an FFT grid), a rate outside
// 0 … 1 MHz, a first bin that does not round to one of its N/2 bins, or a bin whose magnitude
// is not within 0 … 1e20 or whose phase is not within ±2π (NaN and infinities included).
FileRead<TLinearResponseFile> ParseLinearResponse(std::span<const std::uint8_t> bytes, const std::string& name);
// The contents of a smooth file; refused when the bytes are not a whole number of records, or
// give a rate outside 0 … 1 MHz or a point whose frequency is not within 0 … 1 MHz, or whose
// magnitude or phase is not as a linear file's bins must be.
FileRead<TSmoothResponseFile> ParseSmoothResponse(std::span<const std::uint8_t> bytes, const std::string& name);

// The form bytes are in, told by their content: linear when they are whole 16-byte records
// whose record 1 gives an FFT size, smooth when they are whole 24-byte records (a smooth
// file's 7224 bytes are no whole number of 16-byte records, and the field a linear reader
// would take as its N is one a smooth file holds 0 in), neither otherwise.
enum class ResponseForm { Linear, Smooth, Neither };
ResponseForm DetectResponseForm(std::span<const std::uint8_t> bytes);

// The bytes of a response file of either form, refusing what ReadWholeFile refuses.
FileRead<std::vector<std::uint8_t>> ReadResponseBytes(const std::filesystem::path& path);
// Read and parse a file of either form, refusing what ReadWholeFile refuses.
FileRead<TLinearResponseFile> ReadLinearResponse(const std::filesystem::path& path);
FileRead<TSmoothResponseFile> ReadSmoothResponse(const std::filesystem::path& path);

}  // namespace quarvel::files
