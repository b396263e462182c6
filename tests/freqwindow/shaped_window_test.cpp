// The shaped impulse window through the frequency window's own computation: a direct sound and
// one reflection 5 ms later, as a room gives them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

#include "freqwindow/analysis_curves.h"
#include "freqwindow/response_computation.h"

namespace quarvel::freqwindow {
namespace {

using analysis::HalfWindow;
using analysis::ImpulseWindow;
using analysis::WindowShape;

constexpr std::uint16_t kRate = 48000;
constexpr std::int32_t kFftSize = 16384;
constexpr std::size_t kDirect = 480;      // 10 ms
constexpr std::size_t kReflection = 720;  // 5 ms later
constexpr double kReflectionGain = 0.5;

ImpulseWindow Hann(double leftMs, double rightMs) {
  return {.left = {.widthMs = leftMs, .shape = WindowShape::Hann}, .right = {.widthMs = rightMs, .shape = WindowShape::Hann}};
}

class ShapedWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    samples[kDirect] = 1000.0;
    samples[kReflection] = 1000.0 * kReflectionGain;
  }
  // Positions 1 … 4001: the cut holds both arrivals.
  TAnalysisWindow Linear(std::optional<ImpulseWindow> shaped, std::optional<double> cycles = std::nullopt) const {
    return {.Samples = samples,
            .CutLeft = 1,
            .CutRight = 4001,
            .Shaped = shaped,
            .ShapedReference = static_cast<double>(kDirect),
            .ShapedCycles = cycles};
  }
  static double Db(double magnitude) { return 20.0 * std::log10(magnitude); }
  // Max − min of the level in dB over the bins whose frequencies lie in from … to Hz.
  static double RippleDb(std::span<const dsp::TMagPhaseBin> bins, double fromHz, double toHz) {
    double low = INFINITY;
    double high = -INFINITY;
    for (std::size_t k = 1; k < bins.size(); ++k) {
      const double f = static_cast<double>(k) * kRate / kFftSize;
      if (f < fromHz || f > toHz) continue;
      low = std::min(low, Db(bins[k].magnitude));
      high = std::max(high, Db(bins[k].magnitude));
    }
    return high - low;
  }

  std::vector<double> samples = std::vector<double>(32768, 0.0);
};

// The Hann half's gain at 5 ms of a 10 ms half is cos²(π/4) = 1/2, at 4 ms it is past the edge:
// |H(f)| = 1000·|1 + g·0.5·e^(−2πi·f·5 ms)|.
TEST_F(ShapedWindowTest, HannHalfOf4MsTakesOutTheReflectionAnd10MsLeavesTheComb) {
  struct Case {
    double rightMs;
    double reflectionGain;  // the window's gain at the reflection, closed form
  };
  for (const Case c : {Case{4.0, 0.0}, Case{10.0, 0.5}}) {
    SCOPED_TRACE(c.rightMs);
    TResponseData doc(kFftSize);
    ComputeResponse(doc, Linear(Hann(1.0, c.rightMs)), kRate);
    ASSERT_TRUE(doc.AppliedWindow);
    for (std::size_t k = 1; k < doc.LinRaw.size(); ++k) {
      const double phase = -2.0 * std::numbers::pi * static_cast<double>(k * (kReflection - kDirect)) / kFftSize;
      const double expected = 1000.0 * std::abs(1.0 + c.reflectionGain * kReflectionGain * std::polar(1.0, phase));
      ASSERT_NEAR(doc.LinRaw[k].magnitude, expected, 1e-9 * expected) << k;
    }
    const double ripple = RippleDb(doc.LinRaw, 20.0, 20000.0);
    if (c.rightMs == 4.0) {
      EXPECT_LT(ripple, 0.5);
    } else {
      EXPECT_GT(ripple, 4.0);  // 20·log10(1.25 / 0.75) = 4.44 dB
    }
  }
}

TEST_F(ShapedWindowTest, OffAndAWindowWiderThanTheDataGiveTheCutsAlone) {
  // 1 ms + 100 ms around 10 ms: past the cut's last sample.
  TAnalysisWindow wide = Linear(Hann(1.0, 100.0));
  wide.CutRight = 4002;
  TAnalysisWindow off = wide;
  off.Shaped.reset();
  TResponseData plain(kFftSize);
  ComputeResponse(plain, off, kRate);
  EXPECT_FALSE(plain.AppliedWindow);
  const std::string problem = ShapedWindowProblem(wide, kFftSize, kRate);
  EXPECT_NE(problem.find("1 ms + 100 ms"), std::string::npos) << problem;
  // The data's last sample, 4000, at 83.3333… ms, to 0.1 µs.
  EXPECT_NE(problem.find("wider than the data, 0 ... 83.3333 ms"), std::string::npos) << problem;
  TResponseData doc(kFftSize);
  ComputeResponse(doc, wide, kRate);
  EXPECT_FALSE(doc.AppliedWindow);
  for (std::size_t k = 0; k < doc.LinRaw.size(); ++k) {
    ASSERT_EQ(doc.LinRaw[k].magnitude, plain.LinRaw[k].magnitude) << k;
    ASSERT_EQ(doc.LinRaw[k].phase, plain.LinRaw[k].phase) << k;
  }
  EXPECT_EQ(ShapedWindowProblem(Linear(Hann(1.0, 10.0)), kFftSize, kRate), "");
  EXPECT_EQ(ShapedWindowProblem(Linear(std::nullopt), kFftSize, kRate), "");
}

// Cycles that never shorten the half take the transform per bin to the FFT's bins; 20 cycles
// take the reflection out above 4 kHz (20 / f below 5 ms) and leave it below 2 kHz.
TEST_F(ShapedWindowTest, FrequencyDependentWindowFallsWithFrequency) {
  TResponseData fft(kFftSize);
  ComputeResponse(fft, Linear(Hann(1.0, 10.0)), kRate);
  TResponseData perBin(kFftSize);
  ComputeResponse(perBin, Linear(Hann(1.0, 10.0), 1000.0), kRate);
  for (std::size_t k = 1; k < fft.LinRaw.size(); ++k) {
    ASSERT_NEAR(perBin.LinRaw[k].magnitude, fft.LinRaw[k].magnitude, 1e-9 * fft.LinRaw[k].magnitude) << k;
    ASSERT_NEAR(std::remainder(perBin.LinRaw[k].phase - fft.LinRaw[k].phase, 2 * std::numbers::pi), 0.0, 1e-9) << k;
  }
  TResponseData doc(kFftSize);
  ComputeResponse(doc, Linear(Hann(1.0, 10.0), 20.0), kRate);
  EXPECT_LT(RippleDb(doc.LinRaw, 4000.0, 20000.0), 0.5);
  EXPECT_GT(RippleDb(doc.LinRaw, 50.0, 2000.0), 3.0);
}

// The multi-resolution analysis reads the reflection in its octaves below 1.5 kHz (frames of
// 1024 samples and more): there the window decides.
TEST_F(ShapedWindowTest, SmoothFftAppliesTheWindowWithinItsFrame) {
  for (const double rightMs : {4.0, 10.0}) {
    SCOPED_TRACE(rightMs);
    TAnalysisWindow window = Linear(Hann(1.0, rightMs));
    window.SmoothAnalysis = true;
    TResponseData doc(kFftSize);
    ComputeResponse(doc, window, kRate);
    ASSERT_TRUE(doc.AppliedWindow);
    double low = INFINITY;
    double high = -INFINITY;
    for (std::size_t i = 0; i + 1 < static_cast<std::size_t>(dsp::kMultiResPoints); ++i) {
      if (doc.SmoothRaw[i].frequency > 1500.0) continue;
      low = std::min(low, Db(doc.SmoothRaw[i].magnitude));
      high = std::max(high, Db(doc.SmoothRaw[i].magnitude));
    }
    if (rightMs == 4.0) {
      EXPECT_LT(high - low, 0.5);
    } else {
      EXPECT_GT(high - low, 3.0);
    }
    // Its frames already fall with frequency: cycles change nothing here.
    window.ShapedCycles = 20.0;
    TResponseData withCycles(kFftSize);
    ComputeResponse(withCycles, window, kRate);
    ASSERT_TRUE(withCycles.AppliedWindow);
    EXPECT_FALSE(withCycles.AppliedWindow->cycles);
    for (std::size_t i = 0; i < static_cast<std::size_t>(dsp::kMultiResPoints); ++i) {
      ASSERT_EQ(withCycles.SmoothRaw[i].magnitude, doc.SmoothRaw[i].magnitude) << i;
    }
  }
}

TEST_F(ShapedWindowTest, AnalysisCurvesReadTheSameWindowedFrame) {
  for (const std::optional<double> cycles : {std::optional<double>{}, std::optional<double>{20.0}}) {
    SCOPED_TRACE(cycles.value_or(0.0));
    TResponseData doc(kFftSize);
    ComputeResponse(doc, Linear(Hann(1.0, 10.0), cycles), kRate);
    doc.Computed = true;
    const auto curves = ComputeAnalysisCurves(doc, kRate, {.unwrap = true});
    ASSERT_TRUE(curves);
    for (std::size_t k = 1; k < doc.LinRaw.size(); ++k) {
      ASSERT_NEAR(curves->bins[k].magnitude, doc.LinRaw[k].magnitude, 1e-9 * doc.LinRaw[k].magnitude) << k;
    }
  }
}

}  // namespace
}  // namespace quarvel::freqwindow
