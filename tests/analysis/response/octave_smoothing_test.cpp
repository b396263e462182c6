#include "analysis/response/octave_smoothing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <stdexcept>
#include <vector>

namespace quarvel::analysis {
namespace {

using std::numbers::pi;

// A direct sound and one reflection of gain a, d samples later: H(f) = 1 + a·e^(−2πi·f·d/rate).
Complex Comb(double f, double a, double d, double rate) { return 1.0 + a * std::polar(1.0, -2 * pi * f * d / rate); }

// The definition, computed bin by bin: every bin's frequency compared with the band's edges.
struct Smoothed {
  double levelDb;
  double phase;
};
Smoothed Definition(std::size_t k, std::size_t bins, double binWidth, double n, double a, double d, double rate) {
  const double f = k * binWidth;
  const double lo = f * std::pow(2.0, -1 / (2 * n));
  const double hi = f * std::pow(2.0, 1 / (2 * n));
  long double power = 0;
  Complex sum = 0;
  int count = 0;
  for (std::size_t j = 0; j < bins; ++j) {
    const double fj = j * binWidth;
    if (fj < lo || fj > hi) continue;
    const Complex h = Comb(fj, a, d, rate);
    power += std::norm(h);
    sum += h;
    ++count;
  }
  return {10 * std::log10(static_cast<double>(power / count)), std::arg(sum)};
}

TEST(OctaveSmoothingTest, CombMatchesTheDefinitionAtEveryBinForEveryFraction) {
  const double rate = 48000, d = 96, a = 0.8;  // a reflection 2 ms late
  const std::size_t n = 4096, bins = n / 2 + 1;
  const double binWidth = rate / n;
  std::vector<Complex> h(bins);
  for (std::size_t k = 0; k < bins; ++k) h[k] = Comb(k * binWidth, a, d, rate);
  for (const char* text : {"1", "2", "3", "6", "12", "24", "48", "var"}) {
    SCOPED_TRACE(text);
    const OctaveFraction fraction = ParseOctaveFraction(text);
    OctaveBands bands(fraction, bins, binWidth);
    std::vector<double> power(bins);
    std::vector<Complex> mean(bins);
    bands.Smooth(h, power, mean);
    double worstDb = 0, worstPhase = 0;
    for (std::size_t k = 1; k < bins; ++k) {
      const Smoothed want = Definition(k, bins, binWidth, BandsPerOctave(fraction, k * binWidth), a, d, rate);
      worstDb = std::max(worstDb, std::abs(10 * std::log10(power[k]) - want.levelDb));
      worstPhase = std::max(worstPhase, std::abs(std::remainder(std::arg(mean[k]) - want.phase, 2 * pi)));
    }
    EXPECT_LT(worstDb, 0.01);
    EXPECT_LT(worstDb, 1e-9);  // the same sums in another order
    EXPECT_LT(worstPhase, 1e-9);
  }
}

TEST(OctaveSmoothingTest, BandsAreTheFractionsWidthAndTheVariableOneWidens) {
  // At bin 1000 a 1/3-octave band spans 1000·2^(∓1/6): bins 891 … 1122.
  const OctaveBands third(ParseOctaveFraction("3"), 4097, 1.0);
  EXPECT_EQ(third.First(1000), 891u);
  EXPECT_EQ(third.Last(1000), 1122u);
  EXPECT_EQ(third.First(0), 0u);
  EXPECT_EQ(third.Last(0), 0u);
  EXPECT_EQ(third.Last(4096), 4096u);  // cut at the last bin
  const OctaveFraction var = ParseOctaveFraction("var");
  EXPECT_DOUBLE_EQ(BandsPerOctave(var, 50), 48);
  EXPECT_DOUBLE_EQ(BandsPerOctave(var, 100), 48);
  EXPECT_NEAR(BandsPerOctave(var, 1000), 12, 1e-12);  // halfway on the log axis: √(48·3)
  EXPECT_DOUBLE_EQ(BandsPerOctave(var, 10000), 3);
  EXPECT_DOUBLE_EQ(BandsPerOctave(var, 20000), 3);
}

TEST(OctaveSmoothingTest, AFractionNotOfferedIsRefusedNamingIt) {
  for (const char* text : {"4", "0", "1/3", "", "96"}) {
    try {
      ParseOctaveFraction(text);
      ADD_FAILURE() << text;
    } catch (const std::invalid_argument& e) {
      EXPECT_NE(std::string(e.what()).find("not \"" + std::string(text) + "\""), std::string::npos) << e.what();
    }
  }
  EXPECT_THROW(OctaveBands({.n = 5}, 10, 1.0), std::invalid_argument);
}

TEST(OctaveSmoothingTest, AQuietBandBesideLoudOnesKeepsItsDigits) {
  // 120 dB between the bins below 1000 and the bins above: the sums of the high bands are
  // differences of running sums 10^14 times larger, which plain double sums get wrong by 10^-3.
  const std::size_t bins = 65536;
  std::vector<Complex> h(bins);
  for (std::size_t k = 0; k < bins; ++k) h[k] = k < 1000 ? Complex(1e3 * (1 + 0.1 * std::sin(k * 0.7)), 0) : Complex(1e-3, 2e-3);
  OctaveBands bands(ParseOctaveFraction("48"), bins, 1.0);
  std::vector<double> power(bins);
  std::vector<Complex> mean(bins);
  bands.Smooth(h, power, mean);
  for (std::size_t k = 1100; k < bins; ++k) {
    ASSERT_NEAR(power[k] / 5e-6, 1.0, 1e-12) << k;
    ASSERT_NEAR(mean[k].real() / 1e-3, 1.0, 1e-12) << k;
    ASSERT_NEAR(mean[k].imag() / 2e-3, 1.0, 1e-12) << k;
  }
}

TEST(OctaveSmoothingTest, GroupDelayOfAPureDelayStaysThroughSmoothing) {
  // G = d·H for a pure delay: every band's weighted mean is d, whatever its width.
  const std::size_t bins = 2049;
  std::vector<Complex> h(bins), g(bins);
  for (std::size_t k = 0; k < bins; ++k) {
    h[k] = std::polar(1.0 + 0.5 * std::sin(k * 0.01), -2 * pi * k * 37.0 / 4096);
    g[k] = 37.0 * h[k];
  }
  std::vector<double> delay(bins);
  OctaveBands(ParseOctaveFraction("6"), bins, 10.0).SmoothGroupDelay(h, g, delay);
  for (std::size_t k = 0; k < bins; ++k) ASSERT_NEAR(delay[k], 37.0, 1e-9) << k;
}

}  // namespace
}  // namespace quarvel::analysis
