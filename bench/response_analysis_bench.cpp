// Fractional-octave smoothing and minimum phase beside one FFTW transform of the size (the
// same plans the analysis uses). After the runs the ratios of our times to the reference are
// printed.
// The reference: RealTransform::Forward of 65536 (or 131072) real points, made once outside the
// loop, its FFTW_ESTIMATE plan reused, copies in and out included as in every analysis call.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "analysis/response/minimum_phase.h"
#include "analysis/response/octave_smoothing.h"
#include "analysis/spectrum/fftw_transform.h"
#include "bench/ratio_reporter.h"
#include "bench/test_signals.h"

namespace {

namespace analysis = quarvel::analysis;

constexpr std::size_t kPoints = 65536;
constexpr std::size_t kBins = 65536;

void BM_FftwReal65536(benchmark::State& state) {
  analysis::RealTransform transform(kPoints);
  const std::vector<double> x = quarvel::bench::DecayingNoise(kPoints);
  std::vector<analysis::Complex> bins(transform.Bins());
  for (auto _ : state) {
    transform.Forward(x, bins);
    benchmark::DoNotOptimize(bins.data());
  }
}

void BM_FftwReal131072(benchmark::State& state) {
  analysis::RealTransform transform(2 * kBins);
  const std::vector<double> x = quarvel::bench::DecayingNoise(2 * kBins);
  std::vector<analysis::Complex> bins(transform.Bins());
  for (auto _ : state) {
    transform.Forward(x, bins);
    benchmark::DoNotOptimize(bins.data());
  }
}

// 65536 bins smoothed at 1/48 octave, the bands made once as for every later curve.
void BM_Smoothing48(benchmark::State& state) {
  const std::vector<analysis::Complex> h = analysis::RealTransform(2 * kBins - 2).Forward(quarvel::bench::DecayingNoise(2 * kBins - 2));
  analysis::OctaveBands bands({.n = 48, .variable = false}, kBins, 48000.0 / (2 * kBins));
  std::vector<double> power(kBins);
  std::vector<analysis::Complex> mean(kBins);
  for (auto _ : state) {
    bands.Smooth(h, power, mean);
    benchmark::DoNotOptimize(power.data());
  }
}

void BM_Smoothing48Bands(benchmark::State& state) {
  for (auto _ : state) {
    analysis::OctaveBands bands({.n = 48, .variable = false}, kBins, 48000.0 / (2 * kBins));
    benchmark::DoNotOptimize(&bands);
  }
}

std::vector<double> Magnitude() {
  const std::vector<analysis::Complex> h = analysis::RealTransform(kPoints).Forward(quarvel::bench::DecayingNoise(kPoints));
  std::vector<double> magnitude(h.size());
  for (std::size_t k = 0; k < h.size(); ++k) magnitude[k] = std::abs(h[k]);
  return magnitude;
}

void BM_MinimumPhase65536(benchmark::State& state) {
  const std::vector<double> magnitude = Magnitude();
  analysis::MinimumPhaseTransform minimum(kPoints);
  std::vector<double> phase(magnitude.size());
  for (auto _ : state) {
    minimum.Compute(magnitude, phase);
    benchmark::DoNotOptimize(phase.data());
  }
}

// With its group delay, as the frequency window asks for it.
void BM_MinimumPhaseAndDelay65536(benchmark::State& state) {
  const std::vector<double> magnitude = Magnitude();
  analysis::MinimumPhaseTransform minimum(kPoints);
  std::vector<double> phase(magnitude.size());
  std::vector<double> delay(magnitude.size());
  for (auto _ : state) {
    minimum.Compute(magnitude, phase, delay);
    benchmark::DoNotOptimize(delay.data());
  }
}

BENCHMARK(BM_FftwReal65536)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FftwReal131072)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Smoothing48)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Smoothing48Bands)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MinimumPhase65536)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MinimumPhaseAndDelay65536)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  return quarvel::bench::RunBenchmarks(argc, argv,
                                       {{"BM_Smoothing48", "BM_FftwReal65536"},
                                        {"BM_Smoothing48", "BM_FftwReal131072"},
                                        {"BM_MinimumPhase65536", "BM_FftwReal65536"},
                                        {"BM_MinimumPhaseAndDelay65536", "BM_FftwReal65536"}});
}
