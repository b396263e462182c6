#pragma once

#include <cstddef>
#include <cstdint>
#include <random>
#include <span>
#include <vector>

#include "platform/float_capture.h"
#include "platform/simrig/dut_model.h"

namespace quarvel::platform::simrig {

// What the rig records of one float capture, in double until the converter's float:
//   left[t] = play[t − latency], right[t] = filter(DriveBandLimited(play))[t − latency] + noise;
// both clipped to ±1 as by a converter. `noiseSigma` in full-scale units, 0 for none.
FloatRecording RenderFloatCapture(const DutFilter& filter, const std::vector<double>& nonlinear,
                                  std::span<const float> play, std::size_t frames, std::uint32_t latency,
                                  double noiseSigma, std::mt19937_64& random);

}  // namespace quarvel::platform::simrig
