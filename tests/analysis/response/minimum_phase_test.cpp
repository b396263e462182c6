/*
 * Checks the phase and group delay that MinimumPhaseTransform derives from a magnitude alone.
 * Compute takes the magnitudes of bins 0 to n/2 and fills outputs of the same length, the delay
 * being optional. One reference is a filter built to be minimum phase, whose own phase must come
 * back; with a delay put in front, the magnitude stays the same and the measured delay exceeds the
 * derived one by just that delay. The other is the cepstral definition summed directly, which
 * needs no fast transform.
 */
#include "analysis/response/minimum_phase.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "analysis/response/group_delay.h"
#include "analysis/response/phase.h"

namespace quarvel::analysis {
namespace {

using std::numbers::pi;

// A minimum-phase FIR: the product of (1 − z_i·z^−1) over zeros inside the unit circle
// (conjugate pairs, so the taps are real), times a gain.
std::vector<double> MinimumPhaseFir() {
  std::vector<Complex> taps = {0.5};
  const Complex zeros[] = {std::polar(0.9, 0.02), std::polar(0.8, 0.3), std::polar(0.95, 1.2), std::polar(0.6, 2.9)};
  for (Complex z : zeros) {
    for (Complex zero : {z, std::conj(z)}) {
      // Multiplying by 1 − zero·z^−1 adds one tap: each old tap stays in place and is also
      // subtracted, times the zero, one place later. Four conjugate pairs make 9 taps out of the
      // first one.
      std::vector<Complex> next(taps.size() + 1, 0.0);
      for (std::size_t i = 0; i < taps.size(); ++i) {
        next[i] += taps[i];
        next[i + 1] -= zero * taps[i];
      }
      taps = next;
    }
  }
  taps.push_back(0.0);  // the factor −0.3·z^−1 + 1 of a real zero
  // Running from the last tap down keeps taps[i − 1] at its old value when it is read, so the
  // product needs no second array. {0.5, 0} would become {0.5, −0.15}.
  for (std::size_t i = taps.size() - 1; i > 0; --i) taps[i] -= 0.3 * taps[i - 1];
  std::vector<double> x;
  for (Complex t : taps) x.push_back(t.real());
  return x;
}

// The FIR's own phase at bin k of an n-point grid, by a direct sum.
Complex Direct(const std::vector<double>& x, std::size_t k, std::size_t n) {
  Complex sum = 0;
  // Reducing k·t modulo n in integers drops whole turns exactly, which keeps the angle small and
  // its rounding low: k = 5000, t = 9 gives 45000, or 12232 at n = 16384.
  for (std::size_t t = 0; t < x.size(); ++t) sum += x[t] * std::polar(1.0, -2 * pi * static_cast<double>(k * t % n) / n);
  return sum;
}

TEST(MinimumPhaseTest, AMinimumPhaseFirGivesItsOwnPhaseFrom50HzTo20kHz) {
  const double rate = 48000;
  const std::size_t n = 16384;
  const std::vector<double> x = MinimumPhaseFir();
  RealTransform t(n);
  const std::vector<Complex> bins = t.Forward(x);
  std::vector<double> magnitude(bins.size());
  for (std::size_t k = 0; k < bins.size(); ++k) magnitude[k] = std::abs(bins[k]);
  std::vector<double> phase(bins.size()), delay(bins.size());
  MinimumPhaseTransform(n).Compute(magnitude, phase, delay);
  const std::vector<double> ownDelay = GroupDelaySamples(TransformsForDelay(t, x));
  double worstDegrees = 0, worstDelay = 0;
  for (std::size_t k = 0; k < bins.size(); ++k) {
    const double f = k * rate / n;
    if (f < 50 || f > 20000) continue;
    const double own = std::arg(Direct(x, k, n));
    // std::arg gives the phase only within one turn, so the difference is wrapped before it is
    // measured.
    worstDegrees = std::max(worstDegrees, std::abs(WrapPhase(phase[k] - own)) * 180 / pi);
    worstDelay = std::max(worstDelay, std::abs(delay[k] - ownDelay[k]));
  }
  std::printf("minimum phase of a minimum-phase FIR: worst %.3g degrees, group delay %.3g samples\n", worstDegrees,
              worstDelay);
  EXPECT_LT(worstDegrees, 0.5);
  EXPECT_LT(worstDelay, 1e-3);
}

TEST(MinimumPhaseTest, ExcessGroupDelayOfADelayedMinimumPhaseSystemIsTheDelay) {
  const double rate = 48000;
  const std::size_t n = 16384, delay = 240;  // 5 ms
  std::vector<double> x(delay, 0.0);
  for (double v : MinimumPhaseFir()) x.push_back(v);
  RealTransform t(n);
  const DelayTransforms transforms = TransformsForDelay(t, x);
  std::vector<double> magnitude(transforms.h.size());
  // The delay only turns the phase of each bin, so these magnitudes are those of the undelayed
  // filter and the derived delay knows nothing of the 240 samples.
  for (std::size_t k = 0; k < magnitude.size(); ++k) magnitude[k] = std::abs(transforms.h[k]);
  std::vector<double> phase(magnitude.size()), minimumDelay(magnitude.size());
  MinimumPhaseTransform(n).Compute(magnitude, phase, minimumDelay);
  const std::vector<double> measured = GroupDelaySamples(transforms);
  double lo = 1e300, hi = -1e300;
  for (std::size_t k = 0; k < magnitude.size(); ++k) {
    const double f = k * rate / n;
    if (f < 50 || f > 20000) continue;
    // The filter's own delay cancels here, leaving 240 / 48000 = 5 ms. Checking both the smallest
    // and the largest value holds every bin in the range to it.
    const double excess = (measured[k] - minimumDelay[k]) / rate;
    lo = std::min(lo, excess);
    hi = std::max(hi, excess);
  }
  std::printf("excess group delay of a 5 ms delayed minimum-phase FIR: %.9f ... %.9f ms\n", lo * 1e3, hi * 1e3);
  EXPECT_NEAR(lo, 0.005, 1e-7);
  EXPECT_NEAR(hi, 0.005, 1e-7);
}

// The cepstral definition by direct sums: c the inverse DFT of ln|H| over the whole grid,
// folded, then the DFT of the fold and of i times it. Sizes with n/2 even and odd; a level
// within a few dB, and one over 400 dB whose dips go below the floor of 10^−15 of the peak.
TEST(MinimumPhaseTest, EqualsTheCepstrumByDirectSumsOnTheGrid) {
  struct Case {
    std::size_t n;
    bool wide;
  };
  for (const Case c : {Case{4, false}, Case{64, false}, Case{90, true}, Case{1000, false}, Case{1000, true}}) {
    const std::size_t n = c.n;
    SCOPED_TRACE(n);
    SCOPED_TRACE(c.wide);
    const std::size_t half = n / 2;
    std::vector<double> magnitude(half + 1);
    for (std::size_t k = 0; k <= half; ++k) {
      magnitude[k] = c.wide ? std::pow(10.0, 11.0 * std::sin(0.37 * k) - 9.0)
                            : 0.2 + std::abs(std::sin(0.7 * k) + 0.5 * std::cos(3.1 * k));
    }
    const double floor = 1e-15 * *std::max_element(magnitude.begin(), magnitude.end());
    // A real signal has the same magnitude at bins k and n − k, so the upper half is read from the
    // lower: with n = 4, bin 3 takes the value of bin 1. The floor keeps the logarithm finite.
    const auto logAt = [&](std::size_t k) { return std::log(std::max(magnitude[k <= half ? k : n - k], floor)); };
    std::vector<double> folded(half + 1);
    for (std::size_t i = 0; i <= half; ++i) {
      double c = 0;
      for (std::size_t k = 0; k < n; ++k) c += logAt(k) * std::cos(2 * pi * static_cast<double>(k * i % n) / n);
      // Folding moves the second half of the cepstrum onto the first, which doubles each term
      // except 0 and n/2, their own mirror images. For n = 4 the weights are 1, 2, 1.
      folded[i] = (i == 0 || i == half ? 1.0 : 2.0) * c / n;
    }
    std::vector<double> phase(half + 1), delay(half + 1), ownPhase(half + 1), ownDelay(half + 1);
    MinimumPhaseTransform(n).Compute(magnitude, phase, delay);
    for (std::size_t k = 0; k <= half; ++k) {
      Complex f = 0, weighted = 0;
      for (std::size_t i = 0; i <= half; ++i) {
        const Complex w = std::polar(1.0, -2 * pi * static_cast<double>(k * i % n) / n);
        f += folded[i] * w;
        weighted += static_cast<double>(i) * folded[i] * w;
      }
      // The folded sum is ln|H| + i·phase, so its imaginary part is the phase. Group delay is
      // minus the derivative of that phase by ω, which brings down a factor i for each term and
      // leaves the real part of the weighted sum.
      ownPhase[k] = f.imag();
      ownDelay[k] = weighted.real();
    }
    // Both sides round; relative to the largest value, as a sum's rounding is.
    const auto largest = [](const std::vector<double>& v) {
      return std::abs(*std::max_element(v.begin(), v.end(), [](double a, double b) { return std::abs(a) < std::abs(b); }));
    };
    // The added 1 keeps the tolerance from shrinking to nothing when all the phases are small.
    const double phaseTolerance = 1e-13 * (1 + largest(ownPhase));
    const double delayTolerance = 1e-13 * (1 + largest(ownDelay));
    for (std::size_t k = 0; k <= half; ++k) {
      EXPECT_NEAR(phase[k], ownPhase[k], phaseTolerance) << k;
      EXPECT_NEAR(delay[k], ownDelay[k], delayTolerance) << k;
    }
  }
}

TEST(MinimumPhaseTest, ZerosInTheMagnitudeStayFinite) {
  MinimumPhaseTransform t(64);
  std::vector<double> magnitude(33, 1.0);
  // Without a floor this one bin would have the logarithm −∞, and the transforms would spread it
  // to every phase value.
  magnitude[5] = 0.0;
  std::vector<double> phase(33);
  t.Compute(magnitude, phase);
  for (double v : phase) EXPECT_TRUE(std::isfinite(v));
  EXPECT_THROW(t.Compute(std::vector<double>(32, 1.0), phase), std::invalid_argument);
  std::vector<double> shortDelay(32);
  EXPECT_THROW(t.Compute(magnitude, phase, shortDelay), std::invalid_argument);
  // 5 is an odd size, whose grid has no bin at n/2.
  EXPECT_THROW(MinimumPhaseTransform(6 - 1), std::invalid_argument);
}

}  // namespace
}  // namespace quarvel::analysis
