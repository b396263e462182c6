// The FFT engine and the multi-resolution analysis beside FFTW's real transforms of the same
// sizes (planned with FFTW_MEASURE outside the timed loops). After the runs the ratios of
// our times to the references are printed.
#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <memory>
#include <string>
#include <vector>

#include "dsp/fft.h"
#include "dsp/multires.h"
#include "bench/ratio_reporter.h"
#include "bench/test_signals.h"

namespace {

using namespace quarvel::dsp;

// Deleter for the two arrays below: memory from fftw_alloc_real and fftw_alloc_complex has to go
// back through fftw_free, not delete.
struct FftwFree {
  void operator()(void* memory) const { fftw_free(memory); }
};

// One real-to-complex plan with its own arrays, the input filled after planning.
class FftwTransform {
 public:
  // A real input of n samples has n / 2 + 1 distinct bins, so 4096 samples need 2049 complex
  // values.
  explicit FftwTransform(int n)
      : in_(fftw_alloc_real(std::size_t(n))), out_(fftw_alloc_complex(std::size_t(n / 2 + 1))),
        plan_(fftw_plan_dft_r2c_1d(n, in_.get(), out_.get(), FFTW_MEASURE)) {
    // Planning with FFTW_MEASURE overwrites both arrays, so input written before the plan was made
    // would be lost.
    const std::vector<double> x = quarvel::bench::UniformNoise(std::size_t(n));
    std::copy(x.begin(), x.end(), in_.get());
  }
  // The destructor body runs before the members are destroyed, so the plan goes while its arrays
  // still exist.
  ~FftwTransform() { fftw_destroy_plan(plan_); }
  // The plan is tied to the addresses of these arrays and is destroyed by one owner; a set of
  // transforms therefore holds them by pointer.
  FftwTransform(const FftwTransform&) = delete;
  FftwTransform& operator=(const FftwTransform&) = delete;

  // An out-of-place real-to-complex plan leaves its input intact, so repeated runs transform the
  // same samples.
  void Run() { fftw_execute(plan_); }
  const fftw_complex* out() const { return out_.get(); }

 private:
  // Members are initialised in the order declared here: both arrays must stay above plan_, whose
  // initialiser takes their pointers.
  std::unique_ptr<double, FftwFree> in_;
  std::unique_ptr<fftw_complex, FftwFree> out_;
  fftw_plan plan_;
};

void BM_FftMagPhase(benchmark::State& state) {
  const int n = int(state.range(0));
  const std::vector<double> x = quarvel::bench::UniformNoise(std::size_t(n));
  std::vector<TMagPhaseBin> bins(std::size_t(n / 2 + 1));
  // Done before the loop to stay out of the measured time. The cast limits n to 65535; 65536 would
  // become 0.
  PrepareFft(static_cast<std::uint16_t>(n));
  for (auto _ : state) {
    FftMagPhase(x, bins);
    benchmark::DoNotOptimize(bins.data());
  }
}

void BM_FftComplex(benchmark::State& state) {
  const int n = int(state.range(0));
  const std::vector<double> x = quarvel::bench::UniformNoise(std::size_t(n));
  std::vector<TComplexBin> bins(std::size_t(n / 2 + 1));
  PrepareFft(static_cast<std::uint16_t>(n));
  for (auto _ : state) {
    FftComplex(x, bins);
    benchmark::DoNotOptimize(bins.data());
  }
}

void BM_FftwR2c(benchmark::State& state) {
  FftwTransform fftw(int(state.range(0)));
  for (auto _ : state) {
    fftw.Run();
    benchmark::DoNotOptimize(fftw.out());
  }
}

// FFTW followed by the same extended-precision magnitude and phase per bin that
// FftMagPhase delivers: the reference for the whole of its work.
void BM_FftwR2cPolar(benchmark::State& state) {
  const int n = int(state.range(0));
  FftwTransform fftw(n);
  std::vector<TMagPhaseBin> bins(std::size_t(n / 2 + 1));
  for (auto _ : state) {
    fftw.Run();
    // The upper bound is inclusive, since bin n / 2 is the last one FFTW writes.
    for (int k = 0; k <= n / 2; ++k) {
      const double re = fftw.out()[k][0];
      const double im = fftw.out()[k][1];
      bins[std::size_t(k)] = {Magnitude(re, im), PhaseAngle(re, im)};
    }
    benchmark::DoNotOptimize(bins.data());
  }
}

// The sequential extended-precision sum that every transform starts with, for its share.
void BM_LongDoubleMean(benchmark::State& state) {
  const std::vector<double> x = quarvel::bench::UniformNoise(std::size_t(state.range(0)));
  for (auto _ : state) {
    long double sum = 0.0L;
    // Each addition needs the sum before it, so the additions run one after another in long
    // double.
    for (double v : x) sum += v;
    benchmark::DoNotOptimize(sum);
  }
}

void BM_MultiResAnalysis(benchmark::State& state) {
  const std::vector<double> x = quarvel::bench::UniformNoise(kMaxFftSize);
  std::vector<TFreqPoint> points(300);
  for (auto _ : state) {
    MultiResAnalysis(x, points, 44100);
    benchmark::DoNotOptimize(points.data());
  }
}

void BM_FftwNineSizes(benchmark::State& state) {
  std::vector<std::unique_ptr<FftwTransform>> transforms;
  // Plans and inputs are made before timing starts. Doubling from 128 gives nine sizes when the
  // limit is 32768 (2^7 to 2^15).
  for (int n = 128; n <= kMaxFftSize; n *= 2) transforms.push_back(std::make_unique<FftwTransform>(n));
  for (auto _ : state) {
    // One iteration runs every size once, so the reported time is their sum.
    for (auto& transform : transforms) {
      transform->Run();
      benchmark::DoNotOptimize(transform->out());
    }
  }
}

// RangeMultiplier has to come before Range, which uses the multiplier set at that moment; the
// sizes are then 4096, 8192 and so on up to the limit.
#define MEASUREMENT_SIZES RangeMultiplier(2)->Range(4096, kMaxFftSize)->Unit(benchmark::kMicrosecond)
BENCHMARK(BM_FftMagPhase)->MEASUREMENT_SIZES;
BENCHMARK(BM_FftComplex)->MEASUREMENT_SIZES;
BENCHMARK(BM_FftwR2c)->MEASUREMENT_SIZES;
BENCHMARK(BM_FftwR2cPolar)->MEASUREMENT_SIZES;
BENCHMARK(BM_LongDoubleMean)->MEASUREMENT_SIZES;
BENCHMARK(BM_MultiResAnalysis)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FftwNineSizes)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  std::vector<quarvel::bench::Ratio> ratios;
  // These sizes must follow the registered ranges, because a ratio finds its runs by names such as
  // BM_FftwR2c/4096.
  for (int n = 4096; n <= kMaxFftSize; n *= 2) {
    const std::string size = "/" + std::to_string(n);
    ratios.push_back({"BM_FftMagPhase" + size, "BM_FftwR2c" + size});
    ratios.push_back({"BM_FftComplex" + size, "BM_FftwR2c" + size});
    ratios.push_back({"BM_FftMagPhase" + size, "BM_FftwR2cPolar" + size});
    ratios.push_back({"BM_LongDoubleMean" + size, "BM_FftwR2c" + size});
  }
  // Both were registered without arguments, so their names carry no size suffix.
  ratios.push_back({"BM_MultiResAnalysis", "BM_FftwNineSizes"});
  return quarvel::bench::RunBenchmarks(argc, argv, ratios);
}
