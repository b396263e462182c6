/*
 * Runs AnalyzeResponse as a whole on records with known answers, switching its options on in
 * different combinations: phase reference, unwrapping, minimum phase, window, cycles and
 * smoothing. Group delays are in samples, counted from the start of the record unless a phase
 * reference is given.
 */
#include "analysis/response/response_analysis.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <stdexcept>
#include <vector>

namespace quarvel::analysis {
namespace {

using std::numbers::pi;

// (1 − 0.9·z^−1)·(1 + 0.5·z^−1): minimum phase, delayed by `delay` samples.
std::vector<double> DelayedMinimumPhase(std::size_t n, std::size_t delay) {
  std::vector<double> x(n, 0.0);
  x[delay] = 1.0;
  // The product expands to 1 − 0.4·z^−1 − 0.45·z^−2. The last tap sits at delay + 2, which must be
  // below n.
  x[delay + 1] = 0.5 - 0.9;
  x[delay + 2] = -0.45;
  return x;
}

TEST(ResponseAnalysisTest, WithoutAReferenceTheExcessIsTheDelayAndWithItNothingIsLeft) {
  const std::size_t n = 4096, delay = 100;
  const std::vector<double> x = DelayedMinimumPhase(n, delay);
  const AnalyzedResponse plain = AnalyzeResponse(x, n, 48000, 0, n, {.minimumPhase = true});
  const AnalyzedResponse referenced =
      AnalyzeResponse(x, n, 48000, 0, n, {.phaseReference = static_cast<double>(delay), .minimumPhase = true});
  for (std::size_t k = 5; k < plain.magnitude.size() - 5; ++k) {
    const double w = 2 * pi * k / n;
    const Complex own = 1.0 + (0.5 - 0.9) * std::polar(1.0, -w) - 0.45 * std::polar(1.0, -2 * w);
    ASSERT_NEAR(plain.magnitude[k], std::abs(own), 1e-12) << k;
    ASSERT_NEAR(plain.excessGroupDelay[k], static_cast<double>(delay), 1e-6) << k;
    // The excess phase should be −w·delay, but only up to whole turns: at bin 21 that is already
    // −3.22 rad, past −π.
    ASSERT_NEAR(std::abs(std::remainder(plain.excessPhase[k] + w * delay, 2 * pi)), 0.0, 1e-6) << k;
    ASSERT_NEAR(referenced.phase[k], std::arg(own), 1e-9) << k;
    ASSERT_NEAR(referenced.excessPhase[k], 0.0, 1e-6) << k;
    ASSERT_NEAR(referenced.excessGroupDelay[k], 0.0, 1e-6) << k;
    ASSERT_NEAR(referenced.groupDelay[k] + delay, plain.groupDelay[k], 1e-6) << k;
  }
}

TEST(ResponseAnalysisTest, UnwrappedPhaseOfADelayIsItsStraightLine) {
  const std::size_t n = 2048;
  std::vector<double> x(n, 0.0);
  x[333] = 1.0;
  // A single impulse has magnitude 1 at every bin and so a minimum phase of 0. The excess phase is
  // therefore the whole phase, and both must unwrap to the same line.
  const AnalyzedResponse r = AnalyzeResponse(x, n, 44100, 0, n, {.unwrap = true, .minimumPhase = true});
  for (std::size_t k = 0; k < r.phase.size(); ++k) {
    ASSERT_NEAR(r.phase[k], -2 * pi * k * 333.0 / n, 1e-6) << k;
    ASSERT_NEAR(r.excessPhase[k], -2 * pi * k * 333.0 / n, 1e-6) << k;
  }
}

TEST(ResponseAnalysisTest, FrequencyDependentWindowingLeavesTheDirectSoundAndItsDelayAboveItsCorner) {
  // A reflection of 0.7 at 5 ms after the direct sound at sample 48, 48 kHz; 6 cycles are
  // shorter than 5 ms above 1.2 kHz.
  const std::size_t n = 8192;
  std::vector<double> x(n, 0.0);
  x[48] = 1.0;
  x[288] = 0.7;
  const ImpulseWindow w{.left = {.widthMs = 1, .shape = WindowShape::Hann},
                        .right = {.widthMs = 50, .shape = WindowShape::Hann}};
  const AnalyzedResponse r =
      AnalyzeResponse(x, n, 48000, 0, n, {.window = w, .windowReference = 48, .cycles = 6.0});
  // Bin 205 is 1201.2 Hz, where 6 cycles last 4.995 ms and just miss the reflection at 5 ms.
  for (std::size_t k = 205; k < r.magnitude.size(); ++k) {
    ASSERT_NEAR(r.magnitude[k], 1.0, 1e-9) << k;
    ASSERT_NEAR(r.groupDelay[k], 48.0, 1e-6) << k;
  }
  // At this bin 5 ms is 0.996 of a turn, so the two sounds add almost in phase; passing 1.6 takes
  // more than 0.6 of the reflection's 0.7.
  EXPECT_GT(r.magnitude[34], 1.6);  // 199 Hz: the reflection kept
}

TEST(ResponseAnalysisTest, SmoothingAndWindowApplyAndBadOptionsAreRefused) {
  const std::size_t n = 4096;
  std::vector<double> x(n, 0.0);
  x[200] = 2.0;
  x[200 + 480] = 1.0;  // a reflection 10 ms later at 48 kHz
  const ImpulseWindow w{.left = {.widthMs = 1, .shape = WindowShape::Hann},
                        .right = {.widthMs = 5, .shape = WindowShape::Hann}};
  const AnalyzedResponse r =
      AnalyzeResponse(x, n, 48000, 0, n, {.window = w, .windowReference = 200, .smoothing = OctaveFraction{.n = 3}});
  // The right half ends 240 samples after the reference, before the reflection at 480. That leaves
  // a flat level of 2, which averaging over any band keeps.
  for (std::size_t k = 1; k < r.magnitude.size(); ++k) ASSERT_NEAR(r.magnitude[k], 2.0, 1e-9) << k;
  // The window starts at sample 152, inside the range, but its right half would run to 440, past
  // 300.
  EXPECT_THROW(AnalyzeResponse(x, n, 48000, 150, 300, {.window = w, .windowReference = 200}), std::invalid_argument);
  // Cycles without a window to go with them are refused.
  EXPECT_THROW(AnalyzeResponse(x, n, 48000, 0, n, {.cycles = 5.0}), std::invalid_argument);
}

}  // namespace
}  // namespace quarvel::analysis
