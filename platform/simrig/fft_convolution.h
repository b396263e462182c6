#pragma once

#include <vector>

namespace quarvel::platform::simrig {

// Full linear convolution through one transform of the two signals packed as a complex one
// and one inverse, both of the power of two at or above h.size() + x.size() − 1 points:
// out[n] = Σ h[k] · x[n − k]. The error stays near 1e-15 of Σ|h| · max|x| at any length.
// Neither signal may be empty.
std::vector<double> ConvolveByFft(const std::vector<double>& h, const std::vector<double>& x);

}  // namespace quarvel::platform::simrig
