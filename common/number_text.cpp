#include "common/number_text.h"

#include <cstdio>

namespace quarvel::common {

std::string FormatNumber(double value, char decimalSeparator) {
  char text[32];
  // %g already drops trailing zeros and the point of a whole number.
  std::snprintf(text, sizeof text, "%.15g", value == 0.0 ? 0.0 : value);
  std::string result(text);
  for (char& c : result) {
    if (c == '.') c = decimalSeparator;
  }
  return result;
}

}  // namespace quarvel::common
