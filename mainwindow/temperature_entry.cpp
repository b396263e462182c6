#include "mainwindow/temperature_entry.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

namespace quarvel::mainwindow {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The length of the decimal separator `text` starts with, 0 for none: "." and "," whatever the
// locale (a point typed under a comma locale must not vanish and make 21.5 read 215), and the
// locale's own.
std::size_t SeparatorAt(std::string_view text, std::string_view localeSeparator) {
  if (text.starts_with('.') || text.starts_with(',')) return 1;
  return !localeSeparator.empty() && text.starts_with(localeSeparator) ? localeSeparator.size() : 0;
}

// An optional sign and at least one digit; nothing else.
bool IsWholeNumber(std::string_view text) {
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) text.remove_prefix(1);
  return !text.empty() && std::ranges::all_of(text, IsDigit);
}

// The value of a whole number; one too long for 64 bits saturates, it lies beyond either bound.
std::int64_t WholeNumberValue(std::string_view text) {
  const bool negative = text.front() == '-';
  if (text.front() == '+' || negative) text.remove_prefix(1);
  std::int64_t magnitude = 0;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), magnitude);
  if (result.ec == std::errc::result_out_of_range) magnitude = std::numeric_limits<std::int64_t>::max();
  return negative ? -magnitude : magnitude;
}

std::int64_t Clamped(std::int64_t value) {
  return std::clamp<std::int64_t>(value, kLowestTemperatureStep, kHighestTemperatureStep);
}

}  // namespace

bool TemperatureFieldAccepts(std::string_view typed, std::string_view decimalSeparator) {
  return (typed.size() == 1 && (IsDigit(typed[0]) || typed[0] == '+' || typed[0] == '-')) ||
         (!typed.empty() && SeparatorAt(typed, decimalSeparator) == typed.size());
}

std::string SteppedTemperatureText(std::string_view text, int steps) {
  // Held far beyond both bounds first, so that the step cannot overflow.
  constexpr std::int64_t kFar = std::int64_t{1} << 40;
  const std::int64_t start = IsWholeNumber(text) ? std::clamp(WholeNumberValue(text), -kFar, kFar) : 0;
  return std::to_string(Clamped(start + steps));
}

std::string TemperatureTextOnLeave(std::string_view text) {
  if (!IsWholeNumber(text)) return std::string(text);
  const std::int64_t value = WholeNumberValue(text);
  // Inside the range the text stays as typed, "+5" and "07" included.
  return value == Clamped(value) ? std::string(text) : std::to_string(Clamped(value));
}

std::optional<double> ParseTemperature(std::string_view text, std::string_view decimalSeparator) {
  std::string plain;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    if (text.front() == '-') plain += '-';
    text.remove_prefix(1);
  }
  bool digits = false;
  bool fraction = false;
  while (!text.empty()) {
    if (IsDigit(text.front())) {
      plain += text.front();
      digits = true;
      text.remove_prefix(1);
    } else if (const std::size_t separator = SeparatorAt(text, decimalSeparator); !fraction && separator > 0) {
      plain += '.';
      fraction = true;
      text.remove_prefix(separator);
    } else {
      return std::nullopt;
    }
  }
  if (!digits) return std::nullopt;
  double value = 0.0;
  const auto result = std::from_chars(plain.data(), plain.data() + plain.size(), value);
  if (result.ec != std::errc() || result.ptr != plain.data() + plain.size() || !std::isfinite(value)) {
    return std::nullopt;
  }
  return value;
}

}  // namespace quarvel::mainwindow
