#include "analysis/response/frequency_dependent_window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <stdexcept>
#include <vector>

namespace quarvel::analysis {
namespace {

using std::numbers::pi;

// The definition summed directly, in long double: bin k over its own window, with the right
// half min(width, cycles / f_k) long, cycles·n/k samples.
std::vector<Complex> DirectSum(const std::vector<double>& x, std::size_t n, double rate, double reference,
                               const ImpulseWindow& window, double cycles) {
  std::vector<Complex> bins(n / 2 + 1);
  const double left = window.left.widthMs * rate / 1000;
  const double width = window.right.widthMs * rate / 1000;
  for (std::size_t k = 0; k < bins.size(); ++k) {
    const double right = k == 0 ? width : std::min(width, cycles * n / k);
    long double re = 0, im = 0;
    // Beyond its edges the window is 0: the sum may stop a sample past them.
    const auto from = static_cast<std::size_t>(std::max(0.0, reference - left - 1));
    const auto to = std::min(x.size(), static_cast<std::size_t>(reference + right + 2));
    for (std::size_t t = from; t < to; ++t) {
      const double offset = t - reference;
      const double gain =
          offset < 0 ? HalfWindowGain(window.left, -offset / left) : HalfWindowGain(window.right, offset / right);
      const long double angle = -2 * std::numbers::pi_v<long double> * ((k * t) % n) / n;
      re += x[t] * gain * std::cos(angle);
      im += x[t] * gain * std::sin(angle);
    }
    bins[k] = {static_cast<double>(re), static_cast<double>(im)};
  }
  return bins;
}

struct Case {
  std::size_t n, count;  // transform size, samples of data
  double reference, leftMs, rightMs, cycles;
  HalfWindow shape;  // the right half's shape; its width is rightMs
};

class AgainstTheDirectSum : public testing::TestWithParam<Case> {};

// Each bin within 1e-13 of the direct sum, relative to the sum of |x|.
TEST_P(AgainstTheDirectSum, EveryBinAgrees) {
  const Case c = GetParam();
  const double rate = 48000;
  std::mt19937 generator(7);
  std::normal_distribution<double> normal;
  std::vector<double> x(c.count);
  for (std::size_t t = 0; t < x.size(); ++t) x[t] = normal(generator) * std::exp(-2e-3 * t) * (1 + 0.01 * t);
  HalfWindow right = c.shape;
  right.widthMs = c.rightMs;
  const ImpulseWindow window{.left = {.widthMs = c.leftMs, .shape = WindowShape::Hann}, .right = right};
  const std::vector<Complex> got =
      FrequencyDependentTransform(x, c.n, rate, c.reference, window, c.cycles, 0, x.size());
  const std::vector<Complex> want = DirectSum(x, c.n, rate, c.reference, window, c.cycles);
  double scale = 0;
  for (double v : x) scale += std::abs(v);
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t k = 0; k < got.size(); ++k) ASSERT_LE(std::abs(got[k] - want[k]), 1e-13 * scale) << k;
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, AgainstTheDirectSum,
    testing::Values(Case{4096, 4096, 200, 1, 10, 6, {.shape = WindowShape::Hann}},
                    Case{4096, 4096, 200.4, 2, 10, 6, {.shape = WindowShape::Rectangular}},
                    Case{4096, 4096, 100, 1, 20, 3.5, {.shape = WindowShape::Hamming}},
                    Case{4096, 4096, 100.75, 1, 20, 6, {.shape = WindowShape::BlackmanHarris}},
                    Case{4096, 4096, 150, 1, 15, 8, {.shape = WindowShape::Tukey, .tukeyRatio = 0.3}},
                    Case{4096, 4096, 150, 1, 15, 8, {.shape = WindowShape::Tukey, .tukeyRatio = 0}},
                    Case{4096, 4096, 150, 1, 15, 8, {.shape = WindowShape::Tukey, .tukeyRatio = 1}},
                    // An even size of small factors, data shorter than the transform.
                    Case{6000, 5000, 300, 1, 10, 6, {.shape = WindowShape::Hann}},
                    // A window of 60 000 samples, 1250 ms; 1 cycle: every bin but DC narrowed.
                    Case{65536, 62000, 100, 1, 1250, 1, {.shape = WindowShape::Hann}},
                    // Every window narrower than the data's last sample, rectangular edges on
                    // whole samples: 8 cycles at k = 64 of 4096 are 512 samples.
                    Case{4096, 2000, 64, 1, 30, 8, {.shape = WindowShape::Rectangular}}));

TEST(FrequencyDependentWindowTest, TakesAReflectionOutWhereTheWindowIsShorterAndKeepsItBelow) {
  // Direct sound at sample 48, a reflection of 0.7 at 5 ms (240 samples) after it, 48 kHz.
  const double rate = 48000, cycles = 6;
  const std::size_t n = 8192;
  std::vector<double> x(n, 0.0);
  x[48] = 1.0;
  x[288] = 0.7;
  const ImpulseWindow window{.left = {.widthMs = 1, .shape = WindowShape::Hann},
                             .right = {.widthMs = 50, .shape = WindowShape::Hann}};
  const std::vector<Complex> bins = FrequencyDependentTransform(x, n, rate, 48, window, cycles, 0, n);
  double worst = 0;
  for (std::size_t k = 0; k < bins.size(); ++k) {
    const double f = k * rate / n;
    const double widthMs = k == 0 ? 50 : std::min(50.0, 1000 * cycles / f);
    // At 5 ms a Hann right half of w ms has the gain 0.5 + 0.5·cos(π·5/w), 0 when w ≤ 5.
    const double gain = widthMs <= 5 ? 0.0 : 0.5 + 0.5 * std::cos(pi * 5 / widthMs);
    const Complex want = std::polar(1.0, -2 * pi * f * 48 / rate) + 0.7 * gain * std::polar(1.0, -2 * pi * f * 288 / rate);
    worst = std::max(worst, std::abs(bins[k] - want));
  }
  EXPECT_LT(worst, 1e-9);
  // Above 1.2 kHz (6 cycles shorter than 5 ms) the level is flat; at 100 Hz the comb is there.
  for (std::size_t k = 205; k < bins.size(); ++k) ASSERT_NEAR(std::abs(bins[k]), 1.0, 1e-9) << k;
  EXPECT_GT(std::abs(bins[34]), 1.6);  // 199.2 Hz: the reflection in phase, at 0.93 of its gain
}

TEST(FrequencyDependentWindowTest, CyclesOfZeroOrBelowAndAWindowWiderThanTheDataAreRefused) {
  const std::vector<double> x(1000, 1.0);
  const ImpulseWindow window{.left = {.widthMs = 1}, .right = {.widthMs = 10}};
  for (double cycles : {0.0, -3.0}) {
    try {
      FrequencyDependentTransform(x, 1024, 48000, 100, window, cycles, 0, 1000);
      ADD_FAILURE() << cycles;
    } catch (const std::invalid_argument& e) {
      EXPECT_NE(std::string(e.what()).find("more than 0 cycles"), std::string::npos) << e.what();
    }
  }
  EXPECT_THROW(FrequencyDependentTransform(x, 1024, 48000, 100, {.left = {.widthMs = 1}, .right = {.widthMs = 100}}, 5,
                                           0, 1000),
               std::invalid_argument);
}

}  // namespace
}  // namespace quarvel::analysis
