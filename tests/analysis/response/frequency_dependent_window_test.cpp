#include "analysis/response/frequency_dependent_window.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <stdexcept>
#include <vector>

namespace quarvel::analysis {
namespace {

using std::numbers::pi;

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
