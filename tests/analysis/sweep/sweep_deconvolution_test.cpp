#include "analysis/sweep/sweep_deconvolution.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <fftw3.h>
#include <random>
#include <vector>

#include "sweep_fixture.h"

namespace quarvel::analysis::sweep {
namespace {

using testing::FirMagnitude;
using testing::Played;
using testing::Through;

// The response's transfer function by FFTW, read at a frequency between bins as the nearest bin.
std::vector<std::complex<double>> Spectrum(std::vector<double> x) {
  std::vector<std::complex<double>> out(x.size() / 2 + 1);
  fftw_plan plan = fftw_plan_dft_r2c_1d(static_cast<int>(x.size()), x.data(),
                                        reinterpret_cast<fftw_complex*>(out.data()), FFTW_ESTIMATE);
  fftw_execute(plan);
  fftw_destroy_plan(plan);
  return out;
}

double WorstDbInBand(const SweepPlan& p, const std::vector<std::complex<double>>& h,
                     const std::function<double(double)>& want) {
  double worst = 0.0;
  const double binHz = static_cast<double>(p.sampleRate) / static_cast<double>(p.transformSize);
  for (std::size_t k = 0; k < h.size(); ++k) {
    const double f = static_cast<double>(k) * binHz;
    if (f < p.startHz || f > p.endHz) continue;
    worst = std::max(worst, std::abs(20.0 * std::log10(std::abs(h[k]) / want(f))));
  }
  return worst;
}

TEST(SweepDeconvolution, AWireIsFlatOverTheSweptBandAndPeaksAtItsDelay) {
  for (const std::uint32_t rate : {44100u, 96000u, 192000u}) {
    SCOPED_TRACE(rate);
    const SweepPlan p = testing::Plan({.sampleRate = rate, .seconds = 1.0, .levelDb = -10.0});
    const std::vector<float> played = Played(p);
    SweepDeconvolution deconvolution(p, played);
    deconvolution.Add(Through(p, played, {}, {0.5}, 384));
    const std::vector<double> h = deconvolution.ImpulseResponse();
    ASSERT_EQ(h.size(), p.transformSize);
    EXPECT_EQ(std::max_element(h.begin(), h.end()) - h.begin(), 384);
    // A unit impulse limited to the band 0 … f2 peaks at 2·f2/rate.
    EXPECT_NEAR(h[384], 0.5 * 2.0 * p.endHz / rate, 0.005);
    EXPECT_LT(WorstDbInBand(p, Spectrum(h), [](double) { return 0.5; }), 1e-4);
  }
}

// Dual channel: the measurement through an FIR and its own latency, the reference through the
// card's own response (another FIR) and another latency; the card's response and the
// reference's latency divide out, the time origin is the reference's.
TEST(SweepDeconvolution, TheReferenceSetsTheOriginAndCancelsWhatBothChannelsShare) {
  const SweepPlan p = testing::Plan({.sampleRate = 48000, .startHz = 20.0, .seconds = 2.0});
  const std::vector<float> played = Played(p);
  const std::vector<double> card = {0.9, 0.05, -0.02};
  const std::vector<double> dut = {0.0, 0.0, 0.0, 0.0, 0.0, 1.0, -0.4, 0.1};  // peak 5 samples late
  std::vector<double> both(card.size() + dut.size() - 1, 0.0);
  for (std::size_t i = 0; i < card.size(); ++i)
    for (std::size_t j = 0; j < dut.size(); ++j) both[i + j] += card[i] * dut[j];
  SweepDeconvolution deconvolution(p, played);
  deconvolution.Add(Through(p, played, {}, both, 1000), Through(p, played, {}, card, 1000));
  const std::vector<double> h = deconvolution.ImpulseResponse();
  EXPECT_EQ(std::max_element(h.begin(), h.end()) - h.begin(), 5);
  EXPECT_LT(WorstDbInBand(p, Spectrum(h), [&](double f) { return FirMagnitude(dut, f, 48000); }), 1e-3);
}

// Two captures of different latencies and opposite noise: aligned by their references, the
// average is the noise-free response; without the alignment the latency would smear it.
TEST(SweepDeconvolution, AveragingIsCoherentAcrossLatencies) {
  const SweepPlan p = testing::Plan({.sampleRate = 48000, .seconds = 1.0});
  const std::vector<float> played = Played(p);
  std::mt19937 random(378272);
  std::normal_distribution<float> noise(0.0f, 0.01f);
  SweepDeconvolution deconvolution(p, played);
  std::vector<float> n(p.CaptureFrames());
  // Silent at the end, so that both latencies keep all of it.
  for (std::size_t t = 0; t + 1000 < n.size(); ++t) n[t] = noise(random);
  for (const auto& [latency, sign] : {std::pair{300u, 1.0f}, std::pair{517u, -1.0f}}) {
    std::vector<float> measured = Through(p, played, {}, {0.0, 0.0, 0.7}, latency);
    const std::vector<float> reference = Through(p, played, {}, {1.0}, latency);
    // The noise is shifted with the latency, so that the aligned copies cancel.
    for (std::size_t t = latency; t < measured.size(); ++t) measured[t] += sign * n[t - latency];
    deconvolution.Add(measured, reference);
  }
  EXPECT_EQ(deconvolution.Captures(), 2u);
  const std::vector<double> h = deconvolution.ImpulseResponse();
  EXPECT_EQ(std::max_element(h.begin(), h.end()) - h.begin(), 2);
  EXPECT_LT(WorstDbInBand(p, Spectrum(h), [](double) { return 0.7; }), 1e-3);
}

// Independent noise in n captures: the average's noise falls by √n, here measured in the
// response's late part, where nothing but noise is left.
TEST(SweepDeconvolution, AveragingLowersTheNoiseBySquareRootOfTheCount) {
  const SweepPlan p = testing::Plan({.sampleRate = 48000, .seconds = 1.0});
  const std::vector<float> played = Played(p);
  std::mt19937 random(4711);
  std::normal_distribution<float> noise(0.0f, 0.01f);
  const auto noiseRms = [&](int captures) {
    SweepDeconvolution deconvolution(p, played);
    for (int i = 0; i < captures; ++i) {
      std::vector<float> measured = Through(p, played, {}, {1.0}, 0);
      for (float& v : measured) v += noise(random);
      deconvolution.Add(measured);
    }
    const std::vector<double> h = deconvolution.ImpulseResponse();
    double sum = 0.0;
    for (std::size_t t = 10000; t < 40000; ++t) sum += h[t] * h[t];
    return std::sqrt(sum / 30000.0);
  };
  const double one = noiseRms(1);
  EXPECT_NEAR(20.0 * std::log10(one / noiseRms(4)), 6.02, 0.5);
  EXPECT_NEAR(20.0 * std::log10(one / noiseRms(16)), 12.04, 0.5);
}

}  // namespace
}  // namespace quarvel::analysis::sweep
