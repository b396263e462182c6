/*
 * Checks the real and complex transforms against a direct sum that shares no code with them, then
 * their round trips, their refusal of wrong sizes and their use from two threads. Fixed seeds make
 * the noise repeatable, and errors are taken relative to the size of the expected spectrum so that
 * one limit serves transforms of different lengths. The last test covers the choice of a fast size
 * on its own.
 */
#include "analysis/spectrum/fftw_transform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <stdexcept>
#include <thread>
#include <vector>

namespace quarvel::analysis {
namespace {

// Sums the transform's definition in long double, so that its own rounding stays small beside the
// error being measured. Input shorter than n counts as padded with zeros, since the missing terms
// would add nothing. A sign of -1 gives the forward direction, and the result is not scaled.
std::vector<Complex> NaiveDft(const std::vector<Complex>& x, std::size_t n, double sign) {
  std::vector<Complex> out(n);
  for (std::size_t k = 0; k < n; ++k) {
    long double re = 0, im = 0;
    for (std::size_t t = 0; t < x.size(); ++t) {
      // Reducing k·t modulo n keeps the angle within one turn, where sine and cosine lose no
      // precision to a large argument. For n = 8, k = 3 and t = 5 the product 15 becomes 7, which
      // is the same angle.
      const long double a = sign * 2 * std::numbers::pi_v<long double> * static_cast<long double>((k * t) % n) / n;
      re += x[t].real() * std::cos(a) - x[t].imag() * std::sin(a);
      im += x[t].real() * std::sin(a) + x[t].imag() * std::cos(a);
    }
    out[k] = {static_cast<double>(re), static_cast<double>(im)};
  }
  return out;
}

std::vector<double> Noise(std::size_t n, unsigned seed) {
  std::mt19937 random(seed);
  std::normal_distribution<double> normal;
  std::vector<double> x(n);
  for (double& v : x) v = normal(random);
  return x;
}

// Compares the first count bins, so both vectors must hold at least that many. If the expected
// values are all zero there is nothing to divide by, and the absolute error is returned instead.
double RelativeRmsError(const std::vector<Complex>& got, const std::vector<Complex>& want, std::size_t count) {
  long double error = 0, norm = 0;
  for (std::size_t k = 0; k < count; ++k) {
    error += std::norm(got[k] - want[k]);
    norm += std::norm(want[k]);
  }
  return norm == 0 ? static_cast<double>(std::sqrt(error)) : static_cast<double>(std::sqrt(error / norm));
}

// Sizes that reach FFTW's odd, prime and remainder paths, with input shorter than the size.
TEST(RealTransformTest, MatchesANaiveDftForEverySizeAndPadsShortInput) {
  for (std::size_t n : {1u, 2u, 3u, 7u, 16u, 31u, 1024u, 1025u, 1027u, 1028u}) {
    // The second length is half the size rounded up, 4 for n = 7; for n = 1 both lengths are 1.
    for (std::size_t length : {n, (n + 1) / 2}) {
      SCOPED_TRACE("n " + std::to_string(n) + ", input " + std::to_string(length));
      const std::vector<double> x = Noise(length, static_cast<unsigned>(n));
      RealTransform transform(n);
      const std::vector<Complex> got = transform.Forward(x);
      // A real signal's spectrum is symmetric, so n / 2 + 1 bins describe it: 4 for n = 7 and 513
      // for n = 1024.
      ASSERT_EQ(got.size(), n / 2 + 1);
      const std::vector<Complex> want = NaiveDft(std::vector<Complex>(x.begin(), x.end()), n, -1);
      EXPECT_LT(RelativeRmsError(got, want, got.size()), 1e-13);

      std::vector<double> back = transform.Inverse(got);
      // The round trip must return the input at its own scale, with no division by n left to the
      // caller, and zeros where the input was padded.
      for (std::size_t t = 0; t < n; ++t) EXPECT_NEAR(back[t], t < length ? x[t] : 0.0, 1e-12) << t;
    }
  }
}

// FFTW's complex-to-real transforms may overwrite their input, so the spectrum is compared bit for
// bit with a copy taken before the call.
TEST(RealTransformTest, InverseLeavesTheCallersSpectrumAlone) {
  RealTransform transform(64);
  const std::vector<Complex> bins = transform.Forward(Noise(64, 5));
  const std::vector<Complex> copy = bins;
  transform.Inverse(bins);
  EXPECT_EQ(bins, copy);
}

TEST(ComplexTransformTest, MatchesANaiveDftBothWays) {
  for (std::size_t n : {1u, 5u, 64u, 1000u}) {
    SCOPED_TRACE(n);
    const std::vector<double> re = Noise(n, 1), im = Noise(n, 2);
    std::vector<Complex> x(n);
    for (std::size_t t = 0; t < n; ++t) x[t] = {re[t], im[t]};
    ComplexTransform transform(n);
    std::vector<Complex> forward(n), back(n);
    transform.Forward(x, forward);
    EXPECT_LT(RelativeRmsError(forward, NaiveDft(x, n, -1), n), 1e-13);
    transform.Inverse(forward, back);
    EXPECT_LT(RelativeRmsError(back, x, n), 1e-13);
  }
}

TEST(TransformTest, RefusesSizesAndSpansThatDoNotFit) {
  EXPECT_THROW(RealTransform(0), std::invalid_argument);
  RealTransform transform(8);
  std::vector<double> long_input(9);
  EXPECT_THROW(transform.Forward(long_input), std::invalid_argument);
  // Size 8 needs 5 bins, so 4 are too few to invert, and the 3 below are too few to receive a
  // forward result.
  std::vector<Complex> short_bins(4);
  EXPECT_THROW(transform.Inverse(short_bins), std::invalid_argument);
  std::vector<Complex> short_out(3);
  EXPECT_THROW(transform.Forward(std::vector<double>(8), short_out), std::invalid_argument);
}

// Objects of one size share the plans but not the arrays.
TEST(TransformTest, ObjectsOfOneSizeRunOnTwoThreadsAtOnce) {
  const std::vector<double> x = Noise(4096, 9);
  const std::vector<Complex> want = RealTransform(4096).Forward(x);
  std::vector<double> errors(2);
  std::vector<std::thread> threads;
  for (int i = 0; i < 2; ++i) {
    threads.emplace_back([&, i] {
      RealTransform transform(4096);
      for (int round = 0; round < 200; ++round) {
        // Each thread writes only its own slot and keeps the worst of its 200 rounds; x and want
        // are only read, so no lock is needed.
        errors[static_cast<std::size_t>(i)] = std::max(errors[static_cast<std::size_t>(i)],
                                                       RelativeRmsError(transform.Forward(x), want, want.size()));
      }
    });
  }
  for (auto& t : threads) t.join();
  // The error must be exactly zero: one size and one input have to give the same bits in each
  // object, and arrays shared by mistake would show up here.
  EXPECT_EQ(errors[0], 0.0);
  EXPECT_EQ(errors[1], 0.0);
}

TEST(FastTransformSizeTest, TakesTheNextEvenSizeOfSmallPrimes) {
  // Sizes that already fit stay as they are, such as 67200 = 2^7·3·5²·7. Others move up: 65537 to
  // 65610 = 2·3^8·5, and 137451 to 138240 = 2^10·3³·5.
  const std::pair<std::size_t, std::size_t> cases[] = {{0, 2}, {1, 2}, {11, 12}, {67200, 67200}, {65537, 65610}, {137451, 138240}, {1 << 20, 1 << 20}};
  for (auto [n, want] : cases) EXPECT_EQ(FastTransformSize(n), want) << n;
}

}  // namespace
}  // namespace quarvel::analysis
