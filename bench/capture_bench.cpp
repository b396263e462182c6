// The processing of one completed capture at order 17 with time correction: level scan,
// reference extraction and correlation, reference peak, accumulation, average, response
// correlation and peak search, as the engine runs it on the notification. Reported as a
// percentage of the capture's audio duration at 48000 Hz (2N / 48000 s), beside each stage
// alone and an FFTW correlation of the same length as the reference.

#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <cmath>
#include <complex>
#include <cstdint>
#include <random>
#include <vector>

#include "dsp/mls_correlation.h"
#include "measure/capture_blocks.h"
#include "measure/headless_host.h"
#include "measure/measurement_engine.h"
#include "measure/process_values.h"
#include "platform/memory_settings_store.h"
#include "tests/support/fake_application.h"
#include "tests/support/fake_dialogs.h"
#include "tests/support/fake_wave_audio.h"
#include "bench/ratio_reporter.h"

namespace {

using namespace quarvel;

constexpr std::int16_t kOrder = 17;
constexpr std::size_t kN = std::size_t{1} << kOrder;
constexpr double kRate = 48000.0;
// 2N = 262144 frames at 48000 Hz: 5.46 s, so a processing time of 54.6 ms would be 1 %.
constexpr double kAudioSeconds = 2.0 * kN / kRate;

// A stereo recording of 3N frames: the playback on the left 300 frames late, and on the
// right through a short filter with noise, as a loopback measurement would give it.
std::vector<std::int16_t> Recording(std::span<const std::int16_t> played) {
  std::mt19937 random(378272);
  std::normal_distribution<double> noise(0.0, 30.0);
  std::vector<std::int16_t> frames(6 * kN, 0);
  // j counts frames of the recording. The first 300 stay silent, and so does what lies beyond the
  // end of `played`: with the 2N samples of StageData, the frames from 2N + 300 on.
  for (std::size_t j = 300; j < 3 * kN && j - 300 < played.size(); ++j) {
    const double now = played[j - 300];
    const double before = j > 300 ? played[j - 301] : 0.0;
    frames[2 * j] = played[j - 300];
    // The filter's gain is 0.8 at most, which leaves the noise room within 16 bits: for ±16422 the
    // right channel is about ±13138 after a change of sign and ±6569 otherwise.
    frames[2 * j + 1] = static_cast<std::int16_t>(std::lround(0.6 * now - 0.2 * before + noise(random)));
  }
  return frames;
}

// Times the engine's handling of a finished capture alone. The recording is made from the engine's
// own output buffer, so PrepareMeasurement comes first; each pass then starts a run and delivers
// the capture with the clock stopped, and the clock runs only while the pending events are
// processed.
void BM_ProcessCapture(benchmark::State& state) {
  measure::SetMlsOrder(kOrder);
  measure::SetSampleRate(48000);
  testing::FakeApplication app;
  testing::FakeDialogs dialogs;
  platform::MemorySettingsStore store;
  measure::HeadlessHost host;
  testing::FakeWaveAudio audio(app);
  measure::MeasurementEngine engine(audio, store, dialogs, app, host);
  engine.Settings().AtcEnabled = true;
  engine.PrepareMeasurement();
  const std::vector<std::int16_t> recording = Recording(engine.TimeData().OutputBuffer);
  for (auto _ : state) {
    state.PauseTiming();
    engine.RunMlsOnly();
    audio.CompleteCapture(recording);
    audio.ClearCalls();
    state.ResumeTiming();
    app.ProcessPendingEvents();
  }
  // Without a valid result the time would mean nothing, so the run is marked as failed. The peak
  // is expected at index N − 1 = 131071; only the last pass is checked.
  if (!engine.TimeData().DataValid || engine.TimeData().PeakPosition != static_cast<std::int32_t>(kN - 1)) {
    state.SkipWithError("the capture was not measured");
  }
  state.counters[bench::kAudioSecondsCounter] = bench::AudioSeconds(kAudioSeconds);
}
BENCHMARK(BM_ProcessCapture)->Unit(benchmark::kMillisecond);

// The stages alone, on the same data.
struct StageData {
  // The input is random signs, not a maximum length sequence: the stages need its length and
  // level, and none of their benchmarks checks a result. The reference is the left channel's first
  // N frames, the 300 silent ones included.
  StageData() : recording(6 * kN), reference(kN), sum(kN, 0.0), response(kN) {
    std::vector<std::int16_t> played(2 * kN);
    std::mt19937 random(378272);
    for (auto& s : played) s = random() & 1 ? 16422 : -16422;
    recording = Recording(played);
    for (std::size_t i = 0; i < kN; ++i) reference[i] = recording[2 * i];
  }
  std::vector<std::int16_t> recording;
  std::vector<std::int16_t> reference;
  std::vector<double> sum;
  std::vector<double> response;
};

void BM_LevelScan(benchmark::State& state) {
  StageData d;
  // DoNotOptimize makes the result count as used; the compiler could otherwise drop the scan.
  for (auto _ : state) benchmark::DoNotOptimize(measure::PeakMagnitude(d.recording, 0, 2, 2 * kN));
  state.counters[bench::kAudioSecondsCounter] = bench::AudioSeconds(kAudioSeconds);
}
BENCHMARK(BM_LevelScan)->Unit(benchmark::kMicrosecond);

void BM_CompactLeftChannel(benchmark::State& state) {
  StageData d;
  for (auto _ : state) {
    // The recording is not restored between passes, so from the second on the input is what the
    // pass before left.
    measure::CompactLeftChannel(d.recording, kN);
    benchmark::ClobberMemory();
  }
  state.counters[bench::kAudioSecondsCounter] = bench::AudioSeconds(kAudioSeconds);
}
BENCHMARK(BM_CompactLeftChannel)->Unit(benchmark::kMicrosecond);

void BM_ReferenceCorrelation(benchmark::State& state) {
  StageData d;
  for (auto _ : state) {
    dsp::CorrelateMlsSamples(kOrder, d.reference, d.response);
    // Makes the compiler assume that memory is read here, so that the writes to `response` are not
    // dropped.
    benchmark::ClobberMemory();
  }
  state.counters[bench::kAudioSecondsCounter] = bench::AudioSeconds(kAudioSeconds);
}
BENCHMARK(BM_ReferenceCorrelation)->Unit(benchmark::kMicrosecond);

void BM_PeakSearch(benchmark::State& state) {
  StageData d;
  // Correlated once before the loop, so that the search alone is timed and does not run over
  // zeros.
  dsp::CorrelateMlsSamples(kOrder, d.reference, d.response);
  for (auto _ : state) benchmark::DoNotOptimize(measure::FindPeak(d.response));
  state.counters[bench::kAudioSecondsCounter] = bench::AudioSeconds(kAudioSeconds);
}
BENCHMARK(BM_PeakSearch)->Unit(benchmark::kMicrosecond);

void BM_Accumulate(benchmark::State& state) {
  StageData d;
  // Index 262747 is the right channel, hence the odd offset, of frame N + 301 = 131373, past the
  // 300 frames of delay and one block of N. The sum is not cleared between passes and keeps
  // accumulating.
  for (auto _ : state) benchmark::DoNotOptimize(measure::AccumulateBlock(d.recording, 2 * (kN + 301) + 1, 2, d.sum));
  state.counters[bench::kAudioSecondsCounter] = bench::AudioSeconds(kAudioSeconds);
}
BENCHMARK(BM_Accumulate)->Unit(benchmark::kMicrosecond);

void BM_ResponseCorrelation(benchmark::State& state) {
  StageData d;
  measure::AccumulateBlock(d.recording, 2 * (kN + 301) + 1, 2, d.sum);
  for (auto _ : state) {
    dsp::CorrelateMls(kOrder, d.sum, d.response);
    benchmark::ClobberMemory();
  }
  state.counters[bench::kAudioSecondsCounter] = bench::AudioSeconds(kAudioSeconds);
}
BENCHMARK(BM_ResponseCorrelation)->Unit(benchmark::kMicrosecond);

// Reference: a circular correlation of the same length through FFTW (forward transforms of
// block and sequence, product, inverse), planned once with FFTW_MEASURE.
void BM_FftwCorrelationReference(benchmark::State& state) {
  StageData d;
  const int n = static_cast<int>(kN);
  double* in = fftw_alloc_real(kN);
  double* out = fftw_alloc_real(kN);
  fftw_complex* spectrum = fftw_alloc_complex(kN / 2 + 1);
  fftw_complex* sequence = fftw_alloc_complex(kN / 2 + 1);
  // Planning with FFTW_MEASURE overwrites the arrays, so both plans are made before any data goes
  // in.
  const fftw_plan forward = fftw_plan_dft_r2c_1d(n, in, spectrum, FFTW_MEASURE);
  const fftw_plan inverse = fftw_plan_dft_c2r_1d(n, spectrum, out, FFTW_MEASURE);
  for (std::size_t i = 0; i < kN; ++i) in[i] = d.reference[i];
  fftw_execute(forward);
  for (std::size_t k = 0; k <= kN / 2; ++k) {
    sequence[k][0] = spectrum[k][0];
    // The conjugate turns the product below from a convolution into a correlation; this spectrum
    // is prepared once, outside the timing.
    sequence[k][1] = -spectrum[k][1];
  }
  for (auto _ : state) {
    for (std::size_t i = 0; i < kN; ++i) in[i] = d.sum[i];
    fftw_execute(forward);
    for (std::size_t k = 0; k <= kN / 2; ++k) {
      const std::complex<double> product = std::complex<double>(spectrum[k][0], spectrum[k][1]) *
                                           std::complex<double>(sequence[k][0], sequence[k][1]);
      spectrum[k][0] = product.real();
      spectrum[k][1] = product.imag();
    }
    // The inverse may destroy `spectrum`, which the next pass computes anew. FFTW does not divide
    // by N, and the factor is left in, as only the time matters.
    fftw_execute(inverse);
    benchmark::DoNotOptimize(out[0]);
  }
  fftw_destroy_plan(forward);
  fftw_destroy_plan(inverse);
  fftw_free(in);
  fftw_free(out);
  fftw_free(spectrum);
  fftw_free(sequence);
  state.counters[bench::kAudioSecondsCounter] = bench::AudioSeconds(kAudioSeconds);
}
BENCHMARK(BM_FftwCorrelationReference)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  // Each pair sets a benchmark beside the FFTW reference; the names must match the functions
  // registered above.
  return quarvel::bench::RunBenchmarks(argc, argv,
                                       {{"BM_ProcessCapture", "BM_FftwCorrelationReference"},
                                        {"BM_ReferenceCorrelation", "BM_FftwCorrelationReference"},
                                        {"BM_ResponseCorrelation", "BM_FftwCorrelationReference"}});
}
