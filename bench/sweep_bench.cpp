// The sweep's analysis against the audio time of its capture, and the FFTW wrapper against
// one execution of an FFTW plan of the same size, planned once (FFTW_ESTIMATE, as the wrapper
// plans) outside the timed loop. The ratios are printed after the runs.
#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <complex>
#include <random>
#include <vector>

#include "analysis/spectrum/fftw_transform.h"
#include "analysis/sweep/harmonic_separation.h"
#include "analysis/sweep/sweep_deconvolution.h"
#include "bench/ratio_reporter.h"
#include "bench/test_signals.h"
#include "platform/simrig/dut_model.h"
#include "platform/simrig/float_render.h"

namespace {

namespace analysis = quarvel::analysis;
namespace sweep = quarvel::analysis::sweep;
namespace simrig = quarvel::platform::simrig;

constexpr std::size_t kTransformSize = std::size_t{1} << 21;

// A 10 s sweep at 96 kHz through the room with a2, a3, its reference alongside; timed are the
// deconvolution by the reference and the separation of the harmonics, also in percent of the
// capture's audio time.
void BM_SweepAnalysis(benchmark::State& state) {
  const sweep::SweepPlan plan = *sweep::PlanSweep({.sampleRate = 96000, .seconds = 10.0}).plan;
  const std::vector<double> samples = sweep::SweepSamples(plan);
  const std::vector<float> played(samples.begin(), samples.end());
  std::mt19937_64 random(1);
  const quarvel::platform::FloatRecording recording = simrig::RenderFloatCapture(
      simrig::BuildDutFilter(simrig::DutModel::Room(), 96000), {0.05, 0.02}, played, plan.CaptureFrames(), 384, 1e-4,
      random);
  for (auto _ : state) {
    sweep::SweepDeconvolution deconvolution(plan, played);
    deconvolution.Add(recording.right, recording.left);
    const sweep::SeparatedSweep separated = sweep::SeparateHarmonics(plan, deconvolution.ImpulseResponse());
    benchmark::DoNotOptimize(separated.distortion.data());
  }
  state.counters[quarvel::bench::kAudioSecondsCounter] =
      quarvel::bench::AudioSeconds(static_cast<double>(plan.CaptureFrames()) / plan.sampleRate);
}
BENCHMARK(BM_SweepAnalysis)->Unit(benchmark::kMillisecond);

void BM_WrapperForward(benchmark::State& state) {
  const std::vector<double> x = quarvel::bench::UniformNoise(kTransformSize);
  std::vector<std::complex<double>> out(kTransformSize / 2 + 1);
  analysis::RealTransform transform(kTransformSize);
  for (auto _ : state) {
    transform.Forward(x, out);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_WrapperForward)->Unit(benchmark::kMillisecond);

void BM_FftwPlanExecute(benchmark::State& state) {
  const int n = static_cast<int>(kTransformSize);
  double* in = fftw_alloc_real(kTransformSize);
  fftw_complex* out = fftw_alloc_complex(kTransformSize / 2 + 1);
  const fftw_plan plan = fftw_plan_dft_r2c_1d(n, in, out, FFTW_ESTIMATE);
  const std::vector<double> x = quarvel::bench::UniformNoise(kTransformSize);
  std::copy(x.begin(), x.end(), in);
  for (auto _ : state) {
    fftw_execute(plan);
    benchmark::DoNotOptimize(out);
  }
  fftw_destroy_plan(plan);
  fftw_free(in);
  fftw_free(out);
}
BENCHMARK(BM_FftwPlanExecute)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return quarvel::bench::RunBenchmarks(argc, argv, {{"BM_WrapperForward", "BM_FftwPlanExecute"}});
}
