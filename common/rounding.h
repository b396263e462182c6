#pragma once

#include <cmath>
#include <cstdint>

namespace quarvel::common {

// Round to the nearest integer, ties to even (2.5 -> 2, 3.5 -> 4). Relies on the default
// floating-point rounding mode, which nothing in this program changes.
inline std::int64_t RoundHalfEven(long double value) { return std::llrint(value); }

}  // namespace quarvel::common
