/*
 * Turns frequency responses into byte records of little-endian doubles and back, in a linear and a
 * smooth form. Writing builds the complete byte vector in memory and hands it to WriteWholeFile in
 * one call, whose result text goes straight back to the caller. Reading passes through
 * ReadAndParse, which loads a bounded number of bytes and gives them to the parser of that form.
 * The parsers touch no file and check sizes before decoding, because DoubleAt checks no bounds.
 */
#include "files/response_file.h"

#include <bit>

#include "files/little_endian.h"
#include "files/whole_file_read.h"
#include "files/whole_file_write.h"

namespace quarvel::files {

namespace {

template <typename T>
FileRead<T> Refused(std::string text) {
  return FileRead<T>{std::nullopt, std::move(text)};
}

// Zero bytes count as whole records, since 0 % record is 0, so each parser needs a further check
// for empty input.
bool WholeRecords(std::size_t size, std::size_t record) { return size % record == 0; }

// Ample for every form written: the largest linear file (N = 32768) is 262 176 bytes.
constexpr std::size_t kMaxResponseFileBytes = std::size_t{1} << 20;

template <typename T>
FileRead<T> ReadAndParse(const std::filesystem::path& path,
                         FileRead<T> (*parse)(std::span<const std::uint8_t>, const std::string&)) {
  auto read = ReadWholeFile(path, kMaxResponseFileBytes);
  if (!read.bytes) return Refused<T>(std::move(read.error));
  return parse(*read.bytes, path.string());
}

}  // namespace

std::string WriteLinearResponse(const std::filesystem::path& path, const TLinearHeader& header,
                                std::span<const dsp::TMagPhaseBin> bins) {
  // Bin N/2 is not stored: N = 4096 gives 2048 bins, and with the two header records the file
  // takes (2048 + 2) × 16 = 32800 bytes.
  const auto half = static_cast<std::size_t>(header.fftSize / 2);
  std::vector<std::uint8_t> bytes;
  bytes.reserve((half + 2) * kLinearRecordBytes);
  AppendDouble(bytes, static_cast<double>(header.firstBin));
  AppendDouble(bytes, 0.0);
  AppendDouble(bytes, static_cast<double>(header.fftSize));
  AppendDouble(bytes, header.sampleRate);
  for (const auto& bin : bins.first(half)) {
    AppendDouble(bytes, bin.magnitude);
    AppendDouble(bytes, bin.phase);
  }
  return WriteWholeFile(path, bytes);
}

std::string WriteSmoothResponse(const std::filesystem::path& path, double sampleRate,
                                std::span<const dsp::TFreqPoint> points) {
  std::vector<std::uint8_t> bytes;
  bytes.reserve((kSmoothFilePoints + 1) * kSmoothRecordBytes);
  AppendDouble(bytes, 0.0);
  AppendDouble(bytes, sampleRate);
  AppendDouble(bytes, 0.0);
  for (const auto& point : points.first(kSmoothFilePoints)) {
    AppendDouble(bytes, point.frequency);
    AppendDouble(bytes, point.magnitude);
    AppendDouble(bytes, point.phase);
  }
  return WriteWholeFile(path, bytes);
}

FileRead<TLinearResponseFile> ParseLinearResponse(std::span<const std::uint8_t> bytes, const std::string& name) {
  using Read = TLinearResponseFile;
  if (!WholeRecords(bytes.size(), kLinearRecordBytes)) {
    return Refused<Read>("The response file \"" + name + "\" is not a whole number of 16-byte records (" +
                         std::to_string(bytes.size()) + " bytes).");
  }
  if (bytes.size() < 2 * kLinearRecordBytes) {
    return Refused<Read>("The response file \"" + name + "\" is too short to hold its header.");
  }
  Read read;
  read.firstBin = DoubleAt(bytes.data());
  read.fftSize = DoubleAt(bytes.data() + kLinearRecordBytes);
  read.sampleRate = DoubleAt(bytes.data() + kLinearRecordBytes + 8);
  // The order of the tests matters: the range test comes first and also fails for NaN, so the
  // casts to unsigned see only values they can represent. The last test catches fractions: 4096.5
  // casts to 4096, a power of two, but does not compare equal to 4096.5.
  const bool sizeUsable = read.fftSize >= 2 && read.fftSize <= dsp::kMaxFftSize &&
                          std::has_single_bit(static_cast<unsigned>(read.fftSize)) &&
                          static_cast<double>(static_cast<unsigned>(read.fftSize)) == read.fftSize;
  if (!sizeUsable) {
    return Refused<Read>("The response file \"" + name + "\" gives an FFT size that no measurement has.");
  }
  // The subtraction cannot wrap after the checks above: 32 bytes give 0 bins, 32800 bytes give
  // 2050 − 2 = 2048. The count follows from the file's length and is not compared with N/2 here.
  const std::size_t count = bytes.size() / kLinearRecordBytes - 2;
  read.bins.resize(count);
  for (std::size_t k = 0; k < count; ++k) {
    const std::uint8_t* at = bytes.data() + (k + 2) * kLinearRecordBytes;
    read.bins[k] = dsp::TMagPhaseBin{DoubleAt(at), DoubleAt(at + 8)};
  }
  return FileRead<Read>{std::move(read), {}};
}

FileRead<TSmoothResponseFile> ParseSmoothResponse(std::span<const std::uint8_t> bytes, const std::string& name) {
  using Read = TSmoothResponseFile;
  // Without the test for empty, 0 bytes would pass as whole records and the count below would wrap
  // from 0 − 1. A lone 24-byte record is accepted and gives no points.
  if (!WholeRecords(bytes.size(), kSmoothRecordBytes) || bytes.empty()) {
    return Refused<Read>("The smooth response file \"" + name + "\" is not a whole number of 24-byte records (" +
                         std::to_string(bytes.size()) + " bytes).");
  }
  Read read;
  read.sampleRate = DoubleAt(bytes.data() + 8);
  const std::size_t count = bytes.size() / kSmoothRecordBytes - 1;
  read.points.resize(count);
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint8_t* at = bytes.data() + (i + 1) * kSmoothRecordBytes;
    read.points[i] = dsp::TFreqPoint{DoubleAt(at), DoubleAt(at + 8), DoubleAt(at + 16)};
  }
  return FileRead<Read>{std::move(read), {}};
}

FileRead<TLinearResponseFile> ReadLinearResponse(const std::filesystem::path& path) {
  return ReadAndParse(path, &ParseLinearResponse);
}

FileRead<TSmoothResponseFile> ReadSmoothResponse(const std::filesystem::path& path) {
  return ReadAndParse(path, &ParseSmoothResponse);
}

}  // namespace quarvel::files
