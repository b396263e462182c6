/*
 * Turns measured room-acoustics rows into tab-separated text and writes it out as a whole file.
 * WriteAcousticsText builds the full text in memory through FormatAcousticsText, which takes each
 * cell from AcousticsField, so the column order there must match kAcousticsCaptions.
 */
#include "files/acoustics_text.h"

#include <charconv>
#include <system_error>

#include "files/text_lines.h"
#include "files/whole_file_write.h"

namespace quarvel::files {
namespace {

// to_chars ignores the locale, unlike printf and streams under a German LC_NUMERIC.
std::string Fixed(const std::optional<double>& value, int decimals) {
  // An unmeasured value becomes an empty cell; so does one too long for the buffer, since to_chars
  // then reports an error.
  if (!value) return {};
  char buffer[64];
  const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, *value, std::chars_format::fixed, decimals);
  return std::string(buffer, error == std::errc() ? end : buffer);
}

// The shortest digits that read back as the same double: 31.5 gives "31.5" and 1000.0 gives
// "1000".
std::string Shortest(double value) {
  char buffer[32];
  const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, error == std::errc() ? end : buffer);
}

}  // namespace

std::string AcousticsField(const TAcousticsRow& row, std::size_t column) {
  switch (column) {
    case 0: return row.centreHz ? Shortest(*row.centreHz) : "broadband";
    case 1: return Fixed(row.edtS, 3);
    case 2: return Fixed(row.t20S, 3);
    case 3: return Fixed(row.t30S, 3);
    case 4: return Fixed(row.edtR, 4);
    case 5: return Fixed(row.t20R, 4);
    case 6: return Fixed(row.t30R, 4);
    case 7: return Fixed(row.c50Db, 2);
    case 8: return Fixed(row.c80Db, 2);
    case 9: return Fixed(row.d50Percent, 2);
    case 10: return Fixed(row.tsMs, 1);
    default: return {};
  }
}

std::string FormatAcousticsText(const TAcousticsTextHeader& header, std::span<const TAcousticsRow> rows) {
  std::string text;
  text += "* " + header.program + " room acoustics\n";
  text += "* Date: " + header.date + "\n";
  text += "* Source: " + PrintableText(header.source) + "\n";
  text += "* Sample rate: " + Shortest(header.sampleRate) + " Hz\n";
  text += "* Bands: " + header.bands + "\n";
  text += "* Method: " + header.method + "\n";
  for (const std::string& note : header.notes) text += "* Note: " + PrintableText(note) + "\n";
  text += "*";
  // The captions are a comment line too, so the space after '*' comes before the first one and
  // tabs before the others.
  for (std::size_t c = 0; c < kAcousticsColumns; ++c) text += (c == 0 ? " " : "\t") + std::string(kAcousticsCaptions[c]);
  text += '\n';
  for (const TAcousticsRow& row : rows) {
    // Separators are written even around empty cells, so each row has ten tabs and a missing value
    // shifts no column.
    for (std::size_t c = 0; c < kAcousticsColumns; ++c) text += (c == 0 ? "" : "\t") + AcousticsField(row, c);
    text += '\n';
  }
  return text;
}

std::string WriteAcousticsText(const std::filesystem::path& path, const TAcousticsTextHeader& header,
                               std::span<const TAcousticsRow> rows) {
  const std::string text = FormatAcousticsText(header, rows);
  return WriteWholeFile(path, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

}  // namespace quarvel::files
