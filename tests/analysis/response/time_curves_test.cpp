/*
 * Checks a running sum, a signal's envelope and that envelope in dB against closed forms. The
 * tones fit whole periods into their records, so the ends join without a step and each sample can
 * be compared, edges included. The running sum uses exact binary fractions, which allows plain
 * equality.
 */
#include "analysis/response/time_curves.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace quarvel::analysis {
namespace {

using std::numbers::pi;

TEST(TimeCurvesTest, StepResponseIsTheRunningSum) {
  const std::vector<double> s = StepResponse(std::vector<double>{1, -0.5, 0.25, 0, 2});
  EXPECT_EQ(s, (std::vector<double>{1, 0.5, 0.75, 0.75, 2.75}));
}

TEST(TimeCurvesTest, EnvelopeOfTwoTonesIsTheirClosedForm) {
  // Whole periods in the record: the analytic signal is A1·e^(iω1t) + A2·e^(iω2t) exactly,
  // |·|² = A1² + A2² + 2·A1·A2·cos((ω1 − ω2)t).
  for (std::size_t n : {1024u, 1000u, 999u}) {
    SCOPED_TRACE(n);
    const double w1 = 2 * pi * 37 / n, w2 = 2 * pi * 41 / n, a1 = 1.0, a2 = 0.6;
    std::vector<double> x(n);
    for (std::size_t t = 0; t < n; ++t) x[t] = a1 * std::cos(w1 * t) + a2 * std::sin(w2 * t);
    const std::vector<double> envelope = HilbertEnvelope(x);
    for (std::size_t t = 0; t < n; ++t) {
      // The second tone is a sine, a cosine a quarter turn late, so the phase difference gains
      // π/2.
      const double want = std::sqrt(a1 * a1 + a2 * a2 + 2 * a1 * a2 * std::cos((w1 - w2) * t + pi / 2));
      ASSERT_NEAR(envelope[t], want, 1e-12) << t;
    }
  }
}

TEST(TimeCurvesTest, EtcIsTheEnvelopeInDbAboveAFloor) {
  const std::size_t n = 512;
  std::vector<double> x(n);
  for (std::size_t t = 0; t < n; ++t) x[t] = 0.5 * std::cos(2 * pi * 8 * t / n);
  const std::vector<double> etc = EnergyTimeCurveDb(x, 1.0, -200);
  for (double v : etc) ASSERT_NEAR(v, 20 * std::log10(0.5), 1e-9);
  // Silence has no finite level in dB; the curve must give exactly the floor.
  EXPECT_EQ(EnergyTimeCurveDb(std::vector<double>(8, 0.0), 1.0, -150)[3], -150);
}

}  // namespace
}  // namespace quarvel::analysis
