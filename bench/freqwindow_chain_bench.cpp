// What follows a completed order-16 capture in the SMOOTH run mode, up to the frequency
// window's display curve: response correlation, peak search and SMOOTH window, the
// multi-resolution analysis of ComputeResponse, and PrepareDisplayCurve with the widest
// smoothing. Reported as a percentage of the capture's audio duration at 44100 Hz
// (2N / 44100 s), beside each stage alone and, as the yardstick, one FFTW transform of the
// 32768 points the analysis reads.

#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <cstdint>
#include <random>
#include <vector>

#include "dsp/mls.h"
#include "dsp/mls_correlation.h"
#include "freqwindow/display_curve.h"
#include "freqwindow/response_computation.h"
#include "measure/capture_blocks.h"
#include "bench/ratio_reporter.h"

namespace {

using namespace quarvel;

constexpr std::uint8_t kOrder = 16;
constexpr std::size_t kN = std::size_t{1} << kOrder;
constexpr std::uint16_t kRate = 44100;
constexpr double kAudioSeconds = 2.0 * kN / kRate;
constexpr std::int32_t kFitUpperBin = 14861;  // FIT at 44100 Hz: the bin of 20 kHz

// The averaged recording of one period: the sequence 300 samples late through a short
// filter, with noise.
std::vector<double> AveragedBlock() {
  const std::size_t length = kN - 1;
  std::vector<std::int16_t> mls(length);
  dsp::GenerateMls(kOrder, 16422, mls);
  std::mt19937 random(378272);
  std::normal_distribution<double> noise(0.0, 30.0);
  std::vector<double> block(kN, 0.0);
  for (std::size_t n = 0; n < length; ++n) {
    const double now = mls[(n + length - 300) % length];
    const double before = mls[(n + length - 301) % length];
    block[n] = 0.6 * now - 0.2 * before + noise(random);
  }
  return block;
}

struct Chain {
  Chain() : block(AveragedBlock()), response(kN, 0.0), doc(32768) {}

  freqwindow::TAnalysisWindow SmoothWindow() const {
    const std::int32_t peak = measure::FindPeak(std::span(response).first(kN - 1)).position;
    const std::int32_t cutLeft = peak > 20 ? peak - 20 : 1;
    return {response, cutLeft, cutLeft + 32768, true};
  }

  std::vector<double> block;
  std::vector<double> response;
  freqwindow::TResponseData doc;
  std::int32_t gain = 0;
};

void BM_SmoothChain(benchmark::State& state) {
  Chain c;
  c.doc.SmoothWidth = 21;
  for (auto _ : state) {
    dsp::CorrelateMls(kOrder, c.block, c.response);
    freqwindow::ComputeResponse(c.doc, c.SmoothWindow(), kRate);
    benchmark::DoNotOptimize(freqwindow::PrepareDisplayCurve(c.doc, kFitUpperBin, kRate, c.gain));
  }
  state.counters[bench::kAudioSecondsCounter] = bench::AudioSeconds(kAudioSeconds);
}
BENCHMARK(BM_SmoothChain)->Unit(benchmark::kMillisecond);

void BM_ResponseCorrelation(benchmark::State& state) {
  Chain c;
  for (auto _ : state) {
    dsp::CorrelateMls(kOrder, c.block, c.response);
    benchmark::ClobberMemory();
  }
  state.counters[bench::kAudioSecondsCounter] = bench::AudioSeconds(kAudioSeconds);
}
BENCHMARK(BM_ResponseCorrelation)->Unit(benchmark::kMillisecond);

void BM_SmoothComputeResponse(benchmark::State& state) {
  Chain c;
  dsp::CorrelateMls(kOrder, c.block, c.response);
  const freqwindow::TAnalysisWindow window = c.SmoothWindow();
  for (auto _ : state) {
    freqwindow::ComputeResponse(c.doc, window, kRate);
    benchmark::ClobberMemory();
  }
  state.counters[bench::kAudioSecondsCounter] = bench::AudioSeconds(kAudioSeconds);
}
BENCHMARK(BM_SmoothComputeResponse)->Unit(benchmark::kMicrosecond);

void BM_SmoothDisplayCurve(benchmark::State& state) {
  Chain c;
  dsp::CorrelateMls(kOrder, c.block, c.response);
  freqwindow::ComputeResponse(c.doc, c.SmoothWindow(), kRate);
  c.doc.SmoothWidth = static_cast<std::int32_t>(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(freqwindow::PrepareDisplayCurve(c.doc, kFitUpperBin, kRate, c.gain));
  state.counters[bench::kAudioSecondsCounter] = bench::AudioSeconds(kAudioSeconds);
}
BENCHMARK(BM_SmoothDisplayCurve)->Arg(1)->Arg(21)->Unit(benchmark::kMicrosecond);

// The linear preparation of a 16384-point response with the widest smoothing, every paint.
void BM_LinearDisplayCurve(benchmark::State& state) {
  Chain c;
  dsp::CorrelateMls(kOrder, c.block, c.response);
  freqwindow::TResponseData doc(16384);
  freqwindow::ComputeResponse(doc, {c.response, 1, 16385, false}, kRate);
  doc.SmoothWidth = 21;
  for (auto _ : state) benchmark::DoNotOptimize(freqwindow::PrepareDisplayCurve(doc, 8192, kRate, c.gain));
}
BENCHMARK(BM_LinearDisplayCurve)->Unit(benchmark::kMicrosecond);

// Yardstick: one FFTW real transform of the 32768 points, planned once with FFTW_MEASURE.
void BM_FftwReference32768(benchmark::State& state) {
  double* in = fftw_alloc_real(32768);
  fftw_complex* out = fftw_alloc_complex(32768 / 2 + 1);
  const fftw_plan plan = fftw_plan_dft_r2c_1d(32768, in, out, FFTW_MEASURE);
  Chain c;
  dsp::CorrelateMls(kOrder, c.block, c.response);
  for (auto _ : state) {
    for (std::size_t i = 0; i < 32768; ++i) in[i] = c.response[i];
    fftw_execute(plan);
    benchmark::DoNotOptimize(out[1][0]);
  }
  fftw_destroy_plan(plan);
  fftw_free(in);
  fftw_free(out);
  state.counters[bench::kAudioSecondsCounter] = bench::AudioSeconds(kAudioSeconds);
}
BENCHMARK(BM_FftwReference32768)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  return quarvel::bench::RunBenchmarks(argc, argv,
                                       {{"BM_SmoothChain", "BM_FftwReference32768"},
                                        {"BM_SmoothComputeResponse", "BM_FftwReference32768"},
                                        {"BM_SmoothDisplayCurve/21", "BM_FftwReference32768"}});
}
