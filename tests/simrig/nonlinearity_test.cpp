#include "platform/simrig/nonlinearity.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

namespace quarvel::platform::simrig {
namespace {

constexpr double kRate = 48000.0;
constexpr std::size_t kLength = 19200;
constexpr std::size_t kFrom = 4800, kSpan = 9600;  // the steady middle: whole cycles of every tone

std::vector<float> Sine(double amplitude, double hz) {
  std::vector<float> x(kLength);
  for (std::size_t n = 0; n < kLength; ++n) {
    x[n] = static_cast<float>(amplitude * std::sin(2.0 * std::numbers::pi * hz * static_cast<double>(n) / kRate));
  }
  return x;
}

// The amplitude of the tone at `hz` in the steady middle, by the direct sum.
double Amplitude(const std::vector<double>& y, double hz) {
  std::complex<double> sum;
  for (std::size_t n = kFrom; n < kFrom + kSpan; ++n) {
    sum += y[n] * std::polar(1.0, -2.0 * std::numbers::pi * hz * static_cast<double>(n) / kRate);
  }
  return 2.0 * std::abs(sum) / kSpan;
}

// Power reduction: sin² = (1 − cos 2φ)/2, sin³ = (3 sin φ − sin 3φ)/4,
// sin⁹ = (126 sin φ − 84 sin 3φ + 36 sin 5φ − 9 sin 7φ + sin 9φ)/256.
TEST(BandLimitedNonlinearity, HarmonicsFollowTheClosedFormAndNoneFoldsBack) {
  constexpr double A = 0.5;
  const double a9 = 0.2 * std::pow(A, 9) / 256.0;
  struct Case {
    double hz;
    std::vector<double> a;
    std::vector<double> amplitudes;  // of harmonics 1, 2, 3, … as far as they are below half the rate
  };
  const Case cases[] = {
      {1000.0, {0.1, 0.05}, {A + 0.75 * 0.05 * A * A * A, 0.1 * A * A / 2, 0.05 * A * A * A / 4, 0.0}},
      {9000.0, {0.1, 0.05}, {A + 0.75 * 0.05 * A * A * A, 0.1 * A * A / 2}},  // H3 at 27 kHz
      {2000.0, {0, 0, 0, 0, 0, 0, 0, 0.2}, {A + 126 * a9, 0, 84 * a9, 0, 36 * a9, 0, 9 * a9, 0, a9}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hz);
    const std::vector<double> y = DriveBandLimited(c.a, Sine(A, c.hz));
    ASSERT_EQ(y.size(), kLength + kBandLimitTail);
    for (std::size_t k = 1; k <= c.amplitudes.size(); ++k) {
      const double want = c.amplitudes[k - 1];
      EXPECT_NEAR(Amplitude(y, static_cast<double>(k) * c.hz), want, 1e-4 * want + 1e-9) << "harmonic " << k;
    }
    // Above half the rate a harmonic is gone, and it does not come back folded.
    for (int k = static_cast<int>(c.amplitudes.size()) + 1; k <= static_cast<int>(c.a.size()) + 1; ++k) {
      const double f = k * c.hz;
      EXPECT_LT(Amplitude(y, kRate * std::ceil(f / kRate) - f), 1e-9) << "harmonic " << k << " folded";
    }
  }
}

TEST(BandLimitedNonlinearity, WithoutCoefficientsTheSignalIsUntouched) {
  const std::vector<float> x = Sine(0.9, 1234.0);
  const std::vector<double> y = DriveBandLimited({}, x);
  ASSERT_EQ(y.size(), x.size());
  for (std::size_t n = 0; n < x.size(); ++n) ASSERT_EQ(y[n], x[n]);
}

}  // namespace
}  // namespace quarvel::platform::simrig

namespace quarvel::platform::simrig {
namespace {

TEST(ParseNonlinearity, CoefficientsFromA2OnAndNothingForAnyOtherText) {
  EXPECT_EQ(ParseNonlinearity("0.1,-0.05"), (std::vector<double>{0.1, -0.05}));
  EXPECT_EQ(ParseNonlinearity("1000"), (std::vector<double>{1000.0}));
  for (const char* bad : {"", "0.1,", ",0.1", "0.1,x", "1e4", "nan", "inf", "0,1 ", "0;1"}) {
    EXPECT_FALSE(ParseNonlinearity(bad)) << bad;
  }
}

}  // namespace
}  // namespace quarvel::platform::simrig
