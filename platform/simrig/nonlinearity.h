#pragma once

#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace quarvel::platform::simrig {

// The memoryless nonlinearity in front of the model's linear part: y = x + a2·x² + a3·x³ + …
// with x in full-scale units (±1); `coefficients` from a2 on, empty for none.
double ApplyNonlinearity(const std::vector<double>& coefficients, double x);

// The nonlinearity of a whole signal as a converter records it: computed at a rate high
// enough that no harmonic folds back, then low-passed to the band below half the rate (a
// Kaiser-windowed sinc, flat to 1e-4 dB below 0.95 of it) and taken back to the rate. The
// result runs kBandLimitTail samples past the signal's end, where the filter rings out.
// Without coefficients it is x itself.
std::vector<double> DriveBandLimited(const std::vector<double>& coefficients, std::span<const float> x);

constexpr int kBandLimitTail = 128;

// "a2,a3[,...]": each a finite number from -1000 to 1000, '.' as the decimal point whatever the
// locale; empty for anything else.
std::optional<std::vector<double>> ParseNonlinearity(std::string_view text);

}  // namespace quarvel::platform::simrig
