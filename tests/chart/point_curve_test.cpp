/*
 * Plots curves given as frequency points and checks where the pen moves and where the lines end.
 * Octaves supplies points with evenly spaced columns, Plot runs PlotPointCurve on a recording
 * canvas, and Drawn holds the result split into magnitude and phase. The tests cover the choice of
 * the first and last point, points without a usable magnitude, inversion, the phase curve, the
 * skip flag and arrays that end early.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <numbers>
#include <variant>
#include <vector>

#include "chart/log_chart.h"
#include "tests/support/recording_canvas.h"

namespace quarvel::chart {
namespace {

using testing::RecordingCanvas;
using ::testing::ElementsAreArray;

// Plot tells the curves apart by pen colour alone, so these two colours must differ.
constexpr TColor kCurve = common::MakeColor(200, 0, 0);
constexpr TColor kPhase = common::MakeColor(200, 200, 0);
constexpr std::uint16_t kHeight = 400;
constexpr double kYScale = 10.0;  // ±20 dB on 400 pixels

// Octaves from 10 Hz, and the 25 kHz end point. On 500 pixels from 20 to 640 Hz each octave
// is 100 pixels: 20 Hz at 0, 640 Hz at 500, 1280 Hz at 600, 25 kHz at 1029.
std::vector<dsp::TFreqPoint> Octaves(double magnitude = 1.0, double phase = 0.0) {
  // A column is log2(f / 20) × 100, so the 10 Hz point lies at -100, left of the canvas, and 25
  // kHz at 1028.8, rounded to 1029.
  std::vector<dsp::TFreqPoint> points;
  for (double f : {10, 20, 40, 80, 160, 320, 640, 1280, 25000}) points.push_back({f, magnitude, phase});
  return points;
}

// The columns and rows hold only the end points of lines; the start of a curve appears in moves.
// The magnitude curve makes the first move and the phase, if drawn, the second.
struct Drawn {
  std::vector<RecordingCanvas::Moved> moves;
  std::vector<int> curveColumns;
  std::vector<int> curveRows;
  std::vector<int> phaseColumns;
  std::vector<int> phaseRows;
  bool phasePenSet = false;
};

// Reference 1.0 and a lower limit of 20 Hz are fixed here, so magnitude 1 is 0 dB and lies on row
// 200.
Drawn Plot(const std::vector<dsp::TFreqPoint>& points, double startFreq, bool invert = false, bool drawPhase = false,
           bool skip = false, double upperFreq = 640) {
  RecordingCanvas canvas(500, kHeight);
  PlotPointCurve(canvas, points, kCurve, kPhase, 1.0, invert, 0.0, startFreq, 20, upperFreq, kHeight, skip, drawPhase,
                 500, kYScale);
  Drawn d;
  d.moves = canvas.moves();
  for (const auto& line : canvas.lines()) {
    (line.color == kPhase ? d.phaseColumns : d.curveColumns).push_back(line.to.x);
    (line.color == kPhase ? d.phaseRows : d.curveRows).push_back(line.to.y);
  }
  for (const auto& call : canvas.calls()) {
    // Records whether the phase colour was ever selected, even if no phase line followed.
    if (const auto* pen = std::get_if<RecordingCanvas::PenColorSet>(&call)) d.phasePenSet |= pen->color == kPhase;
  }
  return d;
}

// The curve starts at the first point not below startFreq: 15 Hz starts at the 20 Hz point, and 5
// Hz at the 10 Hz point in column -100, since the lower limit does not clip it. If no point is
// that high, nothing is moved or drawn.
TEST(PlotPointCurve, RunsFromStartFreqToTheLastPointNotAboveTheUpperLimit) {
  struct Case {
    double startFreq;
    std::vector<int> moveColumns;
    std::vector<int> lineColumns;
  };
  const Case cases[] = {
      {20, {0}, {100, 200, 300, 400, 500}},
      {15, {0}, {100, 200, 300, 400, 500}},
      {5, {-100}, {0, 100, 200, 300, 400, 500}},
      // The point after the start is always drawn, even above the upper limit.
      {640, {500}, {600}},
      {1000, {600}, {1029}},
      {30000, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.startFreq);
    const Drawn d = Plot(Octaves(), c.startFreq);
    std::vector<int> moveColumns;
    for (const auto& m : d.moves) moveColumns.push_back(m.to.x);
    EXPECT_THAT(moveColumns, ElementsAreArray(c.moveColumns));
    EXPECT_THAT(d.curveColumns, ElementsAreArray(c.lineColumns));
    for (int y : d.curveRows) EXPECT_EQ(y, 200);
  }
}

// Zero and negative magnitudes have no level in decibels. Such points are passed over both in the
// search for the start and along the curve, so the line runs from 80 Hz straight to 320 Hz, with
// no stop at column 300.
TEST(PlotPointCurve, SkipsPointsNotAboveZero) {
  auto points = Octaves();
  points[1].magnitude = 0.0;   // 20 Hz
  points[2].magnitude = -1.0;  // 40 Hz
  points[4].magnitude = 0.0;   // 160 Hz
  const Drawn d = Plot(points, 20);
  ASSERT_EQ(d.moves.size(), 1u);
  EXPECT_EQ(d.moves[0].to.x, 200);  // 80 Hz
  EXPECT_THAT(d.curveColumns, ElementsAreArray({400, 500}));
}

// Magnitude 10 is +20 dB, so the row is 200 - 20 × 10 = 0, and 200 + 200 = 400 when inverted.
// Inversion also turns off the phase that drawPhase asks for, down to the pen colour.
TEST(PlotPointCurve, InvertedMirrorsAndNeverDrawsThePhase) {
  struct Case {
    bool invert;
    int row;  // magnitude 10 against reference 1: +20 dB, or -20 dB inverted
    bool phase;
  };
  const Case cases[] = {{false, 0, true}, {true, 400, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.invert);
    const Drawn d = Plot(Octaves(10.0, -std::numbers::pi / 2), 80, c.invert, true);
    ASSERT_FALSE(d.moves.empty());
    EXPECT_EQ(d.moves[0].to.y, c.row);
    for (int y : d.curveRows) EXPECT_EQ(y, c.row);
    EXPECT_EQ(d.phasePenSet, c.phase);
    if (c.phase) {
      // From the first point at the lower limit, not at startFreq.
      ASSERT_EQ(d.moves.size(), 2u);
      EXPECT_EQ(d.moves[1].to.x, 0);
      EXPECT_EQ(d.moves[1].to.y, 300);  // -π/2: a quarter above the bottom
      EXPECT_THAT(d.phaseColumns, ElementsAreArray({100, 200, 300, 400, 500}));
    } else {
      EXPECT_EQ(d.moves.size(), 1u);
      EXPECT_TRUE(d.phaseColumns.empty());
    }
  }
}

// A magnitude of zero takes the 160 Hz point, column 300, out of the curve but not out of the
// phase.
TEST(PlotPointCurve, PhaseSkipsNoPoint) {
  auto points = Octaves();
  points[4].magnitude = 0.0;  // 160 Hz
  const Drawn d = Plot(points, 20, false, true);
  EXPECT_THAT(d.curveColumns, ElementsAreArray({100, 200, 400, 500}));
  EXPECT_THAT(d.phaseColumns, ElementsAreArray({100, 200, 300, 400, 500}));
}

// Only moves, lines, texts and fills are ruled out; a change of pen is still allowed with skip
// set.
TEST(PlotPointCurve, SkipDrawsNothing) {
  RecordingCanvas canvas(500, kHeight);
  PlotPointCurve(canvas, Octaves(), kCurve, kPhase, 1.0, false, 0.0, 20, 20, 640, kHeight, true, true, 500, kYScale);
  for (const auto& call : canvas.calls()) {
    EXPECT_FALSE((std::holds_alternative<RecordingCanvas::Moved>(call)));
    EXPECT_FALSE((std::holds_alternative<RecordingCanvas::Line>(call)));
    EXPECT_FALSE((std::holds_alternative<RecordingCanvas::Text>(call)));
    EXPECT_FALSE((std::holds_alternative<RecordingCanvas::Filled>(call)));
  }
}

// The last point, 80 Hz, is below the 640 Hz limit, so the end of the array has to stop both
// loops. Starting on that last point leaves a move without a line.
TEST(PlotPointCurve, StopsAtTheEndOfAnArrayWithoutAPointAboveTheLimit) {
  const std::vector<dsp::TFreqPoint> points = {{20, 1, 0}, {40, 1, 0}, {80, 1, 0}};
  const Drawn d = Plot(points, 20, false, true);
  EXPECT_THAT(d.curveColumns, ElementsAreArray({100, 200}));
  EXPECT_THAT(d.phaseColumns, ElementsAreArray({100, 200}));
  const Drawn last = Plot(points, 80);
  EXPECT_EQ(last.moves.size(), 1u);
  EXPECT_TRUE(last.curveColumns.empty());
}

}  // namespace
}  // namespace quarvel::chart
