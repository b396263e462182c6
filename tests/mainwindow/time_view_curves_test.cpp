/*
 * Recomputes the step response and the energy time curve with the analysis functions and compares
 * them with the segments the time view sends to a recording canvas. CurveBench supplies the
 * response, and its TracePoints draws the trace and reduces it to one height per column. The
 * expected heights are unrounded, so a difference of up to half a pixel is accepted. Drawing has
 * to come first, because it also sets the horizontal scale in the view that the expected columns
 * are worked out from.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "analysis/response/time_curves.h"
#include "mainwindow/display/time_view_drawing.h"
#include "tests/support/recording_canvas.h"

namespace quarvel::mainwindow {
namespace {

using common::TDisplayColors;
using testing::RecordingCanvas;

constexpr common::TColor kCurve = common::MakeColor(0, 255, 255);
constexpr int kWidth = 440;
constexpr int kHeight = 200;

// A direct sound at sample 100, a reflection at 120 and a little noise: 4096 samples, the
// trace over samples 90 … 129, 11 pixels apart.
struct CurveBench {
  CurveBench() {
    data.BlockSize = 4096;
    data.ImpulseResponse.assign(4096, 0.0);
    for (std::size_t i = 0; i < 4096; ++i) data.ImpulseResponse[i] = 0.001 * std::sin(0.37 * static_cast<double>(i));
    // Indexes count from 0 and samples from 1. The running sum is near 0.5 at sample 100, 0.3 at
    // 101 and 0.55 from sample 120, so its largest magnitude is not Peak.
    data.ImpulseResponse[99] = 0.5;
    data.ImpulseResponse[100] = -0.2;
    data.ImpulseResponse[119] = 0.25;
    data.Peak = 0.5;
    data.DataValid = true;
    view.CutLeft = 90;
    view.CutRight = 130;
    colors[TDisplayColors::Curve] = kCurve;
  }
  // The curve's point on each column: the end of every curve segment, by x.
  std::map<int, int> TracePoints(TTimeCurve curve, RecordingCanvas& canvas) {
    TimeViewScene scene{view, data, 48000, 343.0, colors, '.', {}, curve};
    DrawTrace(scene, canvas);
    std::map<int, int> points;
    for (const auto& line : canvas.lines()) {
      if (line.color == kCurve) points[line.to.x] = line.to.y;
    }
    return points;
  }

  measure::TTimeData data;
  TTimeView view;
  TDisplayColors colors;
};

TEST(TimeViewCurves, TheStepResponseIsTheRunningSumAtTheHeightOfItsLargestMagnitude) {
  CurveBench bench;
  RecordingCanvas canvas(kWidth, kHeight);
  const auto points = bench.TracePoints(TTimeCurve::Step, canvas);
  const std::vector<double> step = analysis::StepResponse(bench.data.ImpulseResponse);
  // The scale comes from the whole response, not only from the 40 samples in the window.
  double largest = 0.0;
  for (double v : step) largest = std::max(largest, std::abs(v));
  ASSERT_EQ(points.size(), 39u);  // the segments ending on samples 91 … 129
  for (std::int32_t p = 91; p < 130; ++p) {
    SCOPED_TRACE(p);
    const int x = static_cast<int>(std::lrint((p - 90) * bench.view.TraceXScale));
    // Zero lies at row 100, and a sum equal to the largest magnitude reaches row 0.
    const double y = kHeight / 2.0 - step[static_cast<std::size_t>(p - 1)] * kHeight / (2.0 * largest);
    ASSERT_TRUE(points.contains(x));
    EXPECT_LE(std::abs(points.at(x) - y), 0.5);
  }
  bool named = false;
  for (const auto& text : canvas.texts()) named = named || text.text == "STEP RESPONSE";
  EXPECT_TRUE(named);
}

TEST(TimeViewCurves, TheEtcIsTheHilbertEnvelopeInDbFromTheTopEdgeToMinus80AtTheBottom) {
  CurveBench bench;
  RecordingCanvas canvas(kWidth, kHeight);
  const auto points = bench.TracePoints(TTimeCurve::Etc, canvas);
  const std::vector<double> envelope = analysis::HilbertEnvelope(bench.data.ImpulseResponse);
  const double top = *std::max_element(envelope.begin(), envelope.end());
  const std::vector<double> etc = analysis::EnergyTimeCurveDb(bench.data.ImpulseResponse, top, kEtcFloorDb);
  ASSERT_EQ(points.size(), 39u);
  int onTop = 0;
  for (std::int32_t p = 91; p < 130; ++p) {
    SCOPED_TRACE(p);
    const int x = static_cast<int>(std::lrint((p - 90) * bench.view.TraceXScale));
    // The levels are 0 dB or less, so the minus sign turns them into rows: -40 dB is row 100.
    const double y = -etc[static_cast<std::size_t>(p - 1)] * kHeight / 80.0;
    ASSERT_TRUE(points.contains(x));
    EXPECT_LE(std::abs(points.at(x) - y), 0.5);
    // Row 0 takes levels down to about -0.2 dB, half a pixel at 2.5 pixels per dB.
    onTop += points.at(x) == 0 ? 1 : 0;
  }
  EXPECT_EQ(onTop, 1);  // the loudest arrival alone
}

TEST(TimeViewCurves, TheOverviewDrawsTheSameCurveOverTheWholeResponse) {
  CurveBench bench;
  bench.view.CutLeft = 1;
  bench.view.CutRight = 4096;
  RecordingCanvas canvas(4096, kHeight);
  TimeViewScene scene{bench.view, bench.data, 48000, 343.0, bench.colors, '.', {}, TTimeCurve::Step};
  DrawOverview(scene, canvas);
  const std::vector<double> step = analysis::StepResponse(bench.data.ImpulseResponse);
  double largest = 0.0;
  for (double v : step) largest = std::max(largest, std::abs(v));
  int checked = 0;
  for (const auto& line : canvas.lines()) {
    // With one pixel per position, the column is the sample number. The bounds keep the index
    // below within the response.
    if (line.color != kCurve || line.to.x < 1 || line.to.x >= 4096) continue;
    const double y = kHeight / 2.0 - step[static_cast<std::size_t>(line.to.x - 1)] * kHeight / (2.0 * largest);
    EXPECT_LE(std::abs(line.to.y - y), 0.5) << line.to.x;
    ++checked;
  }
  // Without this count the test would pass if no curve were drawn at all.
  EXPECT_GT(checked, 4000);
}

}  // namespace
}  // namespace quarvel::mainwindow
