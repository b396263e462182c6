/*
 * Tests the circular correlation of a recording with the generator's sequence, in its float and
 * its 16-bit variant. One test compares with the slow defining sum; the others mostly use inputs
 * whose output is known in closed form, because the sequence is ±1, sums to 1, and correlates with
 * itself to L at lag 0 and to −1 at other lags. Calls go through Correlate and CorrelateSamples,
 * which also check that the element after the L results is left alone. Where the sums are whole
 * numbers, a single division by L remains and results are compared exactly.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <vector>

#include "dsp/mls.h"
#include "dsp/mls_correlation.h"

namespace quarvel::dsp {
namespace {

// One period L = 2^order − 1: order 3 gives 7 samples, order 17 gives 131071. The N of the
// comments below is L + 1.
std::size_t LengthOf(int order) { return (std::size_t{1} << order) - 1; }

// The generator's sequence at amplitude 1, as the oracle's m.
std::vector<double> UnitSequence(int order) {
  std::vector<std::int16_t> samples(LengthOf(order));
  GenerateMls(static_cast<std::uint8_t>(order), 1, samples);
  return std::vector<double>(samples.begin(), samples.end());
}

// in[n] = m[(n − delay) mod L] · scale.
std::vector<double> DelayedSequence(int order, std::size_t delay, double scale) {
  const std::vector<double> m = UnitSequence(order);
  std::vector<double> in(m.size());
  // Adding the length before subtracting keeps the unsigned index from wrapping below zero, as
  // long as delay is at most L. At order 3 with delay 2, in[0] takes m[(0 + 7 − 2) % 7] = m[5].
  for (std::size_t n = 0; n < m.size(); ++n) in[n] = scale * m[(n + m.size() - delay) % m.size()];
  return in;
}

// Output arrays of N elements, as the callers give them; element N − 1 holds a sentinel.
constexpr double kSentinel = -12345.0;

std::vector<double> Correlate(int order, const std::vector<double>& in) {
  std::vector<double> out(LengthOf(order) + 1, kSentinel);
  CorrelateMls(static_cast<std::uint8_t>(order), in, out);
  // EXPECT rather than ASSERT, because a fatal assertion returns without a value and so can't be
  // used in a function that returns a vector. The sentinel is then dropped, leaving exactly the L
  // lags to compare.
  EXPECT_EQ(out.back(), kSentinel) << "element N - 1 was written";
  out.pop_back();
  return out;
}

std::vector<double> CorrelateSamples(int order, const std::vector<std::int16_t>& in) {
  std::vector<double> out(LengthOf(order) + 1, kSentinel);
  CorrelateMlsSamples(static_cast<std::uint8_t>(order), in, out);
  EXPECT_EQ(out.back(), kSentinel) << "element N - 1 was written";
  out.pop_back();
  return out;
}

// out[k] = (1/L) Σ in[n] m[(n − k) mod L], summed in extended precision.
std::vector<long double> DirectCorrelation(const std::vector<double>& in, const std::vector<double>& m) {
  const std::size_t length = m.size();
  std::vector<long double> out(length);
  for (std::size_t k = 0; k < length; ++k) {
    long double sum = 0;
    // The length is added first for the same reason as in DelayedSequence. The cost is L²
    // products, about 16.8 million at order 12, which is why the comparison with this sum stops
    // there.
    for (std::size_t n = 0; n < length; ++n) sum += static_cast<long double>(in[n]) * m[(n + length - k) % length];
    out[k] = sum / length;
  }
  return out;
}

// Expects `height` at one lag and −height / L at the others, as a sequence of that amplitude
// gives: for L = 7 and height 1 that is 1 and −1/7. A failed ASSERT leaves only this helper, so a
// calling loop goes on to its next case.
void ExpectDelta(const std::vector<double>& out, std::size_t lag, double height, double tolerance) {
  const double rest = -height / static_cast<double>(out.size());
  for (std::size_t k = 0; k < out.size(); ++k) {
    ASSERT_NEAR(out[k], k == lag ? height : rest, tolerance) << "lag " << k;
  }
}

TEST(CorrelateMls, MatchesTheDirectSumForOrdersTwoToTwelve) {
  std::mt19937 random(378272);
  std::uniform_real_distribution<double> uniform(-1.0, 1.0);
  for (int order = 2; order <= 12; ++order) {
    std::vector<double> in(LengthOf(order));
    for (double& x : in) x = uniform(random);
    const std::vector<long double> expected = DirectCorrelation(in, UnitSequence(order));
    const std::vector<double> actual = Correlate(order, in);
    long double errorSquares = 0, expectedSquares = 0;
    for (std::size_t k = 0; k < expected.size(); ++k) {
      // The expected value is long double, so the difference is formed in that type too. The error
      // is taken relative to the whole output and not lag by lag, since single lags can lie close
      // to zero. The limit 1e-15 is about 4.5 times the spacing of doubles at 1.
      errorSquares += (actual[k] - expected[k]) * (actual[k] - expected[k]);
      expectedSquares += expected[k] * expected[k];
    }
    const double relativeRms = static_cast<double>(std::sqrt(errorSquares / expectedSquares));
    std::printf("order %2d: relative RMS error against the direct sum %.3g\n", order, relativeRms);
    EXPECT_LT(relativeRms, 1e-15) << "order " << order;
  }
}

TEST(CorrelateMls, WorkedOrderThreeNumbers) {
  const double seventh = -1.0 / 7.0;
  const std::vector<double> onTime = Correlate(3, UnitSequence(3));
  // m is − − + − + + + here. Lag 0 sums seven ones; lag 1 sums −1 + 1 − 1 − 1 − 1 + 1 + 1 = −1.
  // Whole sums followed by one division allow exact equality.
  EXPECT_EQ(onTime, (std::vector<double>{1, seventh, seventh, seventh, seventh, seventh, seventh}));
  const std::vector<double> delayedByTwo = Correlate(3, DelayedSequence(3, 2, 1.0));
  EXPECT_EQ(delayedByTwo, (std::vector<double>{seventh, seventh, 1, seventh, seventh, seventh, seventh}));
}

// An impulse at position j must come out as the sequence itself, read backwards from j:
// this pins both permutations for every position.
TEST(CorrelateMls, ImpulseAtEveryPositionGivesTheSequenceBackwards) {
  for (const int order : {2, 3, 4, 7, 10}) {
    const std::vector<double> m = UnitSequence(order);
    const std::size_t length = m.size();
    for (std::size_t j = 0; j < length; ++j) {
      std::vector<double> in(length, 0.0);
      // An impulse of height L cancels the division by L, so the results are exactly ±1 and
      // ASSERT_EQ can be used.
      in[j] = static_cast<double>(length);
      const std::vector<double> out = Correlate(order, in);
      for (std::size_t k = 0; k < length; ++k) {
        ASSERT_EQ(out[k], m[(j + length - k) % length]) << "order " << order << ", impulse at " << j << ", lag " << k;
      }
    }
  }
}

TEST(CorrelateMls, DelayedSequenceGivesOneAtItsDelay) {
  struct Case {
    int order;
    std::size_t delay;
  };
  // Delays 4094, 65534 and 131070 are L − 1 for orders 12, 16 and 17, the last lag before the
  // sequence wraps round; 0 and 1 cover the other end.
  const Case cases[] = {{2, 1}, {12, 0}, {12, 1}, {12, 4094}, {13, 777}, {16, 65534}, {17, 0}, {17, 3000}, {17, 131070}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "order " << c.order << ", delay " << c.delay);
    ExpectDelta(Correlate(c.order, DelayedSequence(c.order, c.delay, 1.0)), c.delay, 1.0, 1e-15);
  }
}

TEST(CorrelateMls, ConstantInputGivesTheConstantOverL) {
  for (const double c : {1.0, -3.5, 32767.0}) {
    for (const int order : {2, 12, 17}) {
      SCOPED_TRACE(::testing::Message() << "order " << order << ", constant " << c);
      const std::vector<double> out = Correlate(order, std::vector<double>(LengthOf(order), c));
      // The sequence has one more +1 than −1, so it sums to 1 at every rotation and c · 1 / L is
      // left at each lag: −3.5 at order 2 gives −3.5 / 3.
      const double expected = c / static_cast<double>(LengthOf(order));
      for (const double value : out) ASSERT_DOUBLE_EQ(value, expected);
    }
  }
}

// Every transform sum of a constant is a whole multiple of it, so c / L comes out as one
// exact division, in integers as in floats, at the extremes of the sample range.
TEST(CorrelateMlsSamples, ConstantInputGivesTheConstantOverL) {
  struct Case {
    int order;
    std::int16_t constant;
  };
  // Order 16 is the last where L full-scale samples sum within a signed 32-bit integer: 65535 ·
  // 32768 = 2147450880, just under 2^31 = 2147483648. Order 17 roughly doubles that, so both sides
  // of the limit are covered.
  const Case cases[] = {{2, 1}, {12, -32768}, {16, 32767}, {16, -32768}, {17, 32767}, {17, -32768}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "order " << c.order << ", constant " << c.constant);
    const std::vector<double> out = CorrelateSamples(c.order, std::vector<std::int16_t>(LengthOf(c.order), c.constant));
    const double expected = c.constant / static_cast<double>(LengthOf(c.order));
    for (std::size_t k = 0; k < out.size(); ++k) ASSERT_EQ(out[k], expected) << "lag " << k;
  }
}

TEST(CorrelateMls, ZeroInputGivesZeros) {
  for (const int order : {2, 12, 17}) {
    SCOPED_TRACE(order);
    EXPECT_EQ(Correlate(order, std::vector<double>(LengthOf(order), 0.0)), std::vector<double>(LengthOf(order), 0.0));
    EXPECT_EQ(CorrelateSamples(order, std::vector<std::int16_t>(LengthOf(order), 0)),
              std::vector<double>(LengthOf(order), 0.0));
  }
}

TEST(CorrelateMls, IsLinear) {
  constexpr int kOrder = 14;
  std::mt19937 random(1234);
  std::normal_distribution<double> normal(0.0, 1000.0);
  std::vector<double> a(LengthOf(kOrder)), b(LengthOf(kOrder)), doubled(LengthOf(kOrder)), sum(LengthOf(kOrder));
  for (std::size_t n = 0; n < a.size(); ++n) {
    a[n] = normal(random);
    b[n] = normal(random);
    doubled[n] = 2 * a[n];
    // This addition rounds, and the sums inside round differently for a, b and a + b, so
    // additivity holds to a tolerance only. Doubling just raises the exponent, which is why that
    // half of the test can ask for equality.
    sum[n] = a[n] + b[n];
  }
  const std::vector<double> outA = Correlate(kOrder, a), outB = Correlate(kOrder, b);
  const std::vector<double> outDoubled = Correlate(kOrder, doubled), outSum = Correlate(kOrder, sum);
  for (std::size_t k = 0; k < outA.size(); ++k) {
    ASSERT_EQ(outDoubled[k], 2 * outA[k]) << "lag " << k;  // scaling by two is exact all the way through
    ASSERT_NEAR(outSum[k], outA[k] + outB[k], 1e-11) << "lag " << k;
  }
}

// Sums of 16-bit samples stay far inside a 64-bit float's exact integers, so the two
// variants must agree to the last bit.
TEST(CorrelateMlsSamples, AgreesWithTheFloatVariantUpToOrderSixteen) {
  std::mt19937 random(99);
  std::uniform_int_distribution<int> sample(-32768, 32767);
  for (int order = 2; order <= 16; ++order) {
    SCOPED_TRACE(order);
    std::vector<std::int16_t> in(LengthOf(order));
    for (std::int16_t& s : in) s = static_cast<std::int16_t>(sample(random));
    EXPECT_EQ(CorrelateSamples(order, in), Correlate(order, std::vector<double>(in.begin(), in.end())));
  }
}

// At order 17 these inputs drive the transform's sums to about ±2^32; a 32-bit transform
// would wrap. in = a·m + b, so out = (a·L·[k = d] − a·[k ≠ d] + b) / L, with a·L + b and
// −a + b whole numbers: the expected values are one exact division each.
TEST(CorrelateMlsSamples, FullScaleAtOrderSeventeenDoesNotOverflow) {
  constexpr int kOrder = 17;
  const std::size_t length = LengthOf(kOrder);
  struct Case {
    std::int16_t plus;
    std::int16_t minus;
    std::size_t delay;
  };
  // The signs of m pick plus or minus, so both rails of the sample range meet at the delay. The
  // last case has plus equal to minus, which makes a = 0 and the input a constant.
  const Case cases[] = {{32767, -32767, 0}, {-32768, 32767, 5}, {32767, -32768, 131070}, {-32768, -32768, 9}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "plus " << c.plus << ", minus " << c.minus << ", delay " << c.delay);
    const std::vector<double> m = DelayedSequence(kOrder, c.delay, 1.0);
    std::vector<std::int16_t> in(length);
    for (std::size_t n = 0; n < length; ++n) in[n] = m[n] > 0 ? c.plus : c.minus;
    // 2a and 2b as integers.
    const std::int64_t twiceA = std::int64_t{c.plus} - c.minus, twiceB = std::int64_t{c.plus} + c.minus;
    // twiceA and twiceB differ by an even number and L is odd, so both halvings are exact. For
    // 32767 and −32768, a and b alone would be 32767.5 and −0.5. For 32767 and −32767 the sums are
    // 32767 · 131071 = 4294803457 at the delay and −32767 elsewhere.
    const double atDelay = static_cast<double>((twiceA * static_cast<std::int64_t>(length) + twiceB) / 2);
    const double elsewhere = static_cast<double>((-twiceA + twiceB) / 2);
    const std::vector<double> out = CorrelateSamples(kOrder, in);
    for (std::size_t k = 0; k < length; ++k) {
      ASSERT_EQ(out[k], (k == c.delay ? atDelay : elsewhere) / static_cast<double>(length)) << "lag " << k;
    }
    EXPECT_EQ(out, Correlate(kOrder, std::vector<double>(in.begin(), in.end())));
  }
}

// y = h ⊛ (A·m), circularly: out[k] = A·((L + 1)·h[k] − Σh) / L.
TEST(CorrelateMls, RecoversASimulatedImpulseResponse) {
  const std::vector<double> h = {0.0, 0.0, 0.9, -0.45, 0.2, 0.07, -0.01};
  double hSum = 0;
  for (const double x : h) hSum += x;
  for (const int order : {12, 17}) {
    SCOPED_TRACE(order);
    constexpr std::int32_t kAmplitude = 20000;
    std::vector<std::int16_t> played(LengthOf(order));
    GenerateMls(static_cast<std::uint8_t>(order), kAmplitude, played);
    const std::size_t length = played.size();
    std::vector<double> recorded(length, 0.0);
    for (std::size_t n = 0; n < length; ++n) {
      // The index wraps, so the first samples hold the tail of the previous period, as in a
      // recording of a sequence that is already repeating. Without that wrap the closed form would
      // not hold.
      for (std::size_t k = 0; k < h.size(); ++k) recorded[n] += h[k] * played[(n + length - k) % length];
    }
    const std::vector<double> out = Correlate(order, recorded);
    const double scale = kAmplitude / static_cast<double>(length);
    for (std::size_t k = 0; k < length; ++k) {
      const double hk = k < h.size() ? h[k] : 0.0;
      // Here Σh = 0.71. At order 12, lag 2 expects 20000 / 4095 · (4096 · 0.9 − 0.71) ≈ 18000.93,
      // while lags past the end of h expect the constant offset −20000 · 0.71 / 4095 ≈ −3.47.
      ASSERT_NEAR(out[k], scale * ((static_cast<double>(length) + 1) * hk - hSum), 1e-9) << "lag " << k;
    }
  }
}

}  // namespace
}  // namespace quarvel::dsp
