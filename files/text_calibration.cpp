#include "files/text_calibration.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <string_view>

#include "files/text_lines.h"

namespace quarvel::files {

namespace {

constexpr int kLargestLevelDb = 1000;
constexpr int kLargestPhaseDegrees = 1000000;

class Refusal {
 public:
  Refusal(const std::string& name, std::size_t line, std::string why)
      : text_("The calibration file \"" + PrintableText(name) + "\" cannot be used: " +
              (line == 0 ? std::string("it is empty") : "line " + std::to_string(line) + " " + std::move(why)) +
              ".") {}
  const std::string& Text() const { return text_; }

 private:
  std::string text_;
};

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsSeparator(char c) { return IsBlank(c) || c == ',' || c == ';'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string_view Trimmed(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

// A finite number in the C form, whatever the process locale; a leading '+' is allowed.
std::optional<double> Number(std::string_view text, std::size_t& used) {
  // from_chars does not accept a leading '+', so it is stepped over here. `used` still counts it:
  // "+3.5dB" gives 3.5 and used = 4.
  std::size_t start = 0;
  if (!text.empty() && text.front() == '+') start = 1;
  double value = 0.0;
  const char* first = text.data() + start;
  const auto [end, error] = std::from_chars(first, text.data() + text.size(), value);
  // from_chars also reads "inf" and "nan", hence the test for a finite value.
  if (error != std::errc() || end == first || !std::isfinite(value)) return std::nullopt;
  // After a skipped '+', from_chars would take the '-' of "+-5" as the number's own sign and
  // return −5, so a second sign is refused.
  if (start == 1 && (*first == '-' || *first == '+')) return std::nullopt;
  used = static_cast<std::size_t>(end - text.data());
  return value;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  // The casts to unsigned char are needed because tolower is undefined for negative values other
  // than EOF, which bytes above 0x7F give where char is signed.
  return std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
  });
}

// "Sens Factor =-1.23dB", "Sensitivity: -37 dB", with or without quotes and comment marks.
// Empty when the line is no sensitivity line or names no number (then it is a comment).
std::optional<TSensitivity> SensitivityLine(std::string_view line) {
  while (!line.empty() && (IsBlank(line.front()) || std::string_view("*#;\"").find(line.front()) != std::string_view::npos)) {
    line.remove_prefix(1);
  }
  std::string_view rest;
  if (StartsWithNoCase(line, "Sens Factor")) {
    rest = line.substr(11);
  } else if (StartsWithNoCase(line, "Sensitivity")) {
    rest = line.substr(11);
  } else {
    return std::nullopt;
  }
  while (!rest.empty() && (IsBlank(rest.front()) || rest.front() == '=' || rest.front() == ':')) rest.remove_prefix(1);
  // The line holds one number, so a comma between digits can only be its decimal comma.
  std::string number(rest);
  if (const auto comma = number.find(','); comma != std::string::npos && comma > 0 && comma + 1 < number.size() &&
                                           IsDigit(number[comma - 1]) && IsDigit(number[comma + 1])) {
    number[comma] = '.';
  }
  std::size_t used = 0;
  const auto value = Number(number, used);
  if (!value) return std::nullopt;
  std::string_view unit = rest.substr(used);
  const auto unitEnd = unit.find_first_of("\",;\t");
  unit = Trimmed(unit.substr(0, unitEnd));
  return TSensitivity{*value, std::string(unit)};
}

// A comma with a digit on either side could be a decimal comma ("-1,5"); any other comma
// separates values.
bool IsDecimalComma(std::string_view line, std::size_t i) {
  return line[i] == ',' && i > 0 && i + 1 < line.size() && IsDigit(line[i - 1]) && IsDigit(line[i + 1]);
}

// Fields of a data line, with commas between digits read as decimal commas ('.' in the
// field) or as separators; empty fields between separators do not count.
std::vector<std::string> Fields(std::string_view line, bool decimalCommas) {
  std::vector<std::string> fields;
  std::size_t i = 0;
  const auto separates = [&](std::size_t at) {
    return IsSeparator(line[at]) && !(decimalCommas && IsDecimalComma(line, at));
  };
  while (i < line.size()) {
    while (i < line.size() && separates(i)) ++i;
    const std::size_t start = i;
    while (i < line.size() && !separates(i)) ++i;
    if (i == start) continue;
    std::string field(line.substr(start, i - start));
    std::replace(field.begin(), field.end(), ',', '.');
    fields.push_back(std::move(field));
  }
  return fields;
}

// The values of a data line, or why it has none.
struct LineValues {
  std::vector<double> values;
  std::string why;
};

LineValues ReadValues(std::string_view line, bool decimalCommas) {
  const auto fields = Fields(line, decimalCommas);
  if (fields.size() < 2 || fields.size() > 3) {
    return {{}, "holds " + std::to_string(fields.size()) +
                    " values; a line holds frequency and dB, optionally phase in degrees"};
  }
  LineValues read;
  for (const std::string& field : fields) {
    std::size_t used = 0;
    const auto value = Number(field, used);
    if (!value || used != field.size()) return {{}, Excerpt(field) + " is not a number"};
    read.values.push_back(*value);
  }
  return read;
}

// A comma between digits is read as a decimal comma only where nothing else could be meant:
// when the values are parted by blanks, tabs or semicolons and no comma parts them
// ("20\t-1,5"). Where commas alone part the values ("20,-1,5") they are separators, as they
// always were. A line that reads as valid values both ways ("20, -1,5") is refused: a
// silent guess would change its meaning.
std::vector<double> LineValuesOf(std::string_view line, std::size_t lineNumber, const std::string& name) {
  bool decimalCandidate = false;
  bool separatingComma = false;
  bool otherSeparator = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (IsDecimalComma(line, i)) {
      decimalCandidate = true;
    } else if (line[i] == ',') {
      separatingComma = true;
    } else if (IsSeparator(line[i])) {
      otherSeparator = true;
    }
  }
  const LineValues asSeparators = ReadValues(line, false);
  if (!decimalCandidate || !otherSeparator) {
    if (asSeparators.values.empty()) throw Refusal(name, lineNumber, asSeparators.why);
    return asSeparators.values;
  }
  const LineValues asDecimals = ReadValues(line, true);
  if (!separatingComma || asSeparators.values.empty()) {
    if (asDecimals.values.empty()) throw Refusal(name, lineNumber, asDecimals.why);
    return asDecimals.values;
  }
  if (asDecimals.values.empty()) return asSeparators.values;
  throw Refusal(name, lineNumber,
                Excerpt(line) + " reads both with ',' as a decimal comma and with ',' between values; write "
                                "the decimal point as '.', or part the values with tabs or semicolons only");
}

TCalibrationPoint DataPoint(const std::vector<double>& read, std::size_t lineNumber, const std::string& name) {
  double values[3] = {0.0, 0.0, 0.0};
  std::copy(read.begin(), read.end(), values);
  if (!(values[0] > 0.0)) throw Refusal(name, lineNumber, "gives a frequency that is not above 0 Hz");
  // Far beyond any calibration, and small enough that 10^(dB / 20) and the unwrapped phase
  // stay finite numbers.
  if (std::abs(values[1]) > kLargestLevelDb) {
    throw Refusal(name, lineNumber, "gives a level beyond ±" + std::to_string(kLargestLevelDb) + " dB");
  }
  if (std::abs(values[2]) > kLargestPhaseDegrees) {
    throw Refusal(name, lineNumber, "gives a phase beyond ±" + std::to_string(kLargestPhaseDegrees) + " degrees");
  }
  return {values[0], values[1], values[2]};
}

}  // namespace

FileRead<TTextCalibration> ParseTextCalibration(std::span<const std::uint8_t> bytes, const std::string& name) {
  TextLines lines(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  TTextCalibration read;
  std::optional<bool> phaseColumn;
  std::size_t lastDataLine = 0;
  try {
    std::string_view line;
    while (lines.Next(line)) {
      const std::size_t lineNumber = lines.LineNumber();
      line = Trimmed(line);
      if (line.empty()) continue;
      if (auto sensitivity = SensitivityLine(line)) {
        read.sensitivity = std::move(sensitivity);
        continue;
      }
      if (std::string_view("*#;\"").find(line.front()) != std::string_view::npos) continue;
      const std::vector<double> values = LineValuesOf(line, lineNumber, name);
      TCalibrationPoint point = DataPoint(values, lineNumber, name);
      const bool hasPhase = values.size() == 3;
      if (phaseColumn && *phaseColumn != hasPhase) {
        throw Refusal(name, lineNumber,
                      hasPhase ? "has a phase column that the lines before it lack"
                               : "lacks the phase column that the lines before it have");
      }
      phaseColumn = hasPhase;
      if (!read.points.empty()) {
        const TCalibrationPoint& before = read.points.back();
        if (!(point.frequency > before.frequency)) {
          throw Refusal(name, lineNumber, "does not rise in frequency above line " + std::to_string(lastDataLine));
        }
        // Steps beyond half a turn are taken as wraps, so the phase interpolates smoothly.
        point.phaseDegrees -= 360.0 * std::round((point.phaseDegrees - before.phaseDegrees) / 360.0);
      }
      read.points.push_back(point);
      lastDataLine = lineNumber;
    }
    if (read.points.empty()) throw Refusal(name, lines.LineNumber(), "ends the file without a calibration point");
    if (read.points.size() < 2) {
      throw Refusal(name, lastDataLine, "holds the only calibration point; at least two are needed");
    }
  } catch (const Refusal& refusal) {
    return {std::nullopt, refusal.Text()};
  }
  read.hasPhase = phaseColumn.value_or(false);
  return {std::move(read), {}};
}

TCalibrationPoint InterpolateCalibration(const TTextCalibration& calibration, double frequency) {
  const auto& p = calibration.points;
  // Needs at least one point. The negated comparison is also true for NaN, which therefore gets
  // the first point's values.
  if (!(frequency > p.front().frequency)) return {frequency, p.front().levelDb, p.front().phaseDegrees};
  if (!(frequency < p.back().frequency)) return {frequency, p.back().levelDb, p.back().phaseDegrees};
  // The returns above leave only frequencies strictly between the first and last point, so
  // upper_bound finds neither begin nor end and both neighbours exist. A frequency equal to an
  // inner point makes that point `a`, with t = 0.
  const auto above = std::upper_bound(p.begin(), p.end(), frequency,
                                      [](double f, const TCalibrationPoint& q) { return f < q.frequency; });
  const TCalibrationPoint& b = *above;
  const TCalibrationPoint& a = *(above - 1);
  // t is the share of the way on a log scale: 1000 Hz between 100 and 10000 Hz gives ln 10 / ln
  // 100 = 0.5, so levels of 0 and −6 dB give −3 dB.
  const double t = std::log(frequency / a.frequency) / std::log(b.frequency / a.frequency);
  return {frequency, a.levelDb + t * (b.levelDb - a.levelDb), a.phaseDegrees + t * (b.phaseDegrees - a.phaseDegrees)};
}

CalibrationFileKind DetectCalibrationKind(std::span<const std::uint8_t> bytes) {
  const bool text = !bytes.empty() && std::find(bytes.begin(), bytes.end(), std::uint8_t{0}) == bytes.end();
  return text ? CalibrationFileKind::Text : CalibrationFileKind::Binary;
}

}  // namespace quarvel::files
