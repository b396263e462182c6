#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quarvel::files {

// One band of a room-acoustics table; each value empty where it could not be measured.
struct TAcousticsRow {
  std::optional<double> centreHz{};  // the band's nominal centre; empty: the broadband row
  std::optional<double> edtS{};
  std::optional<double> t20S{};
  std::optional<double> t30S{};
  std::optional<double> edtR{};  // correlation of each fit, −1 for a perfect line
  std::optional<double> t20R{};
  std::optional<double> t30R{};
  std::optional<double> c50Db{};
  std::optional<double> c80Db{};
  std::optional<double> d50Percent{};
  std::optional<double> tsMs{};
};

inline constexpr std::size_t kAcousticsColumns = 11;
// The columns in their order, with their units.
inline constexpr std::array<std::string_view, kAcousticsColumns> kAcousticsCaptions = {
    "Band [Hz]", "EDT [s]", "T20 [s]", "T30 [s]", "r EDT", "r T20", "r T30", "C50 [dB]", "C80 [dB]", "D50 [%]",
    "Ts [ms]"};

// Field `column` of the row as the text writes it: the centre in the shortest form, or
// "broadband"; values to fixed decimals, enough for what a room measurement resolves (seconds
// to the millisecond, r to 4 places, dB and % to 2, Ts to 0.1 ms); '.' as the decimal point
// whatever the process locale; empty for a missing value.
std::string AcousticsField(const TAcousticsRow& row, std::size_t column);

struct TAcousticsTextHeader {
  std::string program;  // e.g. "Quarvel"
  std::string date;
  std::string source;   // the file the response comes from
  double sampleRate = 0.0;
  std::string bands;    // e.g. "octave" or "third-octave"
  std::string method;   // how the decay was found, one line
  std::vector<std::string> notes;  // why values are missing, one line each
};

// The table's text: "* " comment lines for the header (names as PrintableText), the column
// line, then one line per row of its AcousticsField values separated by tabs; lines end with LF.
std::string FormatAcousticsText(const TAcousticsTextHeader& header, std::span<const TAcousticsRow> rows);

// Writes FormatAcousticsText whole or not at all. Returns an empty text, or the error to show.
std::string WriteAcousticsText(const std::filesystem::path& path, const TAcousticsTextHeader& header,
                               std::span<const TAcousticsRow> rows);

}  // namespace quarvel::files
