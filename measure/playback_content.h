#pragma once

#include <cstdint>
#include <span>

namespace quarvel::measure {

// The measurement block: the MLS of `order` at +-amplitude in samples 0 ... L - 1 and again
// in N ... N + L - 1, zeros in L and 2N - 1 (N = 2^order, L = N - 1). Writes all of `out`,
// which must hold exactly 2N samples.
void FillMlsBlock(std::int16_t order, std::int32_t amplitude, std::span<std::int16_t> out);

// Level setup noise: each sample +amplitude or -amplitude with equal chance, from a
// generator seeded by the clock.
void FillLevelNoise(std::int32_t amplitude, std::span<std::int16_t> out);

}  // namespace quarvel::measure
