/*
 * Checks how raw measurement data becomes the curve that is displayed, in the linear and the
 * smooth mode. PrepareDisplayCurve takes the raw array, applies calibration and smoothing when
 * they are switched on, writes the display array up to the upper limit and returns the mean
 * magnitude as the reference for 0 dB. It also carries out a pending auto gain request. LinearDoc
 * and SmoothDoc build documents with known values, and two tests run ComputeResponse first to
 * cover the path from samples to curve. A returned 0 means that there is nothing to draw.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "dsp/multires.h"
#include "freqwindow/display_curve.h"
#include "freqwindow/response_computation.h"

namespace quarvel::freqwindow {
namespace {

constexpr double kPi = std::numbers::pi;

// A linear document of N = 2 × halfSize with its arrays, FirstBin 10 and LinRaw[k] = f(k).
template <class F>
TResponseData LinearDoc(std::int32_t halfSize, F magnitude) {
  TResponseData doc(2 * halfSize);
  // A transform of N samples has N / 2 + 1 bins, counting both bin 0 and the bin at half the
  // sample rate.
  const auto bins = std::size_t(halfSize) + 1;
  doc.LinRaw.assign(bins, {});
  doc.LinDisplay.assign(bins, {});
  doc.LinCalData.assign(bins, {});
  // The phase rises with the bin number, so a phase copied from the wrong bin would be noticed.
  for (std::size_t k = 0; k < bins; ++k) doc.LinRaw[k] = {magnitude(k), 0.001 * double(k) - 1.0};
  doc.FirstBin = doc.FirstBinNoCal = 10;
  doc.Computed = true;
  return doc;
}

// A smooth document whose points carry the multi-resolution frequencies of `rate`.
template <class F>
TResponseData SmoothDoc(std::uint16_t rate, F magnitude) {
  TResponseData doc(32768);
  doc.Mode = TAnalysisMode::amSmooth;
  doc.SmoothRaw.assign(300, {});
  doc.SmoothDisplay.assign(300, {});
  doc.SmoothCalData.assign(300, {});
  // The analysis of silence serves only to fill in the frequency of each point. The magnitudes and
  // phases are replaced below.
  std::vector<double> zeros(32768, 0.0);
  dsp::MultiResAnalysis(zeros, doc.SmoothRaw, rate);
  // The loop stops one entry early and leaves the end marker as the analysis wrote it. Overwriting
  // it would hide whether the code under test stops there.
  for (std::size_t i = 0; i + 1 < dsp::kMultiResPoints; ++i) {
    doc.SmoothRaw[i].magnitude = magnitude(i);
    doc.SmoothRaw[i].phase = 0.01 * double(i) - 1.0;
  }
  doc.FirstBin = doc.FirstBinNoCal = 27;
  doc.Computed = true;
  return doc;
}

// For tests that do not look at the gain: it goes into a local variable and is dropped.
double Prepare(TResponseData& doc, std::int32_t upperBin, std::uint16_t rate = 44100) {
  std::int32_t gain = 0;
  return PrepareDisplayCurve(doc, upperBin, rate, gain);
}

// The index of the first point above upperBin × rate / 32768: the last of the prepared run.
std::size_t FirstAbove(const TResponseData& doc, std::int32_t upperBin, std::uint16_t rate) {
  // The loop has no bound of its own. It ends because some entry lies above the limit, and at the
  // latest that is the end marker, as with 32000 Hz and upper bin 16384.
  const double f = double(upperBin) * rate / 32768.0;
  std::size_t i = 0;
  while (doc.SmoothRaw[i].frequency <= f) ++i;
  return i;
}

TEST(PrepareDisplayCurve, LinearFlatResponseIsItsOwnReference) {
  // The 99.0 outside bins 10 to 1500 would pull the mean far from 0.7 if a single such bin were
  // counted.
  auto doc = LinearDoc(2048, [](std::size_t k) { return k < 10 || k > 1500 ? 99.0 : 0.7; });
  EXPECT_DOUBLE_EQ(Prepare(doc, 1500), 0.7);
  for (std::size_t k = 10; k <= 1500; ++k) ASSERT_EQ(doc.LinDisplay[k].magnitude, 0.7) << k;
  EXPECT_EQ(doc.LinDisplay[9].magnitude, 0.0);  // outside the range nothing is prepared
  EXPECT_EQ(doc.LinDisplay[1501].magnitude, 0.0);
}

TEST(PrepareDisplayCurve, LinearUpperLimitBelowFirstBinDrawsNothing) {
  auto doc = LinearDoc(2048, [](std::size_t) { return 5.0; });
  std::int32_t gain = 7;
  doc.AutoGainRequest = true;
  // The range from bin 10 to bin 9 is empty, and a mean over no bins would divide by zero. The
  // gain and the request stay untouched, so auto gain is still carried out by a later drawing that
  // has a range.
  EXPECT_EQ(PrepareDisplayCurve(doc, 9, 44100, gain), 0.0);
  EXPECT_EQ(gain, 7);
  EXPECT_TRUE(doc.AutoGainRequest);
  EXPECT_EQ(doc.LinDisplay[9].magnitude, 0.0);
}

TEST(PrepareDisplayCurve, NothingBeforeTheFirstComputation) {
  for (TAnalysisMode mode : {TAnalysisMode::amLinear, TAnalysisMode::amSmooth}) {
    TResponseData doc(32768);
    doc.Mode = mode;
    EXPECT_EQ(Prepare(doc, 100), 0.0);
  }
}

TEST(PrepareDisplayCurve, LinearUpperLimitPastTheLastBinStopsThere) {
  auto doc = LinearDoc(2048, [](std::size_t) { return 2.0; });
  // The arrays have 2049 entries, with 2048 as the last index. An upper limit of 5000 must be cut
  // to that before it is used as an index.
  EXPECT_EQ(Prepare(doc, 5000), 2.0);
  EXPECT_EQ(doc.LinDisplay[2048].magnitude, 2.0);
}

TEST(PrepareDisplayCurve, SmoothReferenceCountsThePointAboveTheLimitButNotTheEndMarker) {
  struct Case {
    const char* name;
    std::uint16_t rate;
    std::int32_t upperBin;
    double above;  // magnitude of the first point above the limit
    double refLevel;
  };
  const Case cases[] = {
      // 32000 Hz, upper limit 16000 Hz: every measured point lies below; the marker stops.
      {"32000 Hz, FIT", 32000, 16384, 3.0, 3.0},
      // 44100 Hz, upper limit 20000.6 Hz: point 289 (20671.9 Hz) is the first above it.
      {"44100 Hz, FIT", 44100, 14861, 30.0, 319.0 / 290.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto doc = SmoothDoc(c.rate, [](std::size_t) { return 3.0; });
    const std::size_t last = FirstAbove(doc, c.upperBin, c.rate);
    // Index 294 is the end marker. When no measured point lies above the limit, there is no extra
    // point to set and the magnitudes keep their 3.0.
    if (last < 294) {
      for (std::size_t i = 0; i < last; ++i) doc.SmoothRaw[i].magnitude = 1.0;
      doc.SmoothRaw[last].magnitude = c.above;
    }
    EXPECT_DOUBLE_EQ(Prepare(doc, c.upperBin, c.rate), c.refLevel);
  }
}

// FIT's upper bin: HalfSize, or the bin of 20 kHz when half the rate lies above it.
std::int32_t FitUpperBin(std::int32_t halfSize, std::uint16_t rate) {
  // For 44100 Hz and a half size of 16384 this is Round(14860.77) = 14861. At 32000 Hz half the
  // rate is 16000 and the full half size is used.
  return rate * 0.5 > 20000 ? std::int32_t(std::lrint(halfSize * 40000.0 / rate)) : halfSize;
}

// A flat measurement (a lone impulse at the window's start) reads 0 dB at every displayed
// point at every rate, with and without smoothing.
TEST(PrepareDisplayCurve, FlatResponseReadsZeroDecibelsAtEveryRate) {
  // A single impulse contains all frequencies equally, so every deviation from 0 dB comes from the
  // computation and not from the signal. The rates fall on both sides of the 20 kHz rule, and
  // width 21 adds smoothing to the same check.
  std::vector<double> samples(65536, 0.0);
  samples[100] = 1234.0;
  for (std::uint16_t rate : {8000, 11025, 22050, 32000, 44100, 48000}) {
    for (std::int32_t width : {1, 21}) {
      SCOPED_TRACE(::testing::Message() << rate << " Hz, S = " << width);
      TResponseData smooth(32768);
      ComputeResponse(smooth, TAnalysisWindow{samples, 100, 101, true}, rate);
      smooth.SmoothWidth = width;
      const std::int32_t smoothUpper = FitUpperBin(16384, rate);
      const double smoothRef = Prepare(smooth, smoothUpper, rate);
      const double binWidth = rate / 32768.0;
      // The points are ordered by frequency, so the loop can end at the first one beyond the
      // limit.
      for (std::size_t i = 0; smooth.SmoothDisplay[i].frequency <= smoothUpper * binWidth; ++i) {
        // Points below bin 27 are not held to 0 dB. At 44100 Hz that is 27 × 1.346 = 36.3 Hz.
        if (smooth.SmoothDisplay[i].frequency < 27 * binWidth) continue;
        ASSERT_NEAR(20 * std::log10(smooth.SmoothDisplay[i].magnitude / smoothRef), 0.0, 1e-9) << "point " << i;
      }

      TResponseData linear(16384);
      ComputeResponse(linear, TAnalysisWindow{samples, 101, 101 + 882, false}, rate);
      linear.SmoothWidth = width;
      const std::int32_t linearUpper = FitUpperBin(8192, rate);
      const double linearRef = Prepare(linear, linearUpper, rate);
      // The start is taken from FirstBin as ComputeResponse set it for this window, since no
      // display value is prepared below it.
      for (auto k = std::size_t(linear.FirstBin); k <= std::size_t(linearUpper); ++k) {
        ASSERT_NEAR(20 * std::log10(linear.LinDisplay[k].magnitude / linearRef), 0.0, 1e-9) << "bin " << k;
      }
    }
  }
}

// A measurement with magnitudes between 2000 and 4000 and phases of every kind.
std::vector<double> CombResponse() {
  std::vector<double> samples(65536, 0.0);
  // Two impulses of 3000 and 1000 add up or cancel depending on the frequency, which gives 3000 ±
  // 1000. The magnitude never gets near zero, so it can serve as a divisor.
  samples[20] = 3000.0;
  samples[35] = 1000.0;
  return samples;
}

// A number divided by itself is exactly 1 in floating point, and so is a mean of ones. That is why
// the comparisons are exact and allow no tolerance, with and without smoothing.
TEST(PrepareDisplayCurve, CalibrationEqualToTheMeasurementIsExactlyOneAndPhaseZero) {
  const std::vector<double> samples = CombResponse();
  for (std::int32_t width : {1, 5}) {
    SCOPED_TRACE(width);
    TResponseData linear(4096);
    ComputeResponse(linear, TAnalysisWindow{samples, 1, 4097, false}, 44100);
    linear.LinCalData = linear.LinRaw;
    linear.Marks.UseCal = linear.Marks.PhaseResponse = true;
    linear.SmoothWidth = width;
    // The mean has to leave out bin 2048, whose display value is 0. Counting it would push the
    // reference below 1.
    EXPECT_EQ(Prepare(linear, 2048), 1.0);
    // Bin N/2 = 2048 has no calibration: the calibrated curve ends at 2047.
    EXPECT_EQ(linear.LinDisplay[2048].magnitude, 0.0);
    for (auto k = std::size_t(linear.FirstBin); k <= 2047; ++k) {
      ASSERT_EQ(linear.LinDisplay[k].magnitude, 1.0) << k;
      ASSERT_EQ(linear.LinDisplay[k].phase, 0.0) << k;
    }

    TResponseData smooth(32768);
    ComputeResponse(smooth, TAnalysisWindow{samples, 0, 1, true}, 44100);
    smooth.SmoothCalData = smooth.SmoothRaw;
    smooth.Marks.UseCal = smooth.Marks.PhaseResponse = true;
    smooth.SmoothWidth = width;
    EXPECT_EQ(Prepare(smooth, 14861), 1.0);
    // The range includes the first point above the limit, because that point is calibrated and
    // displayed as well.
    for (std::size_t i = 0; i <= FirstAbove(smooth, 14861, 44100); ++i) {
      ASSERT_EQ(smooth.SmoothDisplay[i].magnitude, 1.0) << i;
      ASSERT_EQ(smooth.SmoothDisplay[i].phase, 0.0) << i;
    }
  }
}

// A calibration magnitude of 0.5 is not used as a divisor, and the two modes treat it differently.
// A linear bin keeps its measured value, so bin 50 shows 150 and not 300, while a smooth point
// shows 1.0 whatever was measured.
TEST(PrepareDisplayCurve, CalibrationMagnitudeOfOneHalf) {
  auto linear = LinearDoc(2048, [](std::size_t k) { return 100.0 + double(k); });
  auto smooth = SmoothDoc(44100, [](std::size_t i) { return 100.0 + double(i); });
  for (auto& bin : linear.LinCalData) bin.magnitude = 0.5;
  for (auto& point : smooth.SmoothCalData) point.magnitude = 0.5;
  linear.Marks.UseCal = smooth.Marks.UseCal = true;
  Prepare(linear, 2000);
  Prepare(smooth, 14861);
  for (std::size_t k = 10; k <= 2000; ++k) ASSERT_EQ(linear.LinDisplay[k].magnitude, 100.0 + double(k)) << k;
  for (std::size_t i = 0; i <= FirstAbove(smooth, 14861, 44100); ++i) ASSERT_EQ(smooth.SmoothDisplay[i].magnitude, 1.0) << i;
}

// The difference of two phases can leave the range −π to π, and one turn of 2π brings it back. For
// 3 and −3 it is 6, shown as 6 − 2π = −0.283. A difference of −3 is still inside and stays as it
// is.
TEST(PrepareDisplayCurve, PhaseDifferenceWrapsOnce) {
  struct Case {
    double measured, calibration, shown;
  };
  const Case cases[] = {
      {3.0, -3.0, 6.0 - 2 * kPi}, {-3.0, 3.0, 2 * kPi - 6.0}, {1.0, 0.25, 0.75}, {-1.0, 2.0, -3.0},
      {kPi, -0.5, 0.5 - kPi},     {-2.0, 1.0, -3.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.measured << " − " << c.calibration);
    auto linear = LinearDoc(64, [](std::size_t) { return 50.0; });
    auto smooth = SmoothDoc(44100, [](std::size_t) { return 50.0; });
    for (auto& b : linear.LinRaw) b.phase = c.measured;
    for (auto& b : linear.LinCalData) b = {10.0, c.calibration};
    // The loop ends before index 294 and leaves the end marker alone.
    for (std::size_t i = 0; i < 294; ++i) smooth.SmoothRaw[i].phase = c.measured;
    for (auto& p : smooth.SmoothCalData) p = {0.0, 10.0, c.calibration};
    linear.Marks = smooth.Marks = TCheckMarks{.UseCalEnabled = true, .UseCal = true, .PhaseResponse = true};
    Prepare(linear, 64);
    Prepare(smooth, 14861);
    EXPECT_NEAR(linear.LinDisplay[20].phase, c.shown, 1e-15);
    EXPECT_NEAR(smooth.SmoothDisplay[20].phase, c.shown, 1e-15);
  }
}

// Without the phase display no calibration phase is subtracted. The linear mode still copies the
// measured phase, while the smooth mode writes none, so a reader of SmoothDisplay can find the
// phase of an earlier drawing. The magnitude is calibrated either way: 50 / 10 = 5.
TEST(PrepareDisplayCurve, PhaseWithoutPhaseResponse) {
  auto linear = LinearDoc(64, [](std::size_t) { return 50.0; });
  auto smooth = SmoothDoc(44100, [](std::size_t) { return 50.0; });
  for (auto& b : linear.LinCalData) b = {10.0, 2.0};
  for (auto& p : smooth.SmoothCalData) p = {0.0, 10.0, 2.0};
  for (auto& p : smooth.SmoothDisplay) p.phase = 0.125;  // what an earlier drawing left
  linear.Marks.UseCal = smooth.Marks.UseCal = true;
  Prepare(linear, 64);
  Prepare(smooth, 14861);
  EXPECT_EQ(linear.LinDisplay[20].phase, linear.LinRaw[20].phase);  // the measured phase
  EXPECT_EQ(smooth.SmoothDisplay[20].phase, 0.125);                 // left as it was
  EXPECT_EQ(smooth.SmoothDisplay[20].magnitude, 5.0);
}

// With calibration the gain is the one that lifts the mean to 0 dB: the mean of 4 / 40 = 0.1 lies
// at −20 dB, so the gain becomes 20. Without calibration the curve is already shown relative to
// its mean and the gain is 0.
TEST(PrepareDisplayCurve, AutoGainOnceThenTheGainStays) {
  struct Case {
    const char* name;
    bool smooth;
    bool useCal;
    std::int32_t gain;
  };
  const Case cases[] = {{"linear with calibration", false, true, 20}, {"linear without", false, false, 0},
                        {"smooth with calibration", true, true, 20}, {"smooth without", true, false, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Calibration magnitude 40 over measured 4: a mean display magnitude of 0.1.
    auto doc = c.smooth ? SmoothDoc(44100, [](std::size_t) { return 4.0; })
                        : LinearDoc(2048, [](std::size_t) { return 4.0; });
    for (auto& b : doc.LinCalData) b.magnitude = 40.0;
    for (auto& p : doc.SmoothCalData) p.magnitude = 40.0;
    if (c.smooth) doc.SmoothCalData[294].magnitude = 0.0;  // the calibration's own end marker
    doc.Marks.UseCal = c.useCal;
    doc.AutoGainRequest = true;
    // A starting gain that matches neither result proves that the request really wrote it.
    std::int32_t gain = -13;
    const std::int32_t upper = c.smooth ? 16384 : 2048;
    PrepareDisplayCurve(doc, upper, 32000, gain);
    EXPECT_EQ(gain, c.gain);
    EXPECT_FALSE(doc.AutoGainRequest);
    gain = 6;  // the user changes it afterwards
    // The request was cleared by the first call, so this one must not touch the user's value.
    // Otherwise each redraw would undo a manual change.
    PrepareDisplayCurve(doc, upper, 32000, gain);
    EXPECT_EQ(gain, 6);
  }
}

// In the smooth mode the averaging stops two points short of the end of the prepared run: the
// point above the limit and the one before it keep their raw values. From there down, a window of
// 3 over alternating 10 and 20 gives 13.3 or 16.7, never a raw value.
TEST(PrepareDisplayCurve, SmoothingKeepsTheLastPointBelowTheLimit) {
  auto doc = SmoothDoc(44100, [](std::size_t i) { return i % 2 == 0 ? 10.0 : 20.0; });
  doc.SmoothWidth = 3;
  Prepare(doc, 14861);
  const std::size_t above = FirstAbove(doc, 14861, 44100);
  EXPECT_EQ(doc.SmoothDisplay[above].magnitude, doc.SmoothRaw[above].magnitude);
  EXPECT_EQ(doc.SmoothDisplay[above - 1].magnitude, doc.SmoothRaw[above - 1].magnitude);
  EXPECT_NE(doc.SmoothDisplay[above - 2].magnitude, doc.SmoothRaw[above - 2].magnitude);
  // At the first point the window has no left neighbour and shrinks to two points: (10 + 20) / 2 =
  // 15.
  EXPECT_DOUBLE_EQ(doc.SmoothDisplay[0].magnitude, 15.0);
}

TEST(PrepareDisplayCurve, LinearSmoothingUpToTheLastBinUsesShrinkingWindows) {
  // On a straight ramp a full centred window returns the bin's own value, so each difference from
  // k reveals a shortened window. Width 21 reaches 10 bins to each side.
  auto doc = LinearDoc(8192, [](std::size_t k) { return double(k); });
  doc.SmoothWidth = 21;
  Prepare(doc, 8192);
  EXPECT_EQ(doc.LinDisplay[8192].magnitude, 8187.0);  // mean of bins 8182 … 8192
  // The window covers bins 8172 to 8192 and just fits. Unlike the smooth mode, the linear mode
  // goes on averaging up to the last bin with what remains of the window.
  EXPECT_EQ(doc.LinDisplay[8182].magnitude, 8182.0);  // the last centred window
  EXPECT_EQ(doc.LinDisplay[10].magnitude, 15.0);      // mean of bins 10 … 20
  // The first full window covers bins 10 to 30. The bins below FirstBin take no part, even though
  // they hold values.
  EXPECT_EQ(doc.LinDisplay[20].magnitude, 20.0);
}

}  // namespace
}  // namespace quarvel::freqwindow
