/*
 * Stores frequency responses as little-endian doubles in two forms and reads them back with
 * checks. The linear form has a two-record header followed by magnitude and phase pairs; the
 * smooth form has a one-record header followed by frequency, magnitude and phase. The parsers work
 * on bytes in memory and refuse the whole file at the first unusable value, and the Read functions
 * add the size-limited loading. DetectResponseForm tells the forms apart from size and header
 * alone, so a file it names can still be refused by the parser.
 */
#include "files/response_file.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <numbers>

#include "files/little_endian.h"
#include "files/whole_file_read.h"
#include "files/whole_file_write.h"

namespace quarvel::files {

namespace {

template <typename T>
FileRead<T> Refused(std::string text) {
  return FileRead<T>{std::nullopt, std::move(text)};
}

// Zero bytes also count as whole records, so callers need their own test for an empty or short
// file.
bool WholeRecords(std::size_t size, std::size_t record) { return size % record == 0; }

// Ample for every form written: the largest linear file (N = 32768) is 262 176 bytes.
constexpr std::size_t kMaxResponseFileBytes = std::size_t{1} << 20;

// Far above what a 16-bit measurement gives (N samples of at most 1e12 each), far below
// what overflows a sum of bins or a level in dB.
constexpr double kMaxMagnitude = 1e20;
// A phase within ±2π, taken from a measured one and wrapped once, lies within ±π again.
constexpr double kMaxPhase = 2 * std::numbers::pi;
// Hz; above every rate and frequency a measurement has, below what overflows a bin number.
constexpr double kMaxFrequency = 1e6;

// Each test fails for NaN.
bool UsableMagnitude(double m) { return m >= 0.0 && m <= kMaxMagnitude; }
bool UsablePhase(double p) { return std::abs(p) <= kMaxPhase; }
bool UsableRate(double hz) { return hz > 0.0 && hz <= kMaxFrequency; }
// Unlike a rate, a frequency may be 0, as a point can lie at DC.
bool UsableFrequency(double hz) { return hz >= 0.0 && hz <= kMaxFrequency; }

std::string NoResponseHas(const std::string& kind, const std::string& name, const std::string& where) {
  return "The " + kind + " \"" + name + "\" holds " + where + " that no response has.";
}

// Loads the bytes and hands them to parse with the path as the name for its messages; a loading
// error is passed on and parse is not called.
template <typename T>
FileRead<T> ReadAndParse(const std::filesystem::path& path,
                         FileRead<T> (*parse)(std::span<const std::uint8_t>, const std::string&)) {
  auto read = ReadResponseBytes(path);
  if (!read.file) return Refused<T>(std::move(read.error));
  return parse(*read.file, path.string());
}

// The range test must come first, because converting a negative, huge or NaN double to unsigned is
// undefined. The final comparison rejects fractions: 1024.5 truncates to 1024, which has a single
// bit, but does not equal the original.
bool GivesFftSize(double n) {
  return n >= 2 && n <= dsp::kMaxFftSize && std::has_single_bit(static_cast<unsigned>(n)) &&
         static_cast<double>(static_cast<unsigned>(n)) == n;
}

}  // namespace

std::string WriteLinearResponse(const std::filesystem::path& path, const TLinearHeader& header,
                                std::span<const dsp::TMagPhaseBin> bins) {
  const auto half = static_cast<std::size_t>(header.fftSize / 2);
  std::vector<std::uint8_t> bytes;
  bytes.reserve((half + 2) * kLinearRecordBytes);
  // The header's four doubles are the first bin, a zero, the FFT size and the sample rate, at
  // offsets 0, 8, 16 and 24; ParseLinearResponse relies on these places.
  AppendDouble(bytes, static_cast<double>(header.firstBin));
  AppendDouble(bytes, 0.0);
  AppendDouble(bytes, static_cast<double>(header.fftSize));
  AppendDouble(bytes, header.sampleRate);
  // Only the first N/2 bins are stored, so the caller's span must hold at least that many.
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
  // The rate sits between two zeros. The second zero, at offset 16, is where a linear file keeps
  // its FFT size, and DetectResponseForm uses that difference.
  AppendDouble(bytes, 0.0);
  AppendDouble(bytes, sampleRate);
  AppendDouble(bytes, 0.0);
  // The span must hold at least kSmoothFilePoints points; further ones are not written.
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
  // Two full records are needed before the header can be read, and the record count below
  // subtracts 2 without wrapping.
  if (bytes.size() < 2 * kLinearRecordBytes) {
    return Refused<Read>("The response file \"" + name + "\" is too short to hold its header.");
  }
  Read read;
  read.firstBin = DoubleAt(bytes.data());
  read.fftSize = DoubleAt(bytes.data() + kLinearRecordBytes);
  read.sampleRate = DoubleAt(bytes.data() + kLinearRecordBytes + 8);
  if (!GivesFftSize(read.fftSize)) {
    return Refused<Read>("The response file \"" + name + "\" gives an FFT size that no measurement has.");
  }
  const std::string kind = "response file";
  if (!UsableRate(read.sampleRate)) return Refused<Read>(NoResponseHas(kind, name, "a sample rate"));
  // The first bin lies among the file's own N/2 bins, so that it stays one on any other grid.
  const auto half = static_cast<std::size_t>(read.fftSize) / 2;
  // The half-bin margins admit values that round to a bin from 0 to N/2 − 1: for N = 1024 that is
  // above −0.5 and below 511.5. A NaN fails both comparisons.
  if (!(read.firstBin > -0.5 && read.firstBin < static_cast<double>(half) - 0.5)) {
    return Refused<Read>(NoResponseHas(kind, name, "a first bin"));
  }
  // Records past the file's N/2 bins belong to no bin and are left unread.
  const std::size_t count = std::min(bytes.size() / kLinearRecordBytes - 2, half);
  // A file may hold fewer bins than its FFT size implies: five records with N = 1024 give three
  // bins, not 512.
  read.bins.resize(count);
  for (std::size_t k = 0; k < count; ++k) {
    const std::uint8_t* at = bytes.data() + (k + 2) * kLinearRecordBytes;
    read.bins[k] = dsp::TMagPhaseBin{DoubleAt(at), DoubleAt(at + 8)};
    if (!UsableMagnitude(read.bins[k].magnitude) || !UsablePhase(read.bins[k].phase)) {
      return Refused<Read>(NoResponseHas(kind, name, "a value at bin " + std::to_string(k)));
    }
  }
  return FileRead<Read>{std::move(read), {}};
}

FileRead<TSmoothResponseFile> ParseSmoothResponse(std::span<const std::uint8_t> bytes, const std::string& name) {
  using Read = TSmoothResponseFile;
  // The empty test matters because 0 is a multiple of 24; past it, the rate at offset 8 is inside
  // the data and the count below cannot wrap.
  if (!WholeRecords(bytes.size(), kSmoothRecordBytes) || bytes.empty()) {
    return Refused<Read>("The smooth response file \"" + name + "\" is not a whole number of 24-byte records (" +
                         std::to_string(bytes.size()) + " bytes).");
  }
  Read read;
  read.sampleRate = DoubleAt(bytes.data() + 8);
  const std::string kind = "smooth response file";
  if (!UsableRate(read.sampleRate)) return Refused<Read>(NoResponseHas(kind, name, "a sample rate"));
  // A file of only the header record is accepted and gives no points.
  const std::size_t count = bytes.size() / kSmoothRecordBytes - 1;
  read.points.resize(count);
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint8_t* at = bytes.data() + (i + 1) * kSmoothRecordBytes;
    const dsp::TFreqPoint point{DoubleAt(at), DoubleAt(at + 8), DoubleAt(at + 16)};
    if (!UsableFrequency(point.frequency) || !UsableMagnitude(point.magnitude) || !UsablePhase(point.phase)) {
      return Refused<Read>(NoResponseHas(kind, name, "a value at point " + std::to_string(i)));
    }
    read.points[i] = point;
  }
  return FileRead<Read>{std::move(read), {}};
}

// The linear form is tried first because a size that is a multiple of 48 fits both. The double at
// offset 16 then decides: a smooth file as written here has 0 there, which is no FFT size, so it
// falls through to the second test.
ResponseForm DetectResponseForm(std::span<const std::uint8_t> bytes) {
  if (WholeRecords(bytes.size(), kLinearRecordBytes) && bytes.size() >= 2 * kLinearRecordBytes &&
      GivesFftSize(DoubleAt(bytes.data() + kLinearRecordBytes))) {
    return ResponseForm::Linear;
  }
  if (WholeRecords(bytes.size(), kSmoothRecordBytes) && !bytes.empty()) return ResponseForm::Smooth;
  return ResponseForm::Neither;
}

FileRead<std::vector<std::uint8_t>> ReadResponseBytes(const std::filesystem::path& path) {
  return ReadWholeFile(path, kMaxResponseFileBytes);
}

FileRead<TLinearResponseFile> ReadLinearResponse(const std::filesystem::path& path) {
  return ReadAndParse(path, &ParseLinearResponse);
}

FileRead<TSmoothResponseFile> ReadSmoothResponse(const std::filesystem::path& path) {
  return ReadAndParse(path, &ParseSmoothResponse);
}

}  // namespace quarvel::files
