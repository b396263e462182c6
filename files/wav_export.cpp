/*
 * Turns a response into a 16-bit mono PCM WAV in memory and then saves it. WavFileBytes joins the
 * header to the samples that WavSamples scales by the given peak, and ExportWav passes the result
 * to WriteWholeFile. The peak is the caller's to supply; it is not compared with the response
 * here.
 */
#include "files/wav_export.h"

#include <algorithm>
#include <cmath>

#include "common/rounding.h"
#include "files/little_endian.h"
#include "files/whole_file_write.h"

namespace quarvel::files {

namespace {

// The array of 5 holds four characters and the terminating zero, which is left out.
void AppendId(std::vector<std::uint8_t>& out, const char (&id)[5]) { out.insert(out.end(), id, id + 4); }

}  // namespace

std::array<std::uint8_t, kWavHeaderSize> WriteWavHeader(std::uint32_t sampleRate, std::uint32_t sampleCount,
                                                        std::uint16_t channels, std::uint16_t bitsPerSample,
                                                        std::uint16_t extra) {
  const auto blockAlign = static_cast<std::uint16_t>(channels * bitsPerSample / 8);
  std::vector<std::uint8_t> h;
  AppendId(h, "RIFF");
  // 36 is the header without its first 8 bytes, which the RIFF size does not count: 1000 samples
  // of 2 bytes give 2036. The 64-bit factor keeps the product from wrapping at 32 bits.
  AppendLittleEndian(h, std::uint64_t{blockAlign} * sampleCount + 36 + extra, 4);
  AppendId(h, "WAVE");
  AppendId(h, "fmt ");
  AppendLittleEndian(h, 16, 4);
  AppendLittleEndian(h, 1, 2);  // PCM
  AppendLittleEndian(h, channels, 2);
  AppendLittleEndian(h, sampleRate, 4);
  AppendLittleEndian(h, std::uint64_t{sampleRate} * blockAlign, 4);
  AppendLittleEndian(h, blockAlign, 2);
  AppendLittleEndian(h, bitsPerSample, 2);
  AppendId(h, "data");
  AppendLittleEndian(h, std::uint64_t{sampleCount} * blockAlign, 4);
  std::array<std::uint8_t, kWavHeaderSize> header{};
  // The fields above add up to exactly 44 bytes; a further one would write past the array.
  std::copy(h.begin(), h.end(), header.begin());
  return header;
}

std::vector<std::int16_t> WavSamples(std::span<const double> response, double peak) {
  std::vector<std::int16_t> out(response.size(), 0);
  if (!(peak > 0.0) || !std::isfinite(peak)) return out;
  const long double factor = 32766.0L / peak;
  for (std::size_t i = 0; i < response.size(); ++i) {
    if (std::isnan(response[i])) continue;
    // With peak 0.5 the factor is 65532, so 0.25 becomes 16383, and 0.6, above the given peak, is
    // clipped to 32767.
    const long double scaled = std::clamp(response[i] * factor, -32768.0L, 32767.0L);
    out[i] = static_cast<std::int16_t>(common::RoundHalfEven(scaled));
  }
  return out;
}

std::vector<std::uint8_t> WavFileBytes(std::uint32_t sampleRate, std::span<const double> response, double peak) {
  const auto count = static_cast<std::uint32_t>(response.size());
  const auto header = WriteWavHeader(sampleRate, count, 1, 16, 0);
  std::vector<std::uint8_t> bytes(header.begin(), header.end());
  bytes.reserve(kWavHeaderSize + 2 * response.size());
  for (std::int16_t s : WavSamples(response, peak)) {
    AppendLittleEndian(bytes, static_cast<std::uint16_t>(s), 2);
  }
  return bytes;
}

std::string ExportWav(const std::filesystem::path& path, std::uint32_t sampleRate, std::span<const double> response,
                      double peak) {
  return WriteWholeFile(path, WavFileBytes(sampleRate, response, peak));
}

}  // namespace quarvel::files
