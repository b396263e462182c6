#include "analysis/response/logarithms.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace quarvel::analysis {

// Four at a time as fdlibm's log computes it: x = 2^k·(1 + f) with 1 + f in [√2/2, √2), then
// ln(1 + f) = f − f²/2 + s·(f²/2 + R(s²)), s = f/(2 + f), R fdlibm's minimax polynomial. A
// third of the library's time where the vector unit is that wide, as fast as it elsewhere.
__attribute__((target_clones("avx2", "default"))) void NaturalLogsAbove(std::span<const double> x, double floor,
                                                                       std::span<double> out) {
  using Double4 = double __attribute__((vector_size(32)));
  using Bits4 = std::uint64_t __attribute__((vector_size(32)));
  constexpr double kLn2High = 6.93147180369123816490e-01;
  constexpr double kLn2Low = 1.90821492927058770002e-10;
  const std::size_t count = x.size();
  std::size_t i = 0;
  for (; i + 4 <= count; i += 4) {
    Double4 v;
    std::memcpy(&v, x.data() + i, sizeof v);
    v = v > floor ? v : floor;
    const Bits4 bits = reinterpret_cast<Bits4>(v);
    const Bits4 mantissa = bits & 0x000fffffffffffffu;
    const Bits4 above = (mantissa + 0x00095f6400000000u) & 0x0010000000000000u;  // 1 + f ≥ √2
    // k + 1023 + 2^52 as the bits of a double, then unbiased by a subtraction.
    const Bits4 biased = (bits >> 52) + (above >> 52);
    const Double4 k = reinterpret_cast<Double4>(biased | 0x4330000000000000u) - (4503599627370496.0 + 1023.0);
    const Double4 f = reinterpret_cast<Double4>(mantissa | (0x3ff0000000000000u ^ above)) - 1.0;
    const Double4 halfSquare = 0.5 * f * f;
    const Double4 s = f / (2.0 + f);
    const Double4 z = s * s;
    const Double4 w = z * z;
    const Double4 even =
        w * (3.999999999940941908e-01 + w * (2.222219843214978396e-01 + w * 1.531383769920937332e-01));
    const Double4 odd = z * (6.666666666666735130e-01 +
                             w * (2.857142874366239149e-01 + w * (1.818357216161805012e-01 + w * 1.479819860511658591e-01)));
    const Double4 logs = k * kLn2High - ((halfSquare - (s * (halfSquare + even + odd) + k * kLn2Low)) - f);
    std::memcpy(out.data() + i, &logs, sizeof logs);
  }
  for (; i < count; ++i) out[i] = std::log(std::max(x[i], floor));
}

}  // namespace quarvel::analysis
