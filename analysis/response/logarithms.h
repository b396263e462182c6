#pragma once

#include <span>

namespace quarvel::analysis {

// out[k] = ln max(x[k], floor), within 1 ulp, for finite x[k] and a floor of at least the
// smallest normal double; out holds x.size() values.
void NaturalLogsAbove(std::span<const double> x, double floor, std::span<double> out);

}  // namespace quarvel::analysis
