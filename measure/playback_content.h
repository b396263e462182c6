#pragma once

#include <cstdint>
#include <span>

namespace quarvel::measure {

// The measurement block: the MLS m of `order` at +-amplitude repeated without a break,
// in phase with its second half: out[k] = m[(k - N) mod L], so out[N ... N + L - 1] is one
// period from its start (N = 2^order, L = N - 1). Writes all of `out`, which must hold
// exactly 2N samples.
void FillMlsBlock(std::int16_t order, std::int32_t amplitude, std::span<std::int16_t> out);

// Level setup noise: each sample +amplitude or -amplitude with equal chance, from a
// generator seeded by the clock.
void FillLevelNoise(std::int32_t amplitude, std::span<std::int16_t> out);

}  // namespace quarvel::measure
