#include "common/number_text.h"

#include <charconv>

namespace quarvel::common {

std::string FormatNumber(double value, char decimalSeparator) {
  char text[32];
  // to_chars ignores the C locale, which Qt sets from the environment: under a German
  // desktop %g would already write a comma where the caller asked for a point. General
  // format drops trailing zeros and the point of a whole number, as %.15g does.
  const auto end = std::to_chars(text, text + sizeof text, value == 0.0 ? 0.0 : value, std::chars_format::general, 15).ptr;
  std::string result(text, end);
  for (char& c : result) {
    if (c == '.') c = decimalSeparator;
  }
  return result;
}

}  // namespace quarvel::common
