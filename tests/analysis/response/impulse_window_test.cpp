/*
 * Checks the window gains first as functions of the relative distance x from the reference, then
 * as a sampled curve, and last by their effect on a spectrum. The two halves are independent, each
 * with its own width in ms and its own shape, and meet at the reference sample with gain 1. Widths
 * turn into samples through the rate, so the cases pick rates that make the sample counts easy to
 * follow. Windows that reach outside the data, or have a bad width or ratio, must throw with the
 * value in the message.
 */
#include "analysis/response/impulse_window.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <stdexcept>
#include <vector>

#include "analysis/spectrum/fftw_transform.h"

namespace quarvel::analysis {
namespace {

using std::numbers::pi;

// The symmetric windows of length L + 1 (the textbook forms, w(m) for m = 0 … L) give the
// half at x = |m − L/2| / (L/2).
double SymmetricWindow(WindowShape shape, double m, double length) {
  const double p = 2 * pi * m / length;
  switch (shape) {
    case WindowShape::Rectangular: return 1.0;
    case WindowShape::Hann: return 0.5 - 0.5 * std::cos(p);
    case WindowShape::Hamming: return 0.54 - 0.46 * std::cos(p);
    case WindowShape::BlackmanHarris:
      return 0.35875 - 0.48829 * std::cos(p) + 0.14128 * std::cos(2 * p) - 0.01168 * std::cos(3 * p);
    case WindowShape::Tukey: break;
  }
  // Tukey has no formula here; NaN makes any EXPECT_NEAR on it fail instead of passing unnoticed.
  return NAN;
}

TEST(ImpulseWindowTest, HalvesAreTheSymmetricWindowsHalves) {
  for (WindowShape shape : {WindowShape::Rectangular, WindowShape::Hann, WindowShape::Hamming,
                            WindowShape::BlackmanHarris}) {
    SCOPED_TRACE(WindowShapeName(shape));
    const HalfWindow half{.widthMs = 1.0, .shape = shape};
    const double length = 200;
    for (double m = 0; m <= length; m += 1) {
      // Both ends, m = 0 and m = 200, map to x = 1 and the middle to x = 0, so one half is
      // compared with both sides of the symmetric window. For Hann, m = 50 gives x = 0.5 and gain
      // 0.5.
      const double x = std::abs(m - length / 2) / (length / 2);
      EXPECT_NEAR(HalfWindowGain(half, x), SymmetricWindow(shape, m, length), 1e-15) << m;
    }
    // The edge x = 1 still belongs to the half, where Hamming is 0.08 and Rectangular 1; just past
    // it every shape must drop to 0.
    EXPECT_EQ(HalfWindowGain(half, 1.0 + 1e-12), 0.0);
  }
}

TEST(ImpulseWindowTest, TukeyIsFlatThenAHannTaperAndSpansRectangularToHann) {
  struct Case {
    double ratio, x, gain;
  };
  // The gain is 1 up to x = 1 − ratio and then falls as a Hann taper to x = 1. Ratio 0.2 starts
  // the taper at 0.8, so x = 0.9 is halfway and gives 0.5. Ratio 0 has a taper of no width and
  // must give 1 even at x = 1.
  for (const Case& c : {Case{0.5, 0.25, 1.0}, Case{0.5, 0.5, 1.0}, Case{0.5, 0.75, 0.5}, Case{0.5, 1.0, 0.0},
                        Case{0.2, 0.9, 0.5}, Case{0.0, 1.0, 1.0}, Case{0.0, 0.999, 1.0}}) {
    SCOPED_TRACE("ratio " + std::to_string(c.ratio) + " x " + std::to_string(c.x));
    EXPECT_NEAR(HalfWindowGain({.widthMs = 1, .shape = WindowShape::Tukey, .tukeyRatio = c.ratio}, c.x), c.gain, 1e-15);
  }
  for (double x : {0.1, 0.3, 0.77}) {
    EXPECT_NEAR(HalfWindowGain({.widthMs = 1, .shape = WindowShape::Tukey, .tukeyRatio = 1.0}, x),
                HalfWindowGain({.widthMs = 1, .shape = WindowShape::Hann}, x), 1e-15);
  }
}

TEST(ImpulseWindowTest, CurveHasEachHalfOnItsSideOfTheReference) {
  // 1 kHz: 1 ms is 1 sample; left 2 samples rectangular, right 4 samples Hann.
  const ImpulseWindow w{.left = {.widthMs = 2, .shape = WindowShape::Rectangular},
                        .right = {.widthMs = 4, .shape = WindowShape::Hann}};
  // The reference is sample 3. Samples 1 and 2 lie within the left 2 samples, sample 0 is 3 away
  // and gets 0; on the right, sample 5 is at x = 2/4 with gain 0.5, and sample 7 at x = 1 is
  // already 0.
  const std::vector<double> gain = ImpulseWindowCurve(w, 1000, 3, 10, 0, 10);
  const std::vector<double> want = {0, 1, 1, 1, 0.5 + 0.5 * std::cos(pi / 4), 0.5, 0.5 - 0.5 * std::cos(pi / 4), 0, 0, 0};
  ASSERT_EQ(gain.size(), want.size());
  for (std::size_t t = 0; t < want.size(); ++t) EXPECT_NEAR(gain[t], want[t], 1e-15) << t;
}

TEST(ImpulseWindowTest, BadInputIsRefusedNamingTheValue) {
  struct Case {
    ImpulseWindow window;
    double reference;
    std::string text;
  };
  const HalfWindow ok{.widthMs = 1};
  // Reference 50 is 5 ms at 10 kHz, and the last of 100 samples is at 9.9 ms. A left half of 6 ms
  // would start at −1 ms, and a right half of 5 ms would end at 10 ms, one sample too far.
  const std::vector<Case> cases = {
      {{.left = {.widthMs = 0}, .right = ok}, 50, "left half of the impulse window must be wider than 0 ms, not 0 ms"},
      {{.left = ok, .right = {.widthMs = -2.5}}, 50, "not -2.5 ms"},
      {{.left = ok, .right = {.widthMs = 1, .shape = WindowShape::Tukey, .tukeyRatio = 1.5}}, 50,
       "Tukey ratio of the right half must lie in 0 ... 1, not 1.5"},
      {{.left = ok, .right = {.widthMs = 1, .shape = WindowShape::Tukey, .tukeyRatio = -0.1}}, 50, "not -0.1"},
      {{.left = {.widthMs = 6}, .right = ok}, 50, "impulse window of 6 ms + 1 ms around 5 ms is wider than the data, 0 ... 9.9 ms"},
      {{.left = ok, .right = {.widthMs = 5}}, 50, "5 ms around 5 ms is wider than the data"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    try {
      // 10 kHz: 1 ms is 10 samples.
      ImpulseWindowCurve(c.window, 10000, c.reference, 100, 0, 100);
      ADD_FAILURE() << "taken";
    } catch (const std::invalid_argument& e) {
      EXPECT_NE(std::string(e.what()).find(c.text), std::string::npos) << e.what();
    }
  }
  // Exactly to the last sample fits.
  EXPECT_NO_THROW(ImpulseWindowCurve({.left = {.widthMs = 5}, .right = {.widthMs = 4.9}}, 10000, 50, 100, 0, 100));
}

// A direct sound at 1 ms and a reflection of 0.7 at 6 ms (5 ms later), at 48 kHz: the peak
// to dip ratio of the level over 1 … 20 kHz.
double RippleDb(const std::vector<double>& x) {
  RealTransform t(8192);
  const std::vector<Complex> bins = t.Forward(x);
  double lo = 1e300, hi = 0;
  for (std::size_t k = 171; k < 3414; ++k) {  // 1 kHz … 20 kHz
    lo = std::min(lo, std::abs(bins[k]));
    hi = std::max(hi, std::abs(bins[k]));
  }
  return 20 * std::log10(hi / lo);
}

TEST(ImpulseWindowTest, AHannHalfOf4MsTakesTheReflectionAt5MsOutAnd10MsKeepsIt) {
  const double rate = 48000;
  std::vector<double> x(8192, 0.0);
  x[48] = 1.0;
  x[48 + 240] = 0.7;
  // The two sounds add to 1 + 0.7 where they are in phase and to 1 − 0.7 where they oppose, so the
  // untouched ripple is about 15.07 dB.
  const double comb = 20 * std::log10(1.7 / 0.3);
  EXPECT_NEAR(RippleDb(x), comb, 0.01);
  for (double right : {4.0, 10.0}) {
    // The window is applied in place, so each width starts from a fresh copy of the unwindowed
    // response.
    std::vector<double> w = x;
    ApplyImpulseWindow({.left = {.widthMs = 0.5, .shape = WindowShape::Hann}, .right = {.widthMs = right, .shape = WindowShape::Hann}},
                       rate, 48, w, 0, w.size());
    const double ripple = RippleDb(w);
    std::printf("Hann right half %.0f ms: ripple %.4f dB (comb %.4f dB)\n", right, ripple, comb);
    if (right == 4.0) {
      EXPECT_LT(ripple, 0.5);
    } else {
      // Hann gain at 5 of 10 ms is 0.5: the reflection stays as 0.35.
      EXPECT_NEAR(ripple, 20 * std::log10(1.35 / 0.65), 0.01);
    }
  }
}

}  // namespace
}  // namespace quarvel::analysis
