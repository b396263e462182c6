/*
 * Compares the curves that ComputeAnalysisCurves derives from a computed window with independent
 * expectations. The fixture runs ComputeResponse on a synthetic impulse pair, which fills the
 * document's work frame and raw bins. The tests then check the curves against those bins, against
 * a direct AnalyzeResponse call on the same frame, or against delays known from the impulse
 * positions.
 */
#include "freqwindow/analysis_curves.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "analysis/response/response_analysis.h"
#include "freqwindow/response_computation.h"

namespace quarvel::freqwindow {
namespace {

constexpr std::uint16_t kRate = 48000;
constexpr std::int32_t kFftSize = 4096;

// A direct sound at sample index 99 and a reflection of half its height 240 samples later,
// in a window of positions 1 … 2000.
class AnalysisCurvesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Index 99 is position 100, since window positions count from 1. The reflection makes the
    // level ripple over frequency, so smoothing has something to act on.
    samples[99] = 1000.0;
    samples[339] = 500.0;
    ComputeResponse(doc, {samples, 1, 2001, false}, kRate);
    doc.Computed = true;
  }
  analysis::AnalyzedResponse Direct(const analysis::ResponseAnalysisOptions& options) const {
    // The work frame must hold at least kFftSize values, as taking the first part of a span does
    // not check its length.
    return analysis::AnalyzeResponse(std::span<const double>(doc.WorkFrame).first(kFftSize), kFftSize, kRate, 0,
                                     2000, options);
  }

  std::vector<double> samples = std::vector<double>(8192, 0.0);
  TResponseData doc{kFftSize};
};

TEST_F(AnalysisCurvesTest, UnsmoothedLevelIsTheDefaultCurvesLevel) {
  const auto curves = ComputeAnalysisCurves(doc, kRate, {.unwrap = true});
  ASSERT_TRUE(curves);
  ASSERT_EQ(curves->bins.size(), doc.LinRaw.size());
  for (std::size_t k = 1; k < doc.LinRaw.size(); ++k) {
    ASSERT_NEAR(curves->bins[k].magnitude, doc.LinRaw[k].magnitude, 1e-9 * doc.LinRaw[k].magnitude) << k;
  }
}

TEST_F(AnalysisCurvesTest, EachCurveIsTheAnalysisOfTheWindowsFrame) {
  struct Case {
    TExtraCurve extra;
    std::vector<double> analysis::AnalyzedResponse::*values;
    double scale;  // to the curve's unit
  };
  // Delays come out of the analysis in samples and are shown in milliseconds: 99 samples × 1000 /
  // 48000 = 2.0625 ms. Phases are taken over unscaled.
  const Case cases[] = {
      {TExtraCurve::GroupDelay, &analysis::AnalyzedResponse::groupDelay, 1000.0 / kRate},
      {TExtraCurve::MinimumPhase, &analysis::AnalyzedResponse::minimumPhase, 1.0},
      {TExtraCurve::ExcessPhase, &analysis::AnalyzedResponse::excessPhase, 1.0},
      {TExtraCurve::ExcessGroupDelay, &analysis::AnalyzedResponse::excessGroupDelay, 1000.0 / kRate},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.extra));
    const TAnalysisChoice choice{.octave = analysis::OctaveFraction{.n = 3}, .phaseRePeak = true, .extra = c.extra};
    const auto curves = ComputeAnalysisCurves(doc, kRate, choice);
    ASSERT_TRUE(curves);
    // The reference 99.0 is what phaseRePeak should find by itself, the index of the direct sound.
    const analysis::AnalyzedResponse r = Direct(
        {.smoothing = analysis::OctaveFraction{.n = 3}, .phaseReference = 99.0, .minimumPhase = true});
    const std::vector<double>& expected = r.*(c.values);
    ASSERT_EQ(curves->extra.size(), expected.size());
    for (std::size_t k = 1; k < expected.size(); ++k) {
      ASSERT_DOUBLE_EQ(curves->extra[k], expected[k] * c.scale) << k;
      ASSERT_DOUBLE_EQ(curves->bins[k].magnitude, r.magnitude[k]) << k;
      ASSERT_DOUBLE_EQ(curves->bins[k].phase, r.phase[k]) << k;
    }
  }
}

TEST_F(AnalysisCurvesTest, ThePeakIsTheArrivalAndItsFlightTimeLeavesThePhase) {
  samples[339] = 0.0;
  // The document still holds the frame from SetUp, so the changed samples count only after a new
  // computation.
  ComputeResponse(doc, {samples, 1, 2001, false}, kRate);
  EXPECT_EQ(WindowPeakIndex(doc), 99u);
  const auto curves = ComputeAnalysisCurves(doc, kRate, {.phaseRePeak = true, .extra = TExtraCurve::GroupDelay});
  ASSERT_TRUE(curves);
  for (std::size_t k = 1; k < curves->bins.size(); ++k) {
    ASSERT_NEAR(curves->bins[k].phase, 0.0, 1e-9) << k;
    ASSERT_NEAR(curves->extra[k], 0.0, 1e-9) << k;  // the delay re the peak
  }
  // Without the peak as reference the full flight time of 99 samples stays in the delay.
  const auto plain = ComputeAnalysisCurves(doc, kRate, {.extra = TExtraCurve::GroupDelay});
  for (std::size_t k = 1; k < plain->extra.size(); ++k) ASSERT_NEAR(plain->extra[k], 99.0 * 1000.0 / kRate, 1e-9);
}

TEST_F(AnalysisCurvesTest, NothingInTheSmoothModeOrForAnEmptyWindow) {
  TResponseData smooth(32768);
  ComputeResponse(smooth, {samples, 1, 2001, true}, kRate);
  smooth.Computed = true;
  EXPECT_FALSE(ComputeAnalysisCurves(smooth, kRate, {.unwrap = true}));
  // Start and end coincide, so the window holds no sample and there is nothing to analyse.
  ComputeResponse(doc, {samples, 5000, 5000, false}, kRate);
  EXPECT_FALSE(ComputeAnalysisCurves(doc, kRate, {.unwrap = true}));
}

}  // namespace
}  // namespace quarvel::freqwindow
