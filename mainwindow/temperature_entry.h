#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quarvel::mainwindow {

// The rules of the temperature dialog's numeric field, apart from the widget. Texts are UTF-8;
// `decimalSeparator` is the locale's, as UTF-8 text (one character).

inline constexpr int kLowestTemperatureStep = 0;
inline constexpr int kHighestTemperatureStep = 40;

// A typed character (UTF-8) the field takes: a digit, "+", "-" or a decimal separator: ".", ","
// or the locale's. Others are refused (with a beep); control keys are not characters here.
bool TemperatureFieldAccepts(std::string_view typed, std::string_view decimalSeparator);

// A spin button or an arrow key: the text read as a whole number (0 when it is none), moved by
// `steps`, held within 0 ... 40.
std::string SteppedTemperatureText(std::string_view text, int steps);

// The text the field shows once it has lost the focus: a whole number outside 0 ... 40 becomes
// the nearer bound; any other text stays as typed.
std::string TemperatureTextOnLeave(std::string_view text);

// The text as a temperature: an optional sign, digits with at most one decimal separator (".",
// "," or the locale's) and at least one digit; empty for anything else and for a number too
// large to be finite. No range check.
std::optional<double> ParseTemperature(std::string_view text, std::string_view decimalSeparator);

}  // namespace quarvel::mainwindow
