// Frequency-dependent windowing of an impulse response beside one FFTW transform of the same
// size (the plans the analysis uses), for 16384 and 65536 points at 48 kHz: a Hann window of
// 1 ms + 10 ms around sample 480, its right half 6 cycles of each bin's frequency where that is
// shorter. After the runs the ratios of our times to the reference are printed.
#include <benchmark/benchmark.h>

#include <vector>

#include "analysis/response/frequency_dependent_window.h"
#include "analysis/spectrum/fftw_transform.h"
#include "bench/ratio_reporter.h"
#include "bench/test_signals.h"

namespace {

namespace analysis = quarvel::analysis;

constexpr double kRate = 48000;
constexpr double kReference = 480;
constexpr double kCycles = 6;

void BM_FftwReal(benchmark::State& state) {
  const auto n = static_cast<std::size_t>(state.range(0));
  analysis::RealTransform transform(n);
  const std::vector<double> x = quarvel::bench::DecayingNoise(n);
  std::vector<analysis::Complex> bins(transform.Bins());
  for (auto _ : state) {
    transform.Forward(x, bins);
    benchmark::DoNotOptimize(bins.data());
  }
}

void BM_FrequencyDependent(benchmark::State& state) {
  const auto n = static_cast<std::size_t>(state.range(0));
  const std::vector<double> x = quarvel::bench::DecayingNoise(n);
  const analysis::ImpulseWindow window{.left = {.widthMs = 1, .shape = analysis::WindowShape::Hann},
                                       .right = {.widthMs = 10, .shape = analysis::WindowShape::Hann}};
  for (auto _ : state) {
    const std::vector<analysis::Complex> bins =
        analysis::FrequencyDependentTransform(x, n, kRate, kReference, window, kCycles, 0, n);
    benchmark::DoNotOptimize(bins.data());
  }
}

BENCHMARK(BM_FftwReal)->Arg(16384)->Arg(65536)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrequencyDependent)->Arg(16384)->Arg(65536)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  return quarvel::bench::RunBenchmarks(argc, argv,
                                       {{"BM_FrequencyDependent/16384", "BM_FftwReal/16384"},
                                        {"BM_FrequencyDependent/65536", "BM_FftwReal/65536"}},
                                       "one FFTW transform of the size");
}
