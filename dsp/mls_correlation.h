#pragma once

#include <cstdint>
#include <span>

namespace quarvel::dsp {

// Circular cross-correlation of one recorded period with the unit MLS of `order`, divided
// by L = 2^order − 1: out[k] = (1/L) Σ in[n] · m[(n − k) mod L], lag 0 first. Reads L inputs,
// writes out[0] … out[L − 1]; element L of a caller's N-element output stays untouched.
// The order must be one GenerateMls accepts; it is not checked here.
void CorrelateMls(std::uint8_t order, std::span<const double> in, std::span<double> out);

// The same on 16-bit samples, transformed in integers; used to locate the time-correction
// reference peak.
void CorrelateMlsSamples(std::uint8_t order, std::span<const std::int16_t> in, std::span<double> out);

}  // namespace quarvel::dsp
