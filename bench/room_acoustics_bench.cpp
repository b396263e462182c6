// The room-acoustics table of a 2 s response at 48 kHz in third-octave bands, and a 40-slice
// waterfall of a 16k window, each beside one FFTW transform of the size it works on (planned
// once, outside the timed loop). The ratios are printed after the runs; the goals are 50 ms each.
#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "analysis/room/room_parameters.h"
#include "analysis/room/waterfall.h"
#include "analysis/spectrum/fftw_transform.h"
#include "bench/ratio_reporter.h"

namespace {

constexpr double kRate = 48000;

std::vector<double> RoomResponse(std::size_t length) {
  std::mt19937 random(7);
  std::normal_distribution<double> normal;
  std::vector<double> response(length);
  for (std::size_t n = 0; n < length; ++n) {
    response[n] = normal(random) * (std::exp(-6.9 * static_cast<double>(n) / kRate / 0.8) + 1e-3);
  }
  return response;
}

void BM_RoomTableThirds2s(benchmark::State& state) {
  const std::vector<double> response = RoomResponse(static_cast<std::size_t>(2 * kRate));
  for (auto _ : state) {
    benchmark::DoNotOptimize(quarvel::analysis::AnalyseRoom(response, kRate, quarvel::analysis::BandSpacing::Third));
  }
  state.SetLabel("goal: below 50 ms");
}

void BM_Waterfall40Slices16k(benchmark::State& state) {
  const std::vector<double> response = RoomResponse(32768);
  const quarvel::analysis::WaterfallSettings settings{0, 16384, 40, 0.0002, 0.25};
  for (auto _ : state) benchmark::DoNotOptimize(quarvel::analysis::Waterfall(response, kRate, settings));
  state.SetLabel("goal: below 50 ms");
}

// One plan execution of a real transform of n points on arrays FFTW allocated.
void BM_FftwR2c(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  double* in = fftw_alloc_real(static_cast<std::size_t>(n));
  fftw_complex* out = fftw_alloc_complex(static_cast<std::size_t>(n / 2 + 1));
  fftw_plan plan = fftw_plan_dft_r2c_1d(n, in, out, FFTW_ESTIMATE);
  const std::vector<double> x = RoomResponse(static_cast<std::size_t>(n));
  std::copy(x.begin(), x.end(), in);
  for (auto _ : state) {
    fftw_execute(plan);
    benchmark::DoNotOptimize(out[0][0]);
  }
  fftw_destroy_plan(plan);
  fftw_free(in);
  fftw_free(out);
}

}  // namespace

BENCHMARK(BM_RoomTableThirds2s)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Waterfall40Slices16k)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FftwR2c)->Arg(16384)->Arg(96000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  return quarvel::bench::RunBenchmarks(argc, argv,
                                       {{"BM_RoomTableThirds2s", "BM_FftwR2c/96000"},
                                        {"BM_Waterfall40Slices16k", "BM_FftwR2c/16384"}});
}
