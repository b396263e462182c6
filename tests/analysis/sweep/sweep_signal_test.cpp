#include "analysis/sweep/sweep_signal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <fftw3.h>
#include <numbers>
#include <string>
#include <vector>

#include "sweep_fixture.h"

namespace quarvel::analysis::sweep {
namespace {

using testing::Plan;

TEST(SweepSignal, DefaultsEndAtNineTenthsOfNyquistAndWholeStartCycles) {
  for (const std::uint32_t rate : {44100u, 48000u, 88200u, 96000u, 176400u, 192000u}) {
    SCOPED_TRACE(rate);
    const SweepPlan p = Plan({.sampleRate = rate, .seconds = 2.0});
    EXPECT_DOUBLE_EQ(p.endHz, 0.9 * rate / 2.0);
    EXPECT_DOUBLE_EQ(p.startHz, 10.0);
    const double cycles = p.startHz * p.rateConstant;
    EXPECT_NEAR(cycles, std::round(cycles), 1e-9);
    EXPECT_NEAR(static_cast<double>(p.frames) / rate, p.rateConstant * std::log(p.endHz / p.startHz), 1.0 / rate);
    // Whole cycles of f1 in L move the length by up to half a step of ln(f2/f1)/f1.
    EXPECT_NEAR(static_cast<double>(p.frames) / rate, 2.0, std::log(p.endHz / p.startHz) / p.startHz / 2.0);
    EXPECT_GE(p.transformSize, p.CaptureFrames() + static_cast<std::size_t>(p.HarmonicAdvance(10)));
  }
}

// x(t) = A·sin(2π·f1·L·(e^(t/L) − 1)) between the fades, against the phase in long double.
// With f1·L whole (above) k·φ(t) and φ(t + L·ln k) differ by 2π·f1·L·(k − 1): the harmonics
// are the sweep itself, advanced.
TEST(SweepSignal, SamplesFollowTheClosedForm) {
  const SweepPlan p = Plan({.sampleRate = 48000, .startHz = 20.0, .seconds = 3.0, .levelDb = -3.0});
  const std::vector<double> x = SweepSamples(p);
  const long double L = p.rateConstant;
  double worst = 0.0;
  for (std::size_t n = p.fadeInFrames; n < p.frames - p.fadeOutFrames; ++n) {
    const long double t = static_cast<long double>(n) / p.sampleRate;
    const long double phase = 2.0L * std::numbers::pi_v<long double> * p.startHz * L * std::expm1(t / L);
    worst = std::max(worst, std::abs(x[n] - p.amplitude * static_cast<double>(std::sin(phase))));
  }
  EXPECT_LT(worst, 1e-9);
  EXPECT_NEAR(*std::max_element(x.begin(), x.end()), p.amplitude, 1e-6);
}

// Stationary phase: an exponential sweep of amplitude A has |X(f)| = (A/2)·√(L/f) per hertz,
// so an unscaled DFT has rate·(A/2)·√(L/f) in band. FFTW is the oracle.
TEST(SweepSignal, SpectrumFollowsTheExponentialSweepsClosedForm) {
  const SweepPlan p = Plan({.sampleRate = 48000, .startHz = 20.0, .seconds = 4.0, .levelDb = -6.0});
  const std::vector<double> x = SweepSamples(p);
  const int n = static_cast<int>(p.frames);
  std::vector<double> in(x);
  std::vector<std::complex<double>> out(static_cast<std::size_t>(n / 2 + 1));
  fftw_plan plan = fftw_plan_dft_r2c_1d(n, in.data(), reinterpret_cast<fftw_complex*>(out.data()), FFTW_ESTIMATE);
  fftw_execute(plan);
  fftw_destroy_plan(plan);
  for (const double centre : {100.0, 1000.0, 10000.0}) {
    // Power over a third of an octave smooths the ripple of the finite sweep.
    double sum = 0.0, want = 0.0;
    const double binHz = 48000.0 / n;
    for (auto k = static_cast<std::size_t>(centre / 1.12 / binHz); k * binHz < centre * 1.12; ++k) {
      const double f = static_cast<double>(k) * binHz;
      sum += std::norm(out[k]);
      const double closed = 48000.0 * p.amplitude / 2.0 * std::sqrt(p.rateConstant / f);
      want += closed * closed;
    }
    EXPECT_NEAR(10.0 * std::log10(sum / want), 0.0, 0.05) << centre << " Hz";
  }
}

TEST(SweepSignal, UnmeasurableSweepsAreRefusedWithAReason) {
  struct Case {
    SweepRequest request;
    std::string says;
  };
  const Case cases[] = {
      {{.sampleRate = 7999}, "sample rate"},
      {{.sampleRate = 400000}, "sample rate"},
      {{.seconds = 0.4}, "0.5 to 30 s"},
      {{.seconds = 31.0}, "0.5 to 30 s"},
      {{.startHz = 0.5}, "starts at 1 Hz"},
      {{.sampleRate = 48000, .endHz = 23000.0}, "ends at 22800 Hz or below"},
      {{.startHz = 1000.0, .endHz = 500.0}, "octave above"},
      {{.startHz = 1000.0, .endHz = 1900.0}, "octave above"},
      {{.levelDb = 0.5}, "level"},
      {{.sampleRate = 192000, .startHz = 10000.0, .endHz = 20000.0, .seconds = 30.0}, "memory"},
  };
  for (const Case& c : cases) {
    const PlannedSweep planned = PlanSweep(c.request);
    EXPECT_FALSE(planned.plan);
    EXPECT_NE(planned.error.find(c.says), std::string::npos) << planned.error;
  }
  // Whole cycles keep the length inside the limits: 30 s would round to 30.1 s here.
  const PlannedSweep longest = PlanSweep({.sampleRate = 96000, .seconds = 30.0});
  ASSERT_TRUE(longest.plan);
  EXPECT_LE(static_cast<double>(longest.plan->frames), 30.0 * 96000);
  EXPECT_TRUE(PlanSweep({.sampleRate = 192000, .seconds = 30.0}).plan);
  EXPECT_TRUE(PlanSweep({.startHz = 1000.0, .endHz = 2000.0, .seconds = 0.5}).plan);
}

TEST(SweepSignal, FadesStartAndEndAtSilence) {
  const SweepPlan p = Plan({.sampleRate = 44100, .seconds = 1.0});
  const std::vector<double> x = SweepSamples(p);
  EXPECT_EQ(x.front(), 0.0);
  EXPECT_LT(std::abs(x.back()), 1e-6);
  EXPECT_NEAR(p.FrequencyAt(static_cast<double>(p.fadeInFrames)), p.fadeInEndHz, 0.01 * p.fadeInEndHz);
  EXPECT_NEAR(p.FrequencyAt(static_cast<double>(p.frames - p.fadeOutFrames)), p.fadeOutStartHz,
              0.01 * p.fadeOutStartHz);
}

}  // namespace
}  // namespace quarvel::analysis::sweep
