#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace quarvel::files {

// One line of a text response: frequency in Hz, level in dB, phase in degrees.
struct TResponseRow {
  double frequency = 0.0;
  double levelDb = 0.0;
  double phaseDegrees = 0.0;
};

// What the header of a text response names, each already in words except the numbers.
struct TResponseTextHeader {
  std::string program;      // e.g. "Quarvel 1.08"
  std::string date;         // e.g. "2026-12-25 22:40:00"
  std::string source;       // the time file or measurement the response comes from
  std::uint32_t sampleRate = 0;
  std::string mode;         // e.g. "linear, N = 4096" or "smooth"
  std::int32_t windowStart = 0;  // analysis window: samples windowStart … windowEnd − 1
  std::int32_t windowEnd = 0;
  std::string smoothing;    // e.g. "none" or "5 bins"
  std::string calibration;  // e.g. "none" or the file's path
  std::string level;        // what 0 dB stands for
};

// A further column after the phase: its name in the column line and one value per row.
struct TResponseColumn {
  std::string name;  // e.g. "Group delay [ms]"
  std::vector<double> values;
};

// The file's text: comment lines starting with "* " for the header (the source's and the
// calibration's names as PrintableText, so that a line end in a name cannot end a line), then one line per row,
// the three values and one of each column separated by tabs, each in the shortest form that reads back to the same
// double, with '.' as the decimal point whatever the process locale; lines end with LF.
std::string FormatResponseText(const TResponseTextHeader& header, std::span<const TResponseRow> rows,
                               std::span<const TResponseColumn> columns = {});

// The local time now as a header's date: "2026-12-25 22:40:00".
std::string ResponseTextDateNow();

// Writes FormatResponseText whole or not at all. Returns an empty text, or the error to show.
std::string WriteResponseText(const std::filesystem::path& path, const TResponseTextHeader& header,
                              std::span<const TResponseRow> rows, std::span<const TResponseColumn> columns = {});

}  // namespace quarvel::files
