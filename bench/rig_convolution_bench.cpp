// The simulated rig's convolution of one MLS block (2 · 2^17 samples) with filters of
// growing length beside FFTW's real transforms doing the same (planned with FFTW_ESTIMATE,
// as a one-off convolution would). After the runs the ratios of our times to FFTW's are
// printed.
#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <bit>
#include <complex>
#include <random>
#include <string>
#include <vector>

#include "bench/ratio_reporter.h"
#include "platform/simrig/playback.h"

namespace {

constexpr std::size_t kBlock = std::size_t{1} << 18;

// The generator is seeded on every call, so equal count, limit and seed give the same values in
// each run. The values are uniform from -limit up to, but not including, limit.
std::vector<double> Signal(std::size_t count, double limit, unsigned seed) {
  std::mt19937 generator(seed);
  std::uniform_real_distribution<double> uniform(-limit, limit);
  std::vector<double> x(count);
  for (double& v : x) v = uniform(generator);
  return x;
}

// Multiplies spectra to get the full linear convolution. The product of two transforms wraps
// around at m, so m must be at least h.size() + x.size() - 1, or the tail would fold onto the
// start. With 8 taps and 262144 samples, length is 262151, m is 524288 and bins is 262145.
std::vector<double> FftwConvolve(const std::vector<double>& h, const std::vector<double>& x) {
  const std::size_t length = h.size() + x.size() - 1;
  const int m = static_cast<int>(std::bit_ceil(length));
  const std::size_t bins = static_cast<std::size_t>(m / 2 + 1);
  double* a = fftw_alloc_real(static_cast<std::size_t>(m));
  double* b = fftw_alloc_real(static_cast<std::size_t>(m));
  fftw_complex* ha = fftw_alloc_complex(bins);
  fftw_complex* xb = fftw_alloc_complex(bins);
  fftw_plan forwardH = fftw_plan_dft_r2c_1d(m, a, ha, FFTW_ESTIMATE);
  fftw_plan forwardX = fftw_plan_dft_r2c_1d(m, b, xb, FFTW_ESTIMATE);
  // The inverse writes into a, which also holds the padded h, so it may run only after forwardH
  // has read it.
  fftw_plan inverse = fftw_plan_dft_c2r_1d(m, ha, a, FFTW_ESTIMATE);
  // fftw_alloc_real leaves memory uninitialised, and the zeros behind h and x are the padding the
  // linear result depends on.
  std::fill(a, a + m, 0.0);
  std::fill(b, b + m, 0.0);
  std::copy(h.begin(), h.end(), a);
  std::copy(x.begin(), x.end(), b);
  fftw_execute(forwardH);
  fftw_execute(forwardX);
  for (std::size_t k = 0; k < bins; ++k) {
    const std::complex<double> p = std::complex<double>(ha[k][0], ha[k][1]) * std::complex<double>(xb[k][0], xb[k][1]);
    ha[k][0] = p.real();
    ha[k][1] = p.imag();
  }
  fftw_execute(inverse);
  std::vector<double> out(a, a + length);
  // FFTW's transforms are unnormalised: forward and back multiplies the data by m.
  for (double& v : out) v /= m;
  fftw_destroy_plan(forwardH);
  fftw_destroy_plan(forwardX);
  fftw_destroy_plan(inverse);
  fftw_free(a);
  fftw_free(b);
  fftw_free(ha);
  fftw_free(xb);
  return out;
}

void BM_RigConvolve(benchmark::State& state) {
  const auto h = Signal(static_cast<std::size_t>(state.range(0)), 1.0, 1);
  const auto x = Signal(kBlock, 32767.0, 2);
  for (auto _ : state) benchmark::DoNotOptimize(quarvel::platform::simrig::Convolve(h, x));
}

// The seeds match BM_RigConvolve, so both convolve identical data. Allocation, planning and
// freeing happen inside FftwConvolve and are therefore timed too.
void BM_FftwConvolve(benchmark::State& state) {
  const auto h = Signal(static_cast<std::size_t>(state.range(0)), 1.0, 1);
  const auto x = Signal(kBlock, 32767.0, 2);
  for (auto _ : state) benchmark::DoNotOptimize(FftwConvolve(h, x));
}

#define TAP_COUNTS RangeMultiplier(8)->Range(8, 1 << 20)->Unit(benchmark::kMillisecond)
BENCHMARK(BM_RigConvolve)->TAP_COUNTS;
BENCHMARK(BM_FftwConvolve)->TAP_COUNTS;

}  // namespace

int main(int argc, char** argv) {
  std::vector<quarvel::bench::Ratio> ratios;
  // These must be the arguments TAP_COUNTS generates, powers of 8 from 8 and then the upper limit
  // 1 << 20. A size that did not run has no recorded time, and its ratio is left out without a
  // message.
  for (const int taps : {8, 64, 512, 4096, 32768, 262144, 1 << 20}) {
    const std::string size = "/" + std::to_string(taps);
    ratios.push_back({"BM_RigConvolve" + size, "BM_FftwConvolve" + size});
  }
  return quarvel::bench::RunBenchmarks(argc, argv, ratios, "FFTW's");
}
