/*
 * Checks that a sweep's deconvolved response splits into the linear part and the harmonics, with
 * levels that match the algebra of a known polynomial distortion. A simulated device distorts,
 * filters and delays the played sweep; Measure deconvolves the capture and separates it, and
 * Expected supplies the levels to compare with. Further tests hold a purely linear path to almost
 * no distortion, and check the time origin of the linear response and the frequency grid of the
 * results.
 */
#include "analysis/sweep/harmonic_separation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "analysis/sweep/sweep_deconvolution.h"
#include "sweep_fixture.h"

namespace quarvel::analysis::sweep {
namespace {

using testing::FirMagnitude;
using testing::Played;
using testing::Through;

// Takes a ratio of amplitudes, not of energies, which must be above zero: 0.5 gives -6.02 dB.
double Db(double ratio) { return 20.0 * std::log10(ratio); }

// The same played samples feed both the deconvolution and the simulated capture, as in a real
// measurement. With a reference, both channels carry the same latency and it divides out; without
// one, the latency stays in the response as a delay.
SeparatedSweep Measure(const SweepPlan& p, const std::vector<double>& coefficients, const std::vector<double>& taps,
                       std::uint32_t latency, bool reference) {
  const std::vector<float> played = Played(p);
  SweepDeconvolution deconvolution(p, played);
  const std::vector<float> measured = Through(p, played, coefficients, taps, latency);
  if (reference) {
    deconvolution.Add(measured, Through(p, played, {}, {1.0}, latency));
  } else {
    deconvolution.Add(measured);
  }
  return SeparateHarmonics(p, deconvolution.ImpulseResponse());
}

// A sine of amplitude A through y = x + a2·x² + … + a5·x⁵, by the power-reduction formulas:
//   fundamental A + (3/4)a3A³ + (5/8)a5A⁵,  H2 a2A²/2 + a4A⁴/2,  H3 a3A³/4 + (5/16)a5A⁵,
//   H4 a4A⁴/8,  H5 a5A⁵/16.
struct ClosedForm {
  double fundamental;
  std::array<double, 4> harmonics;  // H2 … H5
};
ClosedForm Expected(double A, const std::vector<double>& a) {
  // The list starts at the square term, so a[0] belongs to x² and power must be at least 2. Powers
  // beyond its end count as zero.
  const auto c = [&](std::size_t power) { return power - 2 < a.size() ? a[power - 2] : 0.0; };
  // With A = 0.5 and a = {0.1, 0.05} the fundamental is 0.5 + 0.75·0.05·0.125 = 0.5047, H2 is
  // 0.1·0.25/2 = 0.0125 and H3 is 0.05·0.125/4 = 0.00156.
  return {A + 0.75 * c(3) * std::pow(A, 3) + 0.625 * c(5) * std::pow(A, 5),
          {c(2) * A * A / 2 + c(4) * std::pow(A, 4) / 2, c(3) * std::pow(A, 3) / 4 + 0.3125 * c(5) * std::pow(A, 5),
           c(4) * std::pow(A, 4) / 8, c(5) * std::pow(A, 5) / 16}};
}

// The captures are made at the sweep's rate, so the sweeps end below rate / (2·order): no
// harmonic folds back into the band.

struct NonlinearCase {
  const char* name;
  std::uint32_t rate;
  double endHz;
  double seconds;
  double levelDb;
  std::vector<double> coefficients;
  std::vector<double> taps;  // the linear part after the nonlinearity
  std::uint32_t latency;
  bool reference;
};

class HarmonicsMatchTheClosedForm : public ::testing::TestWithParam<NonlinearCase> {};

TEST_P(HarmonicsMatchTheClosedForm, OverTheBandWhereTheyAreMeasurable) {
  const NonlinearCase& c = GetParam();
  const SweepPlan p =
      testing::Plan({.sampleRate = c.rate, .endHz = c.endHz, .seconds = c.seconds, .levelDb = c.levelDb});
  const SeparatedSweep s = Measure(p, c.coefficients, c.taps, c.latency, c.reference);
  const ClosedForm want = Expected(p.amplitude, c.coefficients);
  // The cubic and fifth-order terms also change the level of the fundamental, so the expected gain
  // is not simply 1.
  const double gain = std::abs(want.fundamental / p.amplitude);
  std::array<double, 5> worst{};  // fundamental, H2 … H5
  std::array<int, 5> counted{};
  for (const DistortionPoint& point : s.distortion) {
    const double g1 = gain * FirMagnitude(c.taps, point.hz, c.rate);
    // In the first two octaves the fundamental's window cuts the ringing of the band's edge too.
    const bool fullLevel = point.hz >= 4.0 * p.startHz && point.hz <= p.fadeOutStartHz;
    if (fullLevel) worst[0] = std::max(worst[0], std::abs(point.fundamentalDb - Db(g1)));
    double power = 0.0;
    for (int k = 2; k <= 5; ++k) {
      const auto& got = point.harmonicDb[static_cast<std::size_t>(k - 2)];
      // The filter sits after the distortion, so a harmonic passes it at its own frequency k·f,
      // while the fundamental it is compared with passes at f.
      const double level = std::abs(want.harmonics[static_cast<std::size_t>(k - 2)] / p.amplitude) *
                           FirMagnitude(c.taps, k * point.hz, c.rate);
      // A harmonic must be reported only where it lies a sixth of an octave or more below the
      // fade-out, and must be absent elsewhere. With a fade from 7000 Hz, H2 ends near 3118 Hz and
      // H5 near 1247 Hz.
      const bool shown = point.hz >= 4.0 * p.startHz && k * point.hz * std::exp2(1.0 / 6) <= p.fadeOutStartHz;
      EXPECT_EQ(got.has_value(), shown) << "H" << k << " at " << point.hz << " Hz";
      // Harmonics that the polynomial does not produce have no level in dB to compare with.
      if (!got || level == 0.0) continue;
      // Only harmonics reported at this point enter the sum, so the expected THD loses its upper
      // terms as the frequency rises.
      power += level * level;
      const double error = std::abs(*got - Db(level / g1));
      worst[static_cast<std::size_t>(k - 1)] = std::max(worst[static_cast<std::size_t>(k - 1)], error);
      ++counted[static_cast<std::size_t>(k - 1)];
    }
    if (point.thd && power > 0.0) {
      EXPECT_NEAR(Db(*point.thd), Db(std::sqrt(power) / g1), 0.2) << "THD at " << point.hz << " Hz";
    }
  }
  EXPECT_LT(worst[0], 0.05) << "fundamental";
  for (int k = 2; k <= 5; ++k) {
    if (counted[static_cast<std::size_t>(k - 1)] == 0) continue;
    EXPECT_LT(worst[static_cast<std::size_t>(k - 1)], 0.2) << "H" << k;
  }
  // Guards against passing with nothing compared: at 24 points per octave, more than 100 points
  // mean over four octaves of H2.
  EXPECT_GT(counted[1], 100);
}

// The highest order present sets the limit on each sweep's end: 48000 / 6 = 8000 Hz for a cubic,
// and 96000 / 10 = 9600 Hz for the case that goes up to the fifth.
INSTANTIATE_TEST_SUITE_P(
    Sweeps, HarmonicsMatchTheClosedForm,
    ::testing::Values(
        NonlinearCase{"SecondAndThird", 48000, 7000.0, 4.0, -6.0, {0.1, 0.05}, {1.0}, 0, false},
        NonlinearCase{"UpToTheFifthWithReference", 96000, 9000.0, 3.0, -3.0, {0.05, 0.1, 0.02, 0.03}, {1.0}, 517, true},
        NonlinearCase{"ThroughALinearPartLate", 44100, 7000.0, 5.0, -6.0, {0.1, 0.05}, {0.6, 0.3, -0.1}, 384, false},
        NonlinearCase{"ShortAt192k", 192000, 30000.0, 1.0, -10.0, {0.2, 0.1}, {1.0}, 0, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(HarmonicSeparation, ALinearPathShowsNoDistortion) {
  const SweepPlan p = testing::Plan({.sampleRate = 48000, .seconds = 2.0});
  // These taps give a gain of 1.2 at the lowest frequencies, falling towards 0.8 at half the rate,
  // so a result that merely came out flat would fail.
  const std::vector<double> taps = {1.0, 0.2};
  const SeparatedSweep s = Measure(p, {}, taps, 100, true);
  double worst = 0.0;
  for (const DistortionPoint& point : s.distortion) {
    worst = std::max(worst, std::abs(point.fundamentalDb - Db(FirMagnitude(taps, point.hz, 48000))));
    if (point.thd) {
      EXPECT_LT(Db(*point.thd), -80.0) << point.hz << " Hz";
    }
  }
  EXPECT_LT(worst, 0.01);
}

TEST(HarmonicSeparation, TheLinearResponseKeepsItsOriginAndPeak) {
  const SweepPlan p = testing::Plan({.sampleRate = 48000, .seconds = 1.0});
  const SeparatedSweep s = Measure(p, {0.1}, {0.0, 0.0, 0.0, 0.8}, 384, false);
  // Without a reference the capture's latency remains: 384 samples plus the three zero taps before
  // the 0.8.
  EXPECT_EQ(s.peak, 387);
  ASSERT_GT(s.linear.size(), s.origin + 387);
  EXPECT_NEAR(s.linear[s.origin + 387], 0.8 * 2.0 * p.endHz / 48000.0, 0.01);  // band-limited, softly
  // The response runs to the end of the capture's tail.
  EXPECT_EQ(s.linear.size() - s.origin, p.tailFrames);
}

TEST(HarmonicSeparation, FrequenciesRunInTwentyFourthsOfAnOctaveOverTheSweep) {
  const SweepPlan p = testing::Plan({.sampleRate = 48000, .startHz = 20.0, .endHz = 20000.0, .seconds = 1.0});
  const std::vector<double> f = DistortionFrequencies(p);
  ASSERT_FALSE(f.empty());
  EXPECT_GE(f.front(), 20.0);
  EXPECT_LT(f.front(), 20.0 * std::exp2(1.0 / 24));
  EXPECT_LE(f.back(), 20000.0);
  // The grid is anchored at 1000 Hz rather than at the sweep's start. Here it begins 135 steps
  // lower, at about 20.26 Hz, so 1000 Hz is found at index 135; adding 0.5 rounds to the nearest
  // index.
  EXPECT_NEAR(f[static_cast<std::size_t>(24 * std::log2(1000.0 / f.front()) + 0.5)], 1000.0, 1e-9);
  // The small addition keeps an end that falls exactly on the grid from being rounded down a step.
  // Here 238 whole steps fit, which makes 239 frequencies.
  EXPECT_EQ(f.size(), static_cast<std::size_t>(std::floor(24 * std::log2(20000.0 / f.front()) + 1e-9)) + 1);
}

}  // namespace
}  // namespace quarvel::analysis::sweep
