/*
 * Stores and loads sampled responses as a bare run of 64-bit floats, the sample rate first and the
 * samples after it. ReadTimeFile checks the file's size before it allocates, decodes the records
 * and passes them to TimeFileFromSamples, which judges the values and derives the order, MLS size,
 * nominal rate and peak. StoreTimeFileSamples then copies an accepted file into the caller's
 * response buffer. Failures travel back as message texts, and no state is kept between calls.
 */
#include "files/time_file.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

#include "common/rounding.h"
#include "files/little_endian.h"
#include "files/regular_file.h"
#include "files/whole_file_write.h"

namespace quarvel::files {

namespace {

constexpr std::size_t kRecordSize = 8;

// A rate the program could have written, with room for other programs' WAVs; a text file
// read as doubles starts with anything but such a whole number.
constexpr double kLowestRate = 1000.0;
constexpr double kHighestRate = 768000.0;
// Far above any 16-bit measurement, yet low enough that squares summed over a whole block
// stay finite in the transforms.
constexpr double kLargestSample = 1e12;

// NaN fails the comparisons and is refused with the rest; 44100.5 is in range but fails the
// whole-number test.
bool IsPlausibleRate(double rate) {
  return rate >= kLowestRate && rate <= kHighestRate && rate == std::floor(rate);
}

std::string Shown(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.6g", value);
  return text;
}

FileRead<TTimeFile> Refused(std::string text) { return {std::nullopt, std::move(text)}; }

// The error number is a parameter so that errno is read before the strings built here can change
// it.
std::string IoError(const char* what, const std::filesystem::path& path, int error) {
  return std::string(what) + " \"" + path.string() + "\": " + std::strerror(error);
}

}  // namespace

// The rate takes a record of its own, so 4096 samples make 4097 × 8 = 32776 bytes.
std::vector<std::uint8_t> TimeFileBytes(std::uint32_t sampleRate, std::span<const double> samples) {
  std::vector<std::uint8_t> bytes;
  bytes.reserve((samples.size() + 1) * kRecordSize);
  AppendDouble(bytes, static_cast<double>(sampleRate));
  for (double x : samples) AppendDouble(bytes, x);
  return bytes;
}

std::string WriteTimeFile(const std::filesystem::path& path, std::uint32_t sampleRate,
                          std::span<const double> samples) {
  return WriteWholeFile(path, TimeFileBytes(sampleRate, samples));
}

FileRead<TTimeFile> ReadTimeFile(const std::filesystem::path& path) {
  const OpenedFile opened = OpenRegularFile(path);
  if (!opened.file) return Refused("Cannot open \"" + path.string() + "\": " + opened.reason);
  // Borrowed from `opened`, which has to stay alive until the read is done.
  std::FILE* file = opened.file.get();
  const auto size = static_cast<std::size_t>(opened.size);
  const std::string name = "\"" + path.string() + "\"";
  if (size == 0) return Refused("The time file " + name + " is empty.");
  if (size % kRecordSize != 0) {
    return Refused("The time file " + name + " is not a whole number of 8-byte values (" +
                   std::to_string(size) + " bytes).");
  }
  // One record is the rate. The size is at least 8 here, so the subtraction cannot wrap around.
  const std::size_t count = size / kRecordSize - 1;
  if (count == 0) return Refused("The time file " + name + " holds a sample rate but no samples.");
  if (count > kMaxTimeFileSamples) {
    return Refused("The time file " + name + " holds " + std::to_string(count) + " samples, more than the " +
                   std::to_string(kMaxTimeFileSamples) + " of the largest MLS size.");
  }
  // Allocated only after the count check, which bounds the buffer whatever size the file has.
  std::vector<std::uint8_t> bytes(size);
  // A short read without a stream error means the file ended before the size found on opening.
  if (std::fread(bytes.data(), 1, size, file) != size) {
    return Refused(std::ferror(file) ? IoError("Cannot read", path, errno)
                                     : "The time file " + name + " became shorter while it was read.");
  }
  std::vector<double> samples(count);
  for (std::size_t i = 0; i < count; ++i) samples[i] = DoubleAt(bytes.data() + (i + 1) * kRecordSize);
  return TimeFileFromSamples(DoubleAt(bytes.data()), std::move(samples), "The time file " + name);
}

// `samples` must not be empty, because the order is a logarithm of their count; ReadTimeFile has
// refused that case by then. `what` opens the error messages.
FileRead<TTimeFile> TimeFileFromSamples(double rateRecord, std::vector<double> samples, const std::string& what) {
  TTimeFile read;
  read.order = static_cast<std::int16_t>(TimeFileOrder(samples.size()));
  // The block has 2^mlsItem samples. 6000 samples round to order 13 and fit its 8192, but 5000
  // round to order 12 and are refused, being more than 4096.
  read.mlsItem = TimeFileMlsItem(read.order);
  // Refused rather than cut short: the samples past the block would be lost unseen.
  if (const std::size_t block = std::size_t{1} << read.mlsItem; samples.size() > block) {
    return Refused(what + " holds " + std::to_string(samples.size()) + " samples, more than the " +
                   std::to_string(block) + " of the MLS size its length rounds to.");
  }
  if (!IsPlausibleRate(rateRecord)) {
    return Refused(what + " does not start with a sample rate (1000 to 768000 Hz) but with " + Shown(rateRecord) +
                   "; it is no time file.");
  }
  // The exact rate is kept beside the nominal one: a 96000 Hz file has rateRecord 96000 but
  // sampleRate 44100.
  read.rateRecord = rateRecord;
  read.sampleRate = TimeFileSampleRate(read.rateRecord);
  for (std::size_t i = 0; i < samples.size(); ++i) {
    const double v = samples[i];
    // Every later computation and drawing assumes finite samples.
    if (!std::isfinite(v)) {
      return Refused(what + " holds a value that is not a finite number at sample " + std::to_string(i + 1) + ".");
    }
    if (std::abs(v) > kLargestSample) {
      return Refused(what + " holds " + Shown(v) + " at sample " + std::to_string(i + 1) +
                     ", beyond any measured value.");
    }
    // The strict comparison keeps the first of equal peaks, and positions count from 1: from a
    // peak of 0, the samples 1, -3, 3 give peak 3 at position 2.
    if (std::abs(v) > read.peak) {
      read.peak = std::abs(v);
      read.peakPosition = static_cast<std::int32_t>(i + 1);
    }
  }
  read.samples = std::move(samples);
  return {std::move(read), {}};
}

// The conversion is exact for a file accepted by TimeFileFromSamples, whose rate is a whole number
// from 1000 to 768000.
std::uint32_t TimeFileRate(const TTimeFile& file) { return static_cast<std::uint32_t>(file.rateRecord); }

std::uint16_t TimeFileSampleRate(double rateRecord) {
  // Out of any rate's range (NaN included) is "any other value"; this also keeps the
  // rounding in range.
  if (!(std::abs(rateRecord) < 1e9)) return 44100;
  // Rounding lets a rate such as 47999.6 match 48000. The default covers 44100 itself as well as
  // unlisted rates.
  switch (common::RoundHalfEven(rateRecord)) {
    case 8000:
      return 8000;
    case 11025:
      return 11025;
    case 22050:
      return 22050;
    case 32000:
      return 32000;
    case 48000:
      return 48000;
    default:
      return 44100;
  }
}

// Rounding happens on the logarithm, so the border between orders 12 and 13 lies at 4096 × √2,
// about 5792.6: 5792 samples give 12, 5793 give 13.
int TimeFileOrder(std::size_t sampleCount) {
  return static_cast<int>(common::RoundHalfEven(std::log(static_cast<long double>(sampleCount)) / std::log(2.0L)));
}

std::int16_t TimeFileMlsItem(int order) {
  // Orders below 13 share the 4096-sample block. Orders above 17 also map to 12, and the block
  // check in TimeFileFromSamples then refuses their samples as too many.
  return order >= 13 && order <= 17 ? static_cast<std::int16_t>(order) : std::int16_t{12};
}

std::string StoreTimeFileSamples(const TTimeFile& file, std::span<double> response, double& peak,
                                 std::int32_t& peakPosition) {
  // Checked before anything is written, so a refusal leaves the response, peak and position as
  // they were.
  if (file.samples.size() > response.size()) {
    return "The time file holds " + std::to_string(file.samples.size()) + " samples, more than the " +
           std::to_string(response.size()) + " of the current MLS size; it was not loaded.";
  }
  std::copy(file.samples.begin(), file.samples.end(), response.begin());
  // What the file does not cover must not show a previous response.
  std::fill(response.begin() + static_cast<std::ptrdiff_t>(file.samples.size()), response.end(), 0.0);
  peak = file.peak;
  // A file without a peak position leaves the caller's position unchanged, although the peak
  // itself is replaced.
  if (file.peakPosition > 0) peakPosition = file.peakPosition;
  return {};
}

}  // namespace quarvel::files
