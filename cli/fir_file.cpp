/*
 * Loads the taps of an FIR filter from a WAV or text file. ReadFirFile first reads the whole file
 * into memory under a size limit, then picks the parser by the name's extension. Each parser
 * returns either the taps or a refusal; Refused puts the file's name in front of the reason.
 */
#include "cli/fir_file.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string_view>

#include "files/regular_file.h"
#include "files/text_lines.h"
#include "files/wav_read.h"

namespace quarvel::cli {

namespace {

using FirRead = files::FileRead<std::vector<double>>;

FirRead Refused(const std::filesystem::path& path, const std::string& why) {
  return FirRead{std::nullopt, "FIR file \"" + files::PrintableText(path.string()) + "\": " + why};
}

bool ReadAll(const std::filesystem::path& path, std::vector<std::uint8_t>& bytes, std::string& error) {
  const files::OpenedFile opened = files::OpenRegularFile(path);
  if (!opened.file) {
    error = opened.reason;
    return false;
  }
  // Text takes at least two bytes a tap and WAV at least two, plus a header.
  if (opened.size > 64 * kMaxFirTaps) {
    // The limit is 64 * 1,048,576 = 67,108,864 bytes, tested before the buffer is sized so that a
    // huge file costs no memory.
    error = "too large for at most " + std::to_string(kMaxFirTaps) + " taps";
    return false;
  }
  bytes.resize(static_cast<std::size_t>(opened.size));
  // A file that yields fewer bytes than its size at opening is refused. An empty file passes here
  // with 0 equal to 0, and is left to the parser.
  if (std::fread(bytes.data(), 1, bytes.size(), opened.file.get()) != bytes.size()) {
    error = "cannot be read";
    return false;
  }
  return true;
}

FirRead ReadWav(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
  files::FileRead<files::TWavFile> read = files::ParseWavSamples(bytes, {.maxSamples = kMaxFirTaps,
                                                                     .limitText = "taps the rig takes",
                                                                     .widePcm = true,
                                                                     .doubleFloat = true,
                                                                     .pcmFullScaleOne = true});
  if (!read.file) return Refused(path, "it " + read.error);
  return FirRead{std::move(read.file->samples), {}};
}

FirRead ReadText(const std::filesystem::path& path, const std::vector<std::uint8_t>& b) {
  // The lines are views into `b`, without a copy, so `b` must outlive the loop.
  files::TextLines lines(std::string_view(reinterpret_cast<const char*>(b.data()), b.size()));
  std::vector<double> taps;
  std::string_view line;
  while (lines.Next(line)) {
    while (!line.empty() && std::isspace(static_cast<unsigned char>(line.front()))) line.remove_prefix(1);
    while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back()))) line.remove_suffix(1);
    if (line.empty() || line.front() == '#') continue;
    // std::from_chars takes no leading '+', so one is dropped. "+-1" and "++1" keep theirs and are
    // refused, where dropping it would let "+-1" pass as -1.
    if (line.size() > 1 && line[0] == '+' && line[1] != '-' && line[1] != '+') line.remove_prefix(1);
    double value = 0.0;
    const auto [next, error] = std::from_chars(line.data(), line.data() + line.size(), value);
    // The number must fill the line: "0,5" stops at the comma and is refused, as is "1 # note".
    // "inf" and "nan" do parse, hence the finite test.
    if (error != std::errc() || next != line.data() + line.size() || !std::isfinite(value)) {
      return Refused(path, "line " + std::to_string(lines.LineNumber()) + " is not a number: " + files::Excerpt(line));
    }
    // Needed besides the size limit: at two bytes a line, a file within it could hold 33,554,432
    // taps.
    if (taps.size() == kMaxFirTaps) return Refused(path, "holds more than " + std::to_string(kMaxFirTaps) + " coefficients");
    taps.push_back(value);
  }
  if (taps.empty()) return Refused(path, "holds no coefficients");
  return FirRead{std::move(taps), {}};
}

}  // namespace

FirRead ReadFirFile(const std::filesystem::path& path) {
  std::vector<std::uint8_t> bytes;
  std::string error;
  if (!ReadAll(path, bytes, error)) return Refused(path, error);
  std::string extension = path.extension().string();
  // The lambda takes unsigned char because std::tolower is undefined for negative values other
  // than EOF.
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return extension == ".wav" ? ReadWav(path, bytes) : ReadText(path, bytes);
}

}  // namespace quarvel::cli
