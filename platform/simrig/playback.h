#pragma once

#include <cstdint>
#include <vector>

#include "platform/simrig/dut_model.h"

namespace quarvel::platform::simrig {

// One written output buffer as it is played, `plays` times in a row, and what the device
// under test makes of it. Time n counts samples from the first played one; before it and
// after the last the output is silent. Built once, read many times.
class Playback {
 public:
  // `nonlinear` drives the filter through ApplyNonlinearity of each sample in full-scale units.
  Playback(const DutFilter& filter, std::vector<std::int16_t> samples, std::uint32_t plays,
           const std::vector<double>& nonlinear);

  // The played sample at time n (the time-correction wire).
  double Played(std::int64_t n) const;
  // The device under test's output at time n.
  double Response(std::int64_t n) const;
  // The time after which both are silent for good.
  std::int64_t End() const { return end_; }

  const std::vector<std::int16_t>& samples() const { return samples_; }

 private:
  std::vector<std::int16_t> samples_;
  std::uint32_t plays_;
  std::uint32_t delay_;
  std::int64_t length_;     // samples played in all
  std::int64_t taps_;
  std::int64_t end_;
  // A short playback is convolved whole (`head_` only). A long loop is its start-up
  // transient (`head_`, which also yields one steady period, `period_`) and its decay after
  // the last sample (`tail_`).
  std::vector<double> head_;
  std::vector<double> period_;
  std::vector<double> tail_;
};

// Full linear convolution: out[n] = Σ h[k] · x[n − k], h.size() + x.size() − 1 values; the
// direct sum, or for long signals ConvolveByFft.
std::vector<double> Convolve(const std::vector<double>& h, const std::vector<double>& x);

}  // namespace quarvel::platform::simrig
