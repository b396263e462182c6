/*
 * Compares ConvolveByFft with a slow direct sum, first over many pairs of short lengths, then on
 * one very long filter, and last through the rig's whole capture path. Random makes repeatable
 * inputs, DirectAt computes a single expected output, and Scale gives the size against which an
 * error is judged. The long cases check only selected positions, because a full direct sum would
 * take far too long.
 */
#include "platform/simrig/fft_convolution.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "platform/simrig/dut_model.h"
#include "platform/simrig/playback.h"
#include "tests/simrig/rig_harness.h"

namespace quarvel::testing {
namespace {

using platform::simrig::ConvolveByFft;

// The generator is seeded by the caller, so a failing case gives the same data on the next run.
std::vector<double> Random(std::size_t count, double limit, unsigned seed) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> value(-limit, limit);
  std::vector<double> out(count);
  for (double& v : out) v = value(random);
  return out;
}

// The oracle: out[n] = Σ h[k] · x[n − k], summed in extended precision.
double DirectAt(const std::vector<double>& h, const std::vector<double>& x, std::size_t n) {
  long double sum = 0.0L;
  // Skips the taps that would reach past the end of x. With 3 samples and n = 5, k starts at 3 and
  // reads x[2], the last one; the k <= n test guards the other end.
  const std::size_t first = n >= x.size() ? n - x.size() + 1 : 0;
  for (std::size_t k = first; k < h.size() && k <= n; ++k) sum += static_cast<long double>(h[k]) * x[n - k];
  return static_cast<double>(sum);
}

// The largest magnitude an output can have: the sum of |h| times the peak of |x|. Errors are
// divided by it and not by the output itself, which can cancel to almost zero and make a harmless
// error look huge.
double Scale(const std::vector<double>& h, const std::vector<double>& x) {
  double sum = 0.0;
  for (double v : h) sum += std::abs(v);
  double peak = 0.0;
  for (double v : x) peak = std::max(peak, std::abs(v));
  return sum * peak;
}

TEST(FftConvolution, EveryLengthMatchesTheDirectSum) {
  // Includes a single element, sizes at and just beside powers of two, and sizes far from them;
  // each is paired with each, so very unequal lengths are covered too.
  const std::size_t lengths[] = {1, 2, 3, 7, 64, 100, 513, 1024, 1025, 4097};
  unsigned seed = 1;
  for (const std::size_t hs : lengths) {
    for (const std::size_t xs : lengths) {
      const auto h = Random(hs, 1.0, seed++);
      const auto x = Random(xs, 32768.0, seed++);
      const auto y = ConvolveByFft(h, x);
      ASSERT_EQ(y.size(), hs + xs - 1);
      double worst = 0.0;
      for (std::size_t n = 0; n < y.size(); ++n) worst = std::max(worst, std::abs(y[n] - DirectAt(h, x, n)));
      EXPECT_LT(worst / Scale(h, x), 1e-14) << "h " << hs << " x " << xs;
    }
  }
}

// The longest filter the command line takes, at the largest MLS size: checked at spread
// positions, the last ones included.
TEST(FftConvolution, ALongFilterAtTheLargestBlockMatchesTheDirectSum) {
  const auto h = Random(std::size_t{1} << 20, 1.0, 11);
  const auto x = Random(std::size_t{1} << 18, 32768.0, 12);
  const auto y = ConvolveByFft(h, x);
  ASSERT_EQ(y.size(), h.size() + x.size() - 1);
  const double scale = Scale(h, x);
  // The step is 1310719 / 37 = 35424, which gives 38 positions of up to 2^18 products each. It
  // need not hit the final output, so that is checked separately after the loop.
  for (std::size_t n = 0; n < y.size(); n += y.size() / 37) {
    SCOPED_TRACE(n);
    EXPECT_LT(std::abs(y[n] - DirectAt(h, x, n)) / scale, 1e-14);
  }
  EXPECT_LT(std::abs(y.back() - DirectAt(h, x, y.size() - 1)) / scale, 1e-14);
}

// The rig plays a block through a filter of 2^20 taps: its recording is the direct sum,
// rounded (a tie cannot fall on one of these random sums).
TEST(FftConvolution, TheRigRecordsThroughALongFilterAsTheDirectSum) {
  auto taps = Random(std::size_t{1} << 20, 0.001, 21);
  taps[0] = 0.5;
  platform::simrig::SimulatedRigOptions options;
  options.model = platform::simrig::DutModel::Fir(taps);
  options.latencies = {100};
  options.latencyJitter = 0;
  options.noiseDbfs = platform::simrig::kNoNoise;
  options.pacing = platform::simrig::Pacing::Immediate;
  RigHarness rig(options, 1);
  const auto played = RandomSamples(std::size_t{1} << 18, 20000, 22);
  const auto recording = rig.Capture(played, 1u << 18);
  const std::vector<double> x(played.begin(), played.end());
  // The rig delays by 100 frames, so frame t holds output t - 100. Starting at 100 also keeps that
  // unsigned subtraction from wrapping.
  for (std::size_t t = 100; t < recording.size(); t += 4099) {
    SCOPED_TRACE(t);
    // Rounded first, then limited to the 16-bit range: a sum of 40000.2 is expected as 32767.
    EXPECT_EQ(recording[t], std::clamp(std::nearbyint(DirectAt(taps, x, t - 100)), -32768.0, 32767.0));
  }
}

}  // namespace
}  // namespace quarvel::testing
