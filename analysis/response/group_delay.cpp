/*
 * Weights a copy of the frame by sample index, transforms both, and takes the delay from their
 * ratio in each bin, with no phase to unwrap.
 */
#include "analysis/response/group_delay.h"

namespace quarvel::analysis {

DelayTransforms TransformsForDelay(RealTransform& transform, std::span<const double> x) {
  DelayTransforms t;
  t.h = transform.Forward(x);
  std::vector<double> weighted(x.begin(), x.end());
  for (std::size_t i = 0; i < weighted.size(); ++i) weighted[i] *= static_cast<double>(i);
  t.nh = transform.Forward(weighted);
  return t;
}

std::vector<double> GroupDelaySamples(const DelayTransforms& transforms) {
  std::vector<double> delay(transforms.h.size(), 0.0);
  for (std::size_t k = 0; k < delay.size(); ++k) {
    const double energy = std::norm(transforms.h[k]);
    // G/H is formed as conj(H)·G / |H|², so a bin without energy keeps its 0 instead of dividing 0
    // by 0. A lone impulse at sample 3 has G = 3H and gives 3.
    if (energy > 0) delay[k] = (std::conj(transforms.h[k]) * transforms.nh[k]).real() / energy;
  }
  return delay;
}

}  // namespace quarvel::analysis
