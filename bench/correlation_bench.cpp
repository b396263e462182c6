// CorrelateMls beside the FFT routes a user would take to the same impulse response:
//  (a) circular cross-correlation with L-point FFTW real transforms,
//  (b) a two-period recording correlated with one period through 2^(n+1)-point transforms,
//  (c) as a yardstick, one FFTW real transform of 2^n points.
// FFTW plans are made once, outside the timed loops.
#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <algorithm>
#include <complex>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "dsp/mls.h"
#include "dsp/mls_correlation.h"
#include "bench/ratio_reporter.h"

namespace {

using quarvel::dsp::CorrelateMls;
using quarvel::dsp::CorrelateMlsSamples;
using quarvel::dsp::GenerateMls;

std::size_t LengthOf(int order) { return (std::size_t{1} << order) - 1; }

std::vector<double> UnitSequence(int order) {
  std::vector<std::int16_t> samples(LengthOf(order));
  GenerateMls(static_cast<std::uint8_t>(order), 1, samples);
  return std::vector<double>(samples.begin(), samples.end());
}

// The recorded period every variant works on: noise at a sound card's scale.
std::vector<double> Recording(int order) {
  std::mt19937 random(2024);
  std::normal_distribution<double> normal(0.0, 3000.0);
  std::vector<double> in(LengthOf(order));
  for (double& x : in) x = normal(random);
  return in;
}

template <typename T>
struct FftwBuffer {
  explicit FftwBuffer(std::size_t n) : data(static_cast<T*>(fftw_malloc(n * sizeof(T)))), size(n) {}
  ~FftwBuffer() { fftw_free(data); }
  FftwBuffer(const FftwBuffer&) = delete;
  FftwBuffer& operator=(const FftwBuffer&) = delete;
  T* data;
  std::size_t size;
};

// Correlation with `sequence` (zero-padded to `size`) through size-point real transforms:
// holds the conjugate spectrum of the sequence and both plans.
class FftwCorrelator {
 public:
  FftwCorrelator(const std::vector<double>& sequence, std::size_t size)
      : time_(size), spectrum_(size / 2 + 1), reference_(size / 2 + 1) {
    forward_ = fftw_plan_dft_r2c_1d(static_cast<int>(size), time_.data, spectrum_.data, FFTW_MEASURE);
    inverse_ = fftw_plan_dft_c2r_1d(static_cast<int>(size), spectrum_.data, time_.data, FFTW_MEASURE);
    std::fill_n(time_.data, size, 0.0);
    std::copy(sequence.begin(), sequence.end(), time_.data);
    fftw_execute(forward_);
    for (std::size_t k = 0; k < reference_.size; ++k) {
      reference_.data[k][0] = spectrum_.data[k][0];
      reference_.data[k][1] = -spectrum_.data[k][1];
    }
  }
  ~FftwCorrelator() {
    fftw_destroy_plan(forward_);
    fftw_destroy_plan(inverse_);
  }

  // out[k] = (1/L) Σ in[n] m[n − k] for the first out.size() lags; `in` fills the start.
  void Run(const std::vector<double>& in, std::vector<double>& out, double length) {
    std::copy(in.begin(), in.end(), time_.data);
    std::fill(time_.data + in.size(), time_.data + time_.size, 0.0);
    fftw_execute(forward_);
    for (std::size_t k = 0; k < spectrum_.size; ++k) {
      const std::complex<double> product = std::complex<double>(spectrum_.data[k][0], spectrum_.data[k][1]) *
                                           std::complex<double>(reference_.data[k][0], reference_.data[k][1]);
      spectrum_.data[k][0] = product.real();
      spectrum_.data[k][1] = product.imag();
    }
    fftw_execute(inverse_);
    const double scale = 1.0 / (static_cast<double>(time_.size) * length);
    for (std::size_t k = 0; k < out.size(); ++k) out[k] = time_.data[k] * scale;
  }

 private:
  FftwBuffer<double> time_;
  FftwBuffer<fftw_complex> spectrum_;
  FftwBuffer<fftw_complex> reference_;
  fftw_plan forward_;
  fftw_plan inverse_;
};

void BM_CorrelateMls(benchmark::State& state) {
  const int order = static_cast<int>(state.range(0));
  const std::vector<double> in = Recording(order);
  std::vector<double> out(LengthOf(order) + 1, 0.0);
  for (auto _ : state) {
    CorrelateMls(static_cast<std::uint8_t>(order), in, out);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
}

void BM_CorrelateMlsSamples(benchmark::State& state) {
  const int order = static_cast<int>(state.range(0));
  const std::vector<double> recording = Recording(order);
  std::vector<std::int16_t> in(recording.size());
  for (std::size_t n = 0; n < in.size(); ++n) in[n] = static_cast<std::int16_t>(recording[n]);
  std::vector<double> out(LengthOf(order) + 1, 0.0);
  for (auto _ : state) {
    CorrelateMlsSamples(static_cast<std::uint8_t>(order), in, out);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
}

// (a) circular correlation of one period at the sequence's own length L.
void BM_FftwCircularL(benchmark::State& state) {
  const int order = static_cast<int>(state.range(0));
  const std::size_t length = LengthOf(order);
  FftwCorrelator correlator(UnitSequence(order), length);
  const std::vector<double> in = Recording(order);
  std::vector<double> out(length);
  for (auto _ : state) {
    correlator.Run(in, out, static_cast<double>(length));
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
}

// (b) two recorded periods against one period of the sequence, 2^(n+1) points: lags
// 0 … L − 1 of the linear correlation are the circular ones of the steady state.
void BM_FftwTwoPeriodsPow2(benchmark::State& state) {
  const int order = static_cast<int>(state.range(0));
  const std::size_t length = LengthOf(order);
  FftwCorrelator correlator(UnitSequence(order), std::size_t{2} << order);
  const std::vector<double> period = Recording(order);
  std::vector<double> in(period);
  in.insert(in.end(), period.begin(), period.end());
  std::vector<double> out(length);
  for (auto _ : state) {
    correlator.Run(in, out, static_cast<double>(length));
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
}

// (c) one real transform of 2^n points.
void BM_FftwRealTransformPow2(benchmark::State& state) {
  const int order = static_cast<int>(state.range(0));
  const std::size_t size = std::size_t{1} << order;
  FftwBuffer<double> time(size);
  FftwBuffer<fftw_complex> spectrum(size / 2 + 1);
  const fftw_plan plan = fftw_plan_dft_r2c_1d(static_cast<int>(size), time.data, spectrum.data, FFTW_MEASURE);
  const std::vector<double> in = Recording(order);
  std::copy(in.begin(), in.end(), time.data);
  time.data[size - 1] = 0.0;
  for (auto _ : state) {
    fftw_execute(plan);
    benchmark::DoNotOptimize(spectrum.data);
    benchmark::ClobberMemory();
  }
  fftw_destroy_plan(plan);
}

BENCHMARK(BM_CorrelateMls)->DenseRange(12, 17)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CorrelateMlsSamples)->DenseRange(12, 17)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FftwCircularL)->DenseRange(12, 17)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FftwTwoPeriodsPow2)->DenseRange(12, 17)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FftwRealTransformPow2)->DenseRange(12, 17)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  std::vector<quarvel::bench::Ratio> ratios;
  for (int order = 12; order <= 17; ++order) {
    const std::string size = "/" + std::to_string(order);
    ratios.push_back({"BM_CorrelateMls" + size, "BM_FftwCircularL" + size});
    ratios.push_back({"BM_CorrelateMls" + size, "BM_FftwTwoPeriodsPow2" + size});
    ratios.push_back({"BM_CorrelateMlsSamples" + size, "BM_FftwCircularL" + size});
  }
  return quarvel::bench::RunBenchmarks(argc, argv, ratios);
}
