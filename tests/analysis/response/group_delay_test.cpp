/*
 * Checks group delay computed from a sampled impulse response against answers known in closed
 * form. Each record goes through TransformsForDelay and then GroupDelaySamples, which gives one
 * delay in samples per bin; dividing by the rate turns it into seconds. A shifted impulse has the
 * same delay at every bin, while a resonant recursive filter has a sharp peak.
 */
#include "analysis/response/group_delay.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace quarvel::analysis {
namespace {

using std::numbers::pi;

TEST(GroupDelayTest, APureDelayOfDSamplesIsDOverTheRate) {
  const double rate = 48000;
  for (std::size_t d : {0u, 1u, 37u, 1000u, 4095u}) {
    SCOPED_TRACE(d);
    std::vector<double> x(4096, 0.0);
    x[d] = -0.3;
    RealTransform t(4096);
    const std::vector<double> delay = GroupDelaySamples(TransformsForDelay(t, x));
    double worst = 0;
    for (std::size_t k = 0; k < delay.size(); ++k) {
      ASSERT_NEAR(delay[k] / rate, d / rate, 1e-6) << k;
      worst = std::max(worst, std::abs(delay[k] - static_cast<double>(d)) / rate);
    }
    std::printf("pure delay of %zu samples: worst group delay error %.3g s\n", d, worst);
  }
}

// Group delay of a polynomial Σ c_n z^−n at ω: Re(Σ n·c_n·e^(−iωn) / Σ c_n·e^(−iωn)).
double PolynomialDelay(const double (&c)[3], double w) {
  Complex num = 0, den = 0;
  for (int n = 0; n < 3; ++n) {
    num += n * c[n] * std::polar(1.0, -w * n);
    den += c[n] * std::polar(1.0, -w * n);
  }
  return (num / den).real();
}

TEST(GroupDelayTest, ASecondOrderSectionMatchesItsClosedForm) {
  // A peaking resonance near 500 Hz at 48 kHz, poles at radius 0.995.
  const double rate = 48000, r = 0.995, w0 = 2 * pi * 500 / rate;
  const double b[3] = {1.0, -2 * 0.98 * std::cos(w0), 0.98 * 0.98};
  const double a[3] = {1.0, -2 * r * std::cos(w0), r * r};
  // The poles decay by 0.995^65536, about e^−328, over this length, so cutting the response here
  // does not disturb its transform.
  std::vector<double> x(65536, 0.0);
  for (std::size_t n = 0; n < x.size(); ++n) {
    const double in = n == 0 ? 1.0 : 0.0;
    double y = b[0] * in;
    if (n >= 1) y += (n == 1 ? b[1] : 0.0) - a[1] * x[n - 1];
    if (n >= 2) y += (n == 2 ? b[2] : 0.0) - a[2] * x[n - 2];
    x[n] = y;
  }
  RealTransform t(x.size());
  const std::vector<double> delay = GroupDelaySamples(TransformsForDelay(t, x));
  int checked = 0;
  double worst = 0;
  for (std::size_t k = 1; k < delay.size(); ++k) {
    const double w = 2 * pi * k / x.size();
    // Phases of a quotient subtract, and so do their delays. At w0 the zeros give about −49
    // samples and the poles about −199, leaving 150 samples or 3.1 ms.
    const double want = (PolynomialDelay(b, w) - PolynomialDelay(a, w)) / rate;
    // Away from the resonance the delay nears zero and a relative error loses its meaning. The
    // count keeps the test from passing with no bin compared.
    if (want < 1e-4) continue;
    ++checked;
    worst = std::max(worst, std::abs(delay[k] / rate - want) / want);
  }
  std::printf("second-order section: %d bins above 0.1 ms, worst relative error %.3g\n", checked, worst);
  EXPECT_GT(checked, 10);
  EXPECT_LT(worst, 0.01);
}

}  // namespace
}  // namespace quarvel::analysis
