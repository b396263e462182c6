/*
 * Lays out a frequency response as tab-separated text under a commented header and stores it on
 * disk. FormatResponseText builds the text in memory with the two Append helpers, and
 * WriteResponseText hands the finished bytes to WriteWholeFile in one call and returns its
 * message. ResponseTextDateNow stands apart: formatting does not read the clock, so the caller
 * puts the date in the header.
 */
#include "files/response_text.h"

#include <charconv>
#include <ctime>
#include <system_error>

#include "files/text_lines.h"
#include "files/whole_file_write.h"

namespace quarvel::files {

namespace {

// to_chars ignores the locale, unlike printf and streams under a German LC_NUMERIC.
void AppendShortest(std::string& out, double value) {
  // The longest shortest form of a double, such as -2.2250738585072014e-308, has 24 characters, so
  // 32 are enough.
  char buffer[32];
  const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, error == std::errc() ? end : buffer);
}

void AppendFixed(std::string& out, double value, int decimals) {
  char buffer[64];
  const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
  // A value too long for the buffer adds nothing to the text.
  out.append(buffer, error == std::errc() ? end : buffer);
}

}  // namespace

std::string FormatResponseText(const TResponseTextHeader& header, std::span<const TResponseRow> rows,
                               std::span<const TResponseColumn> columns) {
  std::string text;
  text.reserve(512 + rows.size() * 64);
  text += "* " + header.program + " frequency response\n";
  text += "* Date: " + header.date + "\n";
  text += "* Source: " + PrintableText(header.source) + "\n";
  text += "* Sample rate: " + std::to_string(header.sampleRate) + " Hz\n";
  text += "* Mode: " + header.mode + "\n";
  // windowEnd is exclusive: 0 and 4096 at 48000 Hz give "samples 0 ... 4095 (4096 samples, 85.333
  // ms)".
  const std::int32_t length = header.windowEnd - header.windowStart;
  text += "* Analysis window: samples " + std::to_string(header.windowStart) + " ... " +
          std::to_string(header.windowEnd - 1) + " (" + std::to_string(length) + " samples, ";
  // The factor 1000.0 comes first so that the division is done in floating point; a rate of 0
  // prints 0.000.
  AppendFixed(text, header.sampleRate > 0 ? 1000.0 * length / header.sampleRate : 0.0, 3);
  text += " ms)\n";
  text += "* Smoothing: " + header.smoothing + "\n";
  text += "* Calibration: " + PrintableText(header.calibration) + "\n";
  text += "* Level: " + header.level + "\n";
  text += "* Frequency [Hz]\tLevel [dB]\tPhase [degrees]";
  for (const TResponseColumn& column : columns) text += "\t" + column.name;
  text += '\n';
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const TResponseRow& row = rows[i];
    AppendShortest(text, row.frequency);
    text += '\t';
    AppendShortest(text, row.levelDb);
    text += '\t';
    AppendShortest(text, row.phaseDegrees);
    for (const TResponseColumn& column : columns) {
      text += '\t';
      // at() throws std::out_of_range when a column has fewer values than there are rows; surplus
      // values are ignored.
      AppendShortest(text, column.values.at(i));
    }
    text += '\n';
  }
  return text;
}

std::string ResponseTextDateNow() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  // When strftime returns 0 the buffer's contents are unspecified, so they must not be used.
  return std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local) > 0 ? text : "";
}

std::string WriteResponseText(const std::filesystem::path& path, const TResponseTextHeader& header,
                              std::span<const TResponseRow> rows, std::span<const TResponseColumn> columns) {
  const std::string text = FormatResponseText(header, rows, columns);
  return WriteWholeFile(path, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

}  // namespace quarvel::files
