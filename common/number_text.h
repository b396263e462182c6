#pragma once

#include <string>

namespace quarvel::common {

// A number as the user sees it: up to 15 significant digits, no trailing zeros, and the
// given decimal separator (the window layer passes the locale's).
std::string FormatNumber(double value, char decimalSeparator = '.');

}  // namespace quarvel::common
