/*
 * Reads a text calibration into rising frequency points and interpolates between them.
 * ParseTextCalibration cuts the bytes into lines and tries each in a fixed order: blank,
 * sensitivity, comment, then data. A data line becomes a point, which is checked against the one
 * before it and has its phase unwrapped before it is stored. Any fault throws a Refusal that the
 * same function catches and turns into the error text, so a caller gets a complete calibration or
 * none. InterpolateCalibration relies on the order and the positive frequencies that parsing
 * enforces.
 */
#include "files/text_calibration.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <string_view>


namespace quarvel::files {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr int kLargestLevelDb = 1000;
constexpr int kLargestPhaseDegrees = 1000000;

class Refusal {
 public:
  Refusal(const std::string& name, std::size_t line, std::string why)
      : text_("The calibration file \"" + name + "\" cannot be used: " +
              (line == 0 ? std::string("it is empty") : "line " + std::to_string(line) + " " + std::move(why)) +
              ".") {}
  const std::string& Text() const { return text_; }

 private:
  std::string text_;
};

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsSeparator(char c) { return IsBlank(c) || c == ',' || c == ';'; }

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

std::string Shown(std::string_view field) {
  constexpr std::size_t kLongest = 40;
  std::string shown(field.substr(0, kLongest));
  // Control bytes become '?' so that a field from a binary or damaged file cannot break up the
  // message.
  for (char& c : shown) {
    if (static_cast<unsigned char>(c) < 0x20) c = '?';
  }
  return "\"" + shown + (field.size() > kLongest ? "...\"" : "\"");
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
    // Both keywords are 11 characters long, hence the same offset in the two branches.
    rest = line.substr(11);
  } else if (StartsWithNoCase(line, "Sensitivity")) {
    rest = line.substr(11);
  } else {
    return std::nullopt;
  }
  while (!rest.empty() && (IsBlank(rest.front()) || rest.front() == '=' || rest.front() == ':')) rest.remove_prefix(1);
  std::size_t used = 0;
  const auto value = Number(rest, used);
  if (!value) return std::nullopt;
  std::string_view unit = rest.substr(used);
  // The unit ends at a closing quote, separator or tab: for `-1.23dB", x` it is "dB". Without such
  // an end unitEnd is npos and substr takes the whole rest.
  const auto unitEnd = unit.find_first_of("\",;\t");
  unit = Trimmed(unit.substr(0, unitEnd));
  return TSensitivity{*value, std::string(unit)};
}

// Fields of a data line; empty fields between separators do not count.
std::vector<std::string_view> Fields(std::string_view line) {
  std::vector<std::string_view> fields;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && IsSeparator(line[i])) ++i;
    const std::size_t start = i;
    while (i < line.size() && !IsSeparator(line[i])) ++i;
    if (i > start) fields.push_back(line.substr(start, i - start));
  }
  return fields;
}

TCalibrationPoint DataPoint(std::string_view line, std::size_t lineNumber, const std::string& name) {
  const auto fields = Fields(line);
  if (fields.size() < 2 || fields.size() > 3) {
    throw Refusal(name, lineNumber,
                  "holds " + std::to_string(fields.size()) +
                      " values; a line holds frequency and dB, optionally phase in degrees");
  }
  double values[3] = {0.0, 0.0, 0.0};
  for (std::size_t f = 0; f < fields.size(); ++f) {
    std::size_t used = 0;
    const auto value = Number(fields[f], used);
    // The number must fill the field: "12dB" parses as 12 but uses 2 of 4 characters, so it is
    // refused.
    if (!value || used != fields[f].size()) {
      throw Refusal(name, lineNumber, Shown(fields[f]) + " is not a number");
    }
    values[f] = *value;
  }
  // InterpolateCalibration divides by frequencies and takes logarithms of their ratios, so 0 and
  // negative values must not get in.
  if (!(values[0] > 0.0)) throw Refusal(name, lineNumber, "gives a frequency that is not above 0 Hz");
  // Far beyond any calibration, and small enough that 10^(dB / 20) and the unwrapped phase
  // stay finite numbers.
  if (std::abs(values[1]) > kLargestLevelDb) {
    throw Refusal(name, lineNumber, "gives a level beyond ±" + std::to_string(kLargestLevelDb) + " dB");
  }
  if (std::abs(values[2]) > kLargestPhaseDegrees) {
    throw Refusal(name, lineNumber, "gives a phase beyond ±" + std::to_string(kLargestPhaseDegrees) + " degrees");
  }
  return {values[0], values[1], fields.size() == 3 ? values[2] : 0.0};
}

}  // namespace

TextCalibrationRead ParseTextCalibration(std::span<const std::uint8_t> bytes, const std::string& name) {
  std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
  TTextCalibration read;
  std::optional<bool> phaseColumn;
  std::size_t lastDataLine = 0;
  try {
    std::size_t lineNumber = 0;
    while (!text.empty()) {
      ++lineNumber;
      const std::size_t end = text.find_first_of("\r\n");
      const std::string_view line = Trimmed(text.substr(0, end));
      if (end == std::string_view::npos) {
        text = {};
      } else {
        // CRLF is removed as one ending; taken as two it would count an extra blank line and shift
        // the line numbers in the messages.
        const bool crlf = text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n';
        text.remove_prefix(end + (crlf ? 2 : 1));
      }
      if (line.empty()) continue;
      // This must come before the comment test, since a sensitivity line may itself be marked as a
      // comment. When there are several, the last one is kept.
      if (auto sensitivity = SensitivityLine(line)) {
        read.sensitivity = std::move(sensitivity);
        continue;
      }
      if (std::string_view("*#;\"").find(line.front()) != std::string_view::npos) continue;
      TCalibrationPoint point = DataPoint(line, lineNumber, name);
      const bool hasPhase = Fields(line).size() == 3;
      if (phaseColumn && *phaseColumn != hasPhase) {
        throw Refusal(name, lineNumber,
                      hasPhase ? "has a phase column that the lines before it lack"
                               : "lacks the phase column that the lines before it have");
      }
      phaseColumn = hasPhase;
      if (!read.points.empty()) {
        // `before` holds an already unwrapped phase, so wraps add up along the curve. With 175
        // before and −170 read, the difference −345 / 360 rounds to −1 and the point becomes −170
        // + 360 = 190. The strict rise also rules out duplicates, which would make the divisor in
        // InterpolateCalibration log(1) = 0.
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
    // lineNumber is still 0 when nothing followed the optional byte-order mark, which selects the
    // "it is empty" text; otherwise it is the last line read.
    if (read.points.empty()) throw Refusal(name, lineNumber, "ends the file without a calibration point");
    if (read.points.size() < 2) {
      throw Refusal(name, lastDataLine, "holds the only calibration point; at least two are needed");
    }
  } catch (const Refusal& refusal) {
    return TextCalibrationRead{std::nullopt, refusal.Text()};
  }
  read.hasPhase = phaseColumn.value_or(false);
  return TextCalibrationRead{std::move(read), {}};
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
