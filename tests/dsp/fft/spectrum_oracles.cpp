/*
 * Computes reference spectra for judging a real FFT, one through FFTW and one by direct summation.
 * Both start from WithoutMean, so bin 0 is zero up to rounding in either and their results can be
 * compared bin for bin. RelativeRmsError reduces two such spectra to one figure, and RandomSignal
 * supplies repeatable input.
 */
#include "tests/dsp/fft/spectrum_oracles.h"

#include <fftw3.h>

#include <cmath>
#include <numbers>
#include <random>

namespace quarvel::testing {

std::vector<double> WithoutMean(std::span<const double> x) {
  long double sum = 0.0L;
  for (double v : x) sum += v;
  const long double mean = sum / static_cast<long double>(x.size());
  std::vector<double> centred;
  centred.reserve(x.size());
  for (double v : x) centred.push_back(static_cast<double>(v - mean));
  return centred;
}

std::vector<std::complex<double>> FftwBins(std::span<const double> x) {
  const int n = static_cast<int>(x.size());
  std::vector<double> in = WithoutMean(x);
  std::vector<std::complex<double>> out(std::size_t(n / 2 + 1));
  // FFTW_ESTIMATE plans without trial transforms and leaves `in` as filled; a measuring plan would
  // overwrite it before fftw_execute reads it. std::complex<double> has the layout of
  // fftw_complex, which permits the cast.
  fftw_plan plan = fftw_plan_dft_r2c_1d(n, in.data(), reinterpret_cast<fftw_complex*>(out.data()), FFTW_ESTIMATE);
  fftw_execute(plan);
  fftw_destroy_plan(plan);
  return out;
}

std::vector<std::complex<double>> NaiveDftBins(std::span<const double> x) {
  const std::size_t n = x.size();
  const std::vector<double> centred = WithoutMean(x);
  std::vector<std::complex<double>> out;
  for (std::size_t k = 0; k <= n / 2; ++k) {
    long double re = 0.0L;
    long double im = 0.0L;
    for (std::size_t i = 0; i < n; ++i) {
      // Reducing i * k modulo n keeps the angle within one turn, so a large argument costs no
      // precision. With n = 8, i = 5, k = 3 the product 15 becomes 7, the same point on the
      // circle.
      const long double angle = -2.0L * std::numbers::pi_v<long double> * static_cast<long double>(i * k % n) /
                                static_cast<long double>(n);
      re += centred[i] * std::cos(angle);
      im += centred[i] * std::sin(angle);
    }
    out.emplace_back(static_cast<double>(re), static_cast<double>(im));
  }
  return out;
}

double RelativeRmsError(std::span<const std::complex<double>> got, std::span<const std::complex<double>> want) {
  long double error = 0.0L;
  long double norm = 0.0L;
  for (std::size_t k = 0; k < got.size() && k < want.size(); ++k) {
    error += std::norm(std::complex<long double>(got[k]) - std::complex<long double>(want[k]));
    norm += std::norm(std::complex<long double>(want[k]));
  }
  return static_cast<double>(std::sqrt(error / norm));
}

std::vector<double> RandomSignal(std::size_t count, unsigned seed) {
  std::mt19937 generator(seed);
  std::uniform_real_distribution<double> uniform(-1.0, 1.0);
  std::vector<double> x(count);
  for (double& v : x) v = uniform(generator);
  return x;
}

}  // namespace quarvel::testing
