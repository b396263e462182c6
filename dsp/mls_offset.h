#pragma once

#include <span>

namespace quarvel::dsp {

// Takes the constant offset out of an MLS correlation (CorrelateMls of one period): for a
// period that is the circular convolution of g with the sequence, the correlation is
// c[k] = ((L + 1) g[k] − Σg) / L, whose sum is Σg / L, so g[k] = L (c[k] + Σc) / (L + 1).
// `response` holds the L = 2^order − 1 lags and is replaced by g. A constant c at every lag
// (a DC offset of the capture) becomes that constant, in the same units.
void RestoreMlsOffset(std::span<double> response);

}  // namespace quarvel::dsp
