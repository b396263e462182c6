#include "cli/fir_file.h"

#include <algorithm>
#include <bit>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string_view>

#include "files/regular_file.h"

namespace quarvel::cli {

namespace {

constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kFormatFloat = 3;
constexpr std::uint16_t kFormatExtensible = 0xFFFE;

FirRead Refused(const std::filesystem::path& path, const std::string& why) {
  return FirRead{{}, "FIR file \"" + path.string() + "\": " + why};
}

std::uint64_t LittleEndian(const std::vector<std::uint8_t>& b, std::size_t at, int bytes) {
  std::uint64_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | b[at + static_cast<std::size_t>(i)];
  return v;
}

bool ReadAll(const std::filesystem::path& path, std::vector<std::uint8_t>& bytes, std::string& error) {
  const files::OpenedFile opened = files::OpenRegularFile(path);
  if (!opened.file) {
    error = opened.reason;
    return false;
  }
  // Text takes at least two bytes a tap and WAV at least two, plus a header.
  if (opened.size > 64 * kMaxFirTaps) {
    error = "too large for at most " + std::to_string(kMaxFirTaps) + " taps";
    return false;
  }
  bytes.resize(static_cast<std::size_t>(opened.size));
  if (std::fread(bytes.data(), 1, bytes.size(), opened.file.get()) != bytes.size()) {
    error = "cannot be read";
    return false;
  }
  return true;
}

double SampleAt(const std::vector<std::uint8_t>& b, std::size_t at, std::uint16_t format, std::uint16_t bits) {
  const std::uint64_t raw = LittleEndian(b, at, bits / 8);
  if (format == kFormatFloat) {
    return bits == 32 ? static_cast<double>(std::bit_cast<float>(static_cast<std::uint32_t>(raw)))
                      : std::bit_cast<double>(raw);
  }
  // Sign-extend the PCM word, then full scale is 1.
  const int shift = 64 - bits;
  const auto value = static_cast<std::int64_t>(raw << shift) >> shift;
  return std::ldexp(static_cast<double>(value), -(bits - 1));
}

FirRead ReadWav(const std::filesystem::path& path, const std::vector<std::uint8_t>& b) {
  if (b.size() < 12 || std::string_view(reinterpret_cast<const char*>(b.data()), 4) != "RIFF" ||
      std::string_view(reinterpret_cast<const char*>(b.data()) + 8, 4) != "WAVE") {
    return Refused(path, "not a RIFF WAVE file");
  }
  std::uint16_t format = 0, channels = 0, bits = 0;
  bool haveFormat = false;
  for (std::size_t at = 12; at + 8 <= b.size();) {
    const std::string_view id(reinterpret_cast<const char*>(b.data()) + at, 4);
    const std::uint64_t size = LittleEndian(b, at + 4, 4);
    const std::size_t body = at + 8;
    if (size > b.size() - body) return Refused(path, "its \"" + std::string(id) + "\" chunk runs past the end");
    if (id == "fmt ") {
      if (size < 16) return Refused(path, "its format chunk is too short");
      format = static_cast<std::uint16_t>(LittleEndian(b, body, 2));
      channels = static_cast<std::uint16_t>(LittleEndian(b, body + 2, 2));
      bits = static_cast<std::uint16_t>(LittleEndian(b, body + 14, 2));
      if (format == kFormatExtensible) {
        if (size < 26) return Refused(path, "its extensible format chunk is too short");
        format = static_cast<std::uint16_t>(LittleEndian(b, body + 24, 2));
      }
      haveFormat = true;
    } else if (id == "data") {
      if (!haveFormat) return Refused(path, "the data come before the format");
      const bool pcm = format == kFormatPcm && (bits == 16 || bits == 24 || bits == 32);
      const bool real = format == kFormatFloat && (bits == 32 || bits == 64);
      if (!pcm && !real) {
        return Refused(path, "takes 16-, 24- or 32-bit PCM or 32- or 64-bit float samples");
      }
      if (channels != 1) return Refused(path, "must have one channel, not " + std::to_string(channels));
      const std::size_t width = bits / 8;
      const std::size_t count = static_cast<std::size_t>(size) / width;
      if (count == 0) return Refused(path, "holds no samples");
      if (count > kMaxFirTaps) return Refused(path, "holds more than " + std::to_string(kMaxFirTaps) + " samples");
      FirRead read;
      read.taps.resize(count);
      for (std::size_t i = 0; i < count; ++i) read.taps[i] = SampleAt(b, body + i * width, format, bits);
      if (!std::all_of(read.taps.begin(), read.taps.end(), [](double t) { return std::isfinite(t); })) {
        return Refused(path, "holds a sample that is not a finite number");
      }
      return read;
    }
    at = body + static_cast<std::size_t>(size) + (size & 1);
  }
  return Refused(path, "has no data chunk");
}

FirRead ReadText(const std::filesystem::path& path, const std::vector<std::uint8_t>& b) {
  const std::string_view text(reinterpret_cast<const char*>(b.data()), b.size());
  FirRead read;
  std::size_t lineNumber = 0;
  for (std::size_t start = 0; start < text.size();) {
    const std::size_t end = std::min(text.find('\n', start), text.size());
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    ++lineNumber;
    while (!line.empty() && std::isspace(static_cast<unsigned char>(line.front()))) line.remove_prefix(1);
    while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back()))) line.remove_suffix(1);
    if (line.empty() || line.front() == '#') continue;
    if (line.size() > 1 && line[0] == '+' && line[1] != '-' && line[1] != '+') line.remove_prefix(1);
    double value = 0.0;
    const auto [next, error] = std::from_chars(line.data(), line.data() + line.size(), value);
    if (error != std::errc() || next != line.data() + line.size() || !std::isfinite(value)) {
      return Refused(path, "line " + std::to_string(lineNumber) + " is not a number: \"" + std::string(line) + "\"");
    }
    if (read.taps.size() == kMaxFirTaps) return Refused(path, "holds more than " + std::to_string(kMaxFirTaps) + " coefficients");
    read.taps.push_back(value);
  }
  if (read.taps.empty()) return Refused(path, "holds no coefficients");
  return read;
}

}  // namespace

FirRead ReadFirFile(const std::filesystem::path& path) {
  std::vector<std::uint8_t> bytes;
  std::string error;
  if (!ReadAll(path, bytes, error)) return Refused(path, error);
  std::string extension = path.extension().string();
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return extension == ".wav" ? ReadWav(path, bytes) : ReadText(path, bytes);
}

}  // namespace quarvel::cli
