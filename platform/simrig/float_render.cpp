/*
 * Simulates a two-channel recording: the left channel is the delayed playback, the right one the
 * same signal after distortion, filter and noise.
 */
#include "platform/simrig/float_render.h"

#include <algorithm>

#include "platform/simrig/nonlinearity.h"
#include "platform/simrig/playback.h"

namespace quarvel::platform::simrig {

namespace {

float Converter(double value) { return static_cast<float>(std::clamp(value, -1.0, 1.0)); }

}  // namespace

FloatRecording RenderFloatCapture(const DutFilter& filter, const std::vector<double>& nonlinear,
                                  std::span<const float> play, std::size_t frames, std::uint32_t latency,
                                  double noiseSigma, std::mt19937_64& random) {
  const std::vector<double> driven = DriveBandLimited(nonlinear, play);
  const std::vector<double> response = driven.empty() ? std::vector<double>{} : Convolve(filter.taps, driven);
  // The distribution needs a positive deviation, so 1.0 fills in when there is no noise; it is
  // never drawn from then.
  std::normal_distribution<double> gauss(0.0, noiseSigma > 0.0 ? noiseSigma : 1.0);
  FloatRecording out;
  out.left.assign(frames, 0.0f);
  out.right.assign(frames, 0.0f);
  for (std::size_t t = 0; t < frames; ++t) {
    // The times are unsigned: without the first test, t - latency would wrap.
    if (t >= latency && t - latency < play.size()) out.left[t] = Converter(play[t - latency]);
    double measured = 0.0;
    // With latency 100 and delay 20, response[0] lands in frame 120.
    const std::size_t lag = std::size_t{latency} + filter.delay;
    if (t >= lag && t - lag < response.size()) measured = response[t - lag];
    if (noiseSigma > 0.0) measured += gauss(random);
    out.right[t] = Converter(measured);
  }
  return out;
}

}  // namespace quarvel::platform::simrig
