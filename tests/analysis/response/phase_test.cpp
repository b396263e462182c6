/*
 * Checks the three phase helpers on spectra whose phase is a known straight line: taking a delay
 * out, unwrapping, and wrapping into one turn.
 */
#include "analysis/response/phase.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace quarvel::analysis {
namespace {

using std::numbers::pi;

TEST(PhaseTest, RemovingTheDelayOfAPureDelayLeavesPhaseZero) {
  for (double d : {0.0, 1.0, 123.0, 4000.5}) {
    SCOPED_TRACE(d);
    const std::size_t n = 8192;
    std::vector<Complex> bins(n / 2 + 1);
    for (std::size_t k = 0; k < bins.size(); ++k) bins[k] = std::polar(2.0, -2 * pi * k * d / n);
    RemoveDelay(bins, n, d);
    for (std::size_t k = 0; k < bins.size(); ++k) {
      ASSERT_NEAR(std::arg(bins[k]), 0.0, 1e-9) << k;
      ASSERT_NEAR(std::abs(bins[k]), 2.0, 1e-12) << k;
    }
  }
}

TEST(PhaseTest, UnwrappingGivesTheLinearPhaseOfADelayBack) {
  const std::size_t bins = 2049;
  const double d = 300.25;
  std::vector<double> phase(bins);
  // The phase falls by 2π·300.25/4096, about 0.46 rad, from bin to bin. Unwrapping can only
  // recover the line while such steps stay below π, here for delays under 2048 samples.
  for (std::size_t k = 0; k < bins; ++k) phase[k] = std::arg(std::polar(1.0, -2 * pi * k * d / 4096));
  UnwrapPhase(phase);
  for (std::size_t k = 0; k < bins; ++k) ASSERT_NEAR(phase[k], -2 * pi * k * d / 4096, 1e-9) << k;
}

TEST(PhaseTest, WrapPhaseLiesInMinusPiToPi) {
  EXPECT_DOUBLE_EQ(WrapPhase(pi), pi);
  // The range is open at −π and closed at π, so both ends give π.
  EXPECT_DOUBLE_EQ(WrapPhase(-pi), pi);
  EXPECT_NEAR(WrapPhase(3 * pi + 0.5), -pi + 0.5, 1e-12);
  EXPECT_NEAR(WrapPhase(-7.0), -7.0 + 2 * pi, 1e-12);
}

}  // namespace
}  // namespace quarvel::analysis
