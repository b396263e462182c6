/*
 * Compares the two transforms with a direct sum, with FFTW and with signals whose spectra are
 * known. PrepareFft sets the size that later calls of FftComplex and FftMagPhase work at, so the
 * two helpers below prepare and then transform, giving N/2 + 1 bins for N samples. The transforms
 * take the mean off first; the oracles do the same, which is why bin 0 is expected near zero
 * throughout.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <limits>
#include <numbers>
#include <vector>

#include "dsp/fft.h"
#include "tests/dsp/fft/spectrum_oracles.h"

namespace quarvel::dsp {
namespace {

using quarvel::testing::FftwBins;
using quarvel::testing::NaiveDftBins;
using quarvel::testing::RandomSignal;
using quarvel::testing::RelativeRmsError;

constexpr double kPi = std::numbers::pi;

std::vector<std::complex<double>> ComplexBins(std::span<const double> x) {
  // The largest size tested by name, 32768, still fits in these unsigned 16 bits.
  PrepareFft(static_cast<std::uint16_t>(x.size()));
  std::vector<TComplexBin> bins(x.size() / 2 + 1);
  FftComplex(x, bins);
  std::vector<std::complex<double>> out;
  for (const TComplexBin& bin : bins) out.emplace_back(bin.re, bin.im);
  return out;
}

std::vector<TMagPhaseBin> MagPhaseBins(std::span<const double> x) {
  PrepareFft(static_cast<std::uint16_t>(x.size()));
  std::vector<TMagPhaseBin> bins(x.size() / 2 + 1);
  FftMagPhase(x, bins);
  return bins;
}

// The angle between two phases, whatever turn each is on.
double PhaseDistance(double a, double b) { return std::abs(std::remainder(a - b, 2.0 * kPi)); }

TEST(FftComplex, MatchesNaiveDftAtSmallSizes) {
  for (int n = 2; n <= 256; n *= 2) {
    // Adding n to the seed gives each size its own signal, and a failure repeats with the same
    // data.
    const std::vector<double> x = RandomSignal(std::size_t(n), 378272u + unsigned(n));
    const double error = RelativeRmsError(ComplexBins(x), NaiveDftBins(x));
    EXPECT_LT(error, 1e-15) << "N = " << n << ": relative RMS error " << error;
  }
}

TEST(FftComplex, MatchesFftwAtMeasurementSizes) {
  for (int n = 4096; n <= kMaxFftSize; n *= 2) {
    // An offset, as a recorded response may have, that the mean removal must take away.
    std::vector<double> x = RandomSignal(std::size_t(n), 4711u + unsigned(n));
    for (double& v : x) v += 0.25;
    const double error = RelativeRmsError(ComplexBins(x), FftwBins(x));
    EXPECT_LT(error, 2e-15) << "N = " << n << ": relative RMS error " << error;
  }
}

TEST(FftMagPhase, IsThePolarFormOfFftwBins) {
  for (int n = 4096; n <= kMaxFftSize; n *= 2) {
    const std::vector<double> x = RandomSignal(std::size_t(n), 99u + unsigned(n));
    const std::vector<TMagPhaseBin> bins = MagPhaseBins(x);
    const std::vector<std::complex<double>> reference = FftwBins(x);
    // Bins 0 and N/2 are real, and a negative real bin has phase ±0 by design.
    std::vector<std::complex<double>> polar;
    // Leaves out the first and the last bin, so polar[0] is bin 1; the reference is shifted by one
    // below to match.
    for (std::size_t k = 1; k + 1 < bins.size(); ++k) polar.push_back(std::polar(bins[k].magnitude, bins[k].phase));
    const double error = RelativeRmsError(polar, std::span(reference).subspan(1, polar.size()));
    EXPECT_LT(error, 2e-15) << "N = " << n << ": relative RMS error " << error;
    const double nyquist = std::abs(reference.back().real());
    // A magnitude has lost the sign of the real bin, so the reference is compared by its absolute
    // value.
    EXPECT_NEAR(bins.back().magnitude, nyquist, 1e-14 * nyquist) << "N = " << n;
    // Zero compares equal to minus zero, so either sign of the zero phase passes.
    EXPECT_EQ(bins.back().phase, 0.0) << "N = " << n;
  }
}

TEST(FftMagPhase, AgreesWithFftComplexBinForBin) {
  const std::vector<double> x = RandomSignal(8192, 5);
  const std::vector<std::complex<double>> complexBins = ComplexBins(x);
  const std::vector<TMagPhaseBin> polarBins = MagPhaseBins(x);
  ASSERT_EQ(polarBins.size(), complexBins.size());
  for (std::size_t k = 0; k < complexBins.size(); ++k) {
    // Exact equality, without tolerance: both transforms must reach the same re and im, and the
    // polar one must convert them as Magnitude and PhaseAngle do.
    ASSERT_EQ(polarBins[k].magnitude, Magnitude(complexBins[k].real(), complexBins[k].imag())) << "bin " << k;
    ASSERT_EQ(polarBins[k].phase, PhaseAngle(complexBins[k].real(), complexBins[k].imag())) << "bin " << k;
  }
}

class FftKnownSignal : public ::testing::TestWithParam<int> {
 protected:
  int n() const { return GetParam(); }
};

TEST_P(FftKnownSignal, ImpulseAtZeroIsFlatWithZeroPhase) {
  std::vector<double> x(std::size_t(n()), 0.0);
  x[0] = 1.0;
  const std::vector<TMagPhaseBin> bins = MagPhaseBins(x);
  // The impulse has mean 1/N. Taking that off every sample lowers bin 0 from 1 to 0 and leaves the
  // others at 1, since a constant adds nothing to them.
  EXPECT_LT(bins[0].magnitude, 1e-15);
  for (std::size_t k = 1; k < bins.size(); ++k) {
    ASSERT_NEAR(bins[k].magnitude, 1.0, 1e-14) << "bin " << k;
    ASSERT_NEAR(bins[k].phase, 0.0, 1e-14) << "bin " << k;
  }
}

TEST_P(FftKnownSignal, ImpulseAtOneTurnsThePhaseLinearly) {
  std::vector<double> x(std::size_t(n()), 0.0);
  x[1] = 1.0;
  const std::vector<TMagPhaseBin> bins = MagPhaseBins(x);
  // Stops before N/2, where the expected turn is −π but a negative real bin is given phase ±0.
  for (int k = 1; k < n() / 2; ++k) {
    const double expected = -2.0 * kPi * k / n();
    ASSERT_NEAR(bins[std::size_t(k)].magnitude, 1.0, 1e-14) << "bin " << k;
    // Compared modulo a full turn, as −π and π are the same angle; the range is checked separately
    // below.
    ASSERT_LT(PhaseDistance(bins[std::size_t(k)].phase, expected), 1e-14) << "bin " << k;
    ASSERT_GE(bins[std::size_t(k)].phase, -kPi);
    ASSERT_LE(bins[std::size_t(k)].phase, kPi);
  }
  // With N = 2 the index n / 4 would be 0, the bin emptied by the mean removal. With N = 8 it is
  // bin 2, where −2π · 2 / 8 = −π/2.
  if (n() >= 4) {
    EXPECT_NEAR(bins[std::size_t(n() / 4)].phase, -kPi / 2, 1e-15);
  }
}

TEST_P(FftKnownSignal, ConstantGivesExactZeros) {
  const std::vector<double> x(std::size_t(n()), 3.0);
  // Filled with 7 beforehand, so a bin the transform fails to write cannot pass for a zero.
  std::vector<TComplexBin> complexBins(std::size_t(n() / 2 + 1), TComplexBin{7.0, 7.0});
  PrepareFft(static_cast<std::uint16_t>(n()));
  FftComplex(x, complexBins);
  for (std::size_t k = 0; k < complexBins.size(); ++k) {
    ASSERT_EQ(complexBins[k].re, 0.0) << "bin " << k;
    ASSERT_EQ(complexBins[k].im, 0.0) << "bin " << k;
  }
  for (const TMagPhaseBin& bin : MagPhaseBins(x)) {
    ASSERT_EQ(bin.magnitude, 0.0);
    // An empty bin has no direction; the phase it gets by convention is −π/2, not 0.
    ASSERT_EQ(bin.phase, -kPi / 2);
  }
}

// The names become N2, N4 and so on, as GoogleTest takes only letters, digits and underscores in
// them.
INSTANTIATE_TEST_SUITE_P(EverySize, FftKnownSignal,
                         ::testing::Values(2, 4, 8, 16, 32, 64, 128, 256, 512, 1024, 2048, 4096, 8192, 16384,
                                           32768),
                         [](const auto& info) { return "N" + std::to_string(info.param); });

TEST(FftTransform, ReadsAndWritesOnlyThePreparedSize) {
  constexpr int kN = 128;
  const double nan = std::numeric_limits<double>::quiet_NaN();
  std::vector<double> x = RandomSignal(300, 17);
  // Every bin sums over all samples of the block, so a single NaN read past sample 128 would
  // spread through the result.
  std::fill(x.begin() + kN, x.end(), nan);
  const std::vector<double> exact(x.begin(), x.begin() + kN);
  const std::vector<std::complex<double>> expected = FftwBins(exact);

  PrepareFft(kN);
  // A value no expected bin is likely to hold, so writes past bin 64 show up in the loop over bins
  // 65 to 199.
  const TComplexBin complexGuard{-5.0, 5.0};
  std::vector<TComplexBin> complexBins(200, complexGuard);
  FftComplex(x, complexBins);
  const TMagPhaseBin polarGuard{-6.0, 6.0};
  std::vector<TMagPhaseBin> polarBins(200, polarGuard);
  FftMagPhase(x, polarBins);

  std::vector<std::complex<double>> got;
  for (int k = 0; k <= kN / 2; ++k) {
    got.emplace_back(complexBins[std::size_t(k)].re, complexBins[std::size_t(k)].im);
    ASSERT_TRUE(std::isfinite(polarBins[std::size_t(k)].magnitude)) << "bin " << k;
  }
  const double error = RelativeRmsError(got, expected);
  EXPECT_LT(error, 1e-15) << "relative RMS error " << error;
  for (std::size_t k = kN / 2 + 1; k < 200; ++k) {
    ASSERT_EQ(complexBins[k].re, complexGuard.re) << "bin " << k;
    ASSERT_EQ(complexBins[k].im, complexGuard.im) << "bin " << k;
    ASSERT_EQ(polarBins[k].magnitude, polarGuard.magnitude) << "bin " << k;
    ASSERT_EQ(polarBins[k].phase, polarGuard.phase) << "bin " << k;
  }

  // Arrays of exactly the needed sizes are enough.
  std::vector<TComplexBin> fitting(kN / 2 + 1);
  // Needs no new PrepareFft: the size is still 128 from above, and the same input must give the
  // same last bin exactly.
  FftComplex(exact, fitting);
  EXPECT_EQ(fitting.back().re, complexBins[kN / 2].re);
}

}  // namespace
}  // namespace quarvel::dsp
