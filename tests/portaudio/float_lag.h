#pragma once

#include <cstddef>
#include <vector>

namespace quarvel::testing {

// Floats no 16-bit step would keep: a loss of precision anywhere shows.
std::vector<float> FinePattern(std::size_t count);

// Where `played` begins in `recorded`, every later frame the played sample unchanged (and
// silence after it); -1 when it is not there.
long LagOf(const std::vector<float>& recorded, const std::vector<float>& played);

}  // namespace quarvel::testing
