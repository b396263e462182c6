#pragma once
// Group delay −dφ/dω in its sampled form: with H the transform of h[n] and G that of n·h[n],
// τ[k] = Re(G[k] / H[k]) samples.
#include <cstddef>
#include <span>
#include <vector>

#include "analysis/spectrum/fftw_transform.h"

namespace quarvel::analysis {

struct DelayTransforms {
  std::vector<Complex> h;   // the transform of h[n], n/2 + 1 bins
  std::vector<Complex> nh;  // the transform of n·h[n]
};

// Both transforms of the frame x at `transform`'s size (x no longer than that size).
DelayTransforms TransformsForDelay(RealTransform& transform, std::span<const double> x);

// τ[k] = Re(G/H) in samples, unsmoothed; 0 where H is 0.
std::vector<double> GroupDelaySamples(const DelayTransforms& transforms);

}  // namespace quarvel::analysis
