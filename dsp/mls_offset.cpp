/*
 * Undoes the offset in two passes, because the sum must be complete before any lag is overwritten.
 */
#include "dsp/mls_offset.h"

namespace quarvel::dsp {

void RestoreMlsOffset(std::span<double> response) {
  const auto l = static_cast<long double>(response.size());
  long double sum = 0.0L;
  for (double c : response) sum += c;
  for (double& c : response) c = static_cast<double>(l * (c + sum) / (l + 1.0L));
}

}  // namespace quarvel::dsp
