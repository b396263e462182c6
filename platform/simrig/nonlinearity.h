#pragma once

#include <vector>

namespace quarvel::platform::simrig {

// The memoryless nonlinearity in front of the model's linear part: y = x + a2·x² + a3·x³ + …
// with x in full-scale units (±1); `coefficients` from a2 on, empty for none. Applied at the
// rig's rate, so a harmonic above half the rate folds back as on a device without an
// anti-alias filter.
double ApplyNonlinearity(const std::vector<double>& coefficients, double x);

}  // namespace quarvel::platform::simrig
