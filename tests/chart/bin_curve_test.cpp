/*
 * Checks where the magnitude and phase curves of a spectrum land, by plotting onto a canvas that
 * records moves and lines instead of painting. A grid is drawn first, since it yields the scales
 * the curve calls need, and the curve then goes to a canvas of its own. Recorded end points are
 * compared with pixel positions worked out by hand or by a separate formula. The last test also
 * covers the point curve, which shares the rule that a reference must be above zero.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <numbers>
#include <vector>

#include "chart/log_chart.h"
#include "tests/chart/chart_test_util.h"
#include "tests/support/fatal_capture.h"
#include "tests/support/recording_canvas.h"

namespace quarvel::chart {
namespace {

using testing::RecordingCanvas;
using testutil::ChartColors;
using testutil::DrawGrid;
using testutil::GridArgs;
using ::testing::ElementsAreArray;

// The two colours differ so that a recorded line can be assigned to the magnitude or the phase
// curve.
constexpr TColor kCurve = common::MakeColor(200, 0, 0);
constexpr TColor kPhase = common::MakeColor(200, 200, 0);

// The 458-pixel 20 Hz … 20 kHz chart at 10 Hz per bin, ±20 dB on 400 pixels.
struct BinChart {
  // The member order matters: `scales` is initialised by drawing on `chart` and `grid` with
  // `args`, so those three must be declared before it. The grid has its own canvas, which keeps
  // its lines out of the counts taken from `canvas`.
  GridArgs args;
  LogChart chart;
  RecordingCanvas grid{args.width, args.height};
  testutil::Scales scales = DrawGrid(chart, grid, args);
  RecordingCanvas canvas{args.width, args.height};

  // Independent of the engine: the column of bin e on this chart.
  int X(int bin) const { return static_cast<int>(std::lrint(std::log(bin / 2.0) * scales.x)); }

  // Passes the scales of the grid drawn at construction, so curve and grid share one axis. Bin 2
  // is column 0 and bin 2000 column 458, about 66.3 pixels per unit of ln(bin / 2): bin 8 gives
  // 66.3 · ln 4 = 92.
  void Plot(const std::vector<dsp::TMagPhaseBin>& bins, double reference, bool invert, double gainDb,
            std::uint16_t startBin, std::uint16_t lowerBin, std::uint16_t endBin, bool drawPhase) {
    chart.PlotBinCurve(canvas, bins, kCurve, kPhase, reference, invert, gainDb, startBin, lowerBin, endBin,
                       args.height, drawPhase, scales.x, scales.y);
  }
};

// The last valid index is count - 1, so a plot that ends at bin 20 needs 21 bins.
std::vector<dsp::TMagPhaseBin> Bins(std::size_t count, double magnitude, double phase = 0.0) {
  return std::vector<dsp::TMagPhaseBin>(count, {magnitude, phase});
}

// The clamp compares the first bin actually drawn, 8, with lowerBin, not the requested start bin
// 5. It moves only the start point; the following line still ends at bin 9's own column.
TEST(PlotBinCurve, StartsAfterLeadingZeroBinsClampedToTheLeftEdge) {
  struct Case {
    const char* name;
    bool invert;
    std::uint16_t lowerBin;
    platform::Point start;
  };
  // Bins 5, 6, 7 are 0, so the curve starts at bin 8 (x = 92): +20 dB at the top, or
  // inverted -20 dB at the bottom.
  const Case cases[] = {
      {"first bin above the limit", false, 2, {92, 0}},
      {"just above", false, 7, {92, 0}},
      {"at the limit", false, 8, {0, 0}},
      {"below the limit", false, 9, {0, 0}},
      {"inverted is never clamped", true, 8, {92, 400}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BinChart chart;
    auto bins = Bins(2001, 10.0);
    for (int e = 5; e <= 7; ++e) bins[static_cast<std::size_t>(e)].magnitude = 0.0;
    chart.Plot(bins, 1.0, c.invert, 0.0, 5, c.lowerBin, 20, false);
    const auto moves = chart.canvas.moves();
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0].to.x, c.start.x);
    EXPECT_EQ(moves[0].to.y, c.start.y);
    const auto lines = chart.canvas.lines();
    ASSERT_EQ(lines.size(), 12u);  // bins 9 … 20
    EXPECT_EQ(lines[0].to.x, chart.X(9));
    EXPECT_EQ(lines[0].to.x, 100);
    EXPECT_EQ(lines[0].color, kCurve);
  }
}

// Gain is added after the inversion: inverted with +10 dB, the level is -20 + 10 = -10 dB, which
// is row 200 + 100 = 300. Inverting the sum instead would give -30 dB and row 500.
TEST(PlotBinCurve, LevelsWithGainAndInversion) {
  struct Case {
    bool invert;
    double gainDb;
    int y;  // 10 pixels per dB, 0 dB at row 200
  };
  // Magnitude 20 against reference 2: +20 dB, or -20 dB inverted.
  const Case cases[] = {{false, 0, 0}, {false, -10, 100}, {true, 0, 400}, {true, 10, 300},
                        // Past the bottom edge: handed to the canvas unclipped.
                        {true, -10, 500}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.invert) + " " + ::testing::PrintToString(c.gainDb));
    BinChart chart;
    chart.Plot(Bins(12, 20.0), 2.0, c.invert, c.gainDb, 10, 2, 11, false);
    ASSERT_EQ(chart.canvas.moves().size(), 1u);
    EXPECT_EQ(chart.canvas.moves()[0].to.y, c.y);
    ASSERT_EQ(chart.canvas.lines().size(), 1u);
    EXPECT_EQ(chart.canvas.lines()[0].to.y, c.y);
  }
}

// NaN fails any "above zero" comparison, so it is skipped like 0 and -1. The line after bin 14
// runs straight to 16, and the one after 16 to 19, leaving seven of the ten lines.
TEST(PlotBinCurve, SkipsBinsNotAboveZeroAndJoinsTheirNeighbours) {
  BinChart chart;
  auto bins = Bins(21, 1.0);
  bins[15].magnitude = 0.0;
  bins[17].magnitude = -1.0;
  bins[18].magnitude = std::numeric_limits<double>::quiet_NaN();
  chart.Plot(bins, 1.0, false, 0.0, 10, 2, 20, false);
  std::vector<int> columns;
  for (const auto& line : chart.canvas.lines()) columns.push_back(line.to.x);
  std::vector<int> expected;
  for (int e : {11, 12, 13, 14, 16, 19, 20}) expected.push_back(chart.X(e));
  EXPECT_THAT(columns, ElementsAreArray(expected));
}

TEST(PlotBinCurve, MapsBinsOntoTheGridsAxis) {
  BinChart chart;
  chart.Plot(Bins(2001, 1.0), 1.0, false, 0.0, 100, 2, 2000, false);
  const auto lines = chart.canvas.lines();
  ASSERT_EQ(lines.size(), 1900u);
  EXPECT_EQ(chart.canvas.moves()[0].to.x, 259);  // 1 kHz
  // The first line ends at bin 101, so bin e is found at index e - 101.
  EXPECT_EQ(lines[1000 - 101].to.x, 412);        // 10 kHz
  EXPECT_EQ(lines.back().to.x, 458);             // 20 kHz: the right edge
  for (const auto& line : lines) EXPECT_EQ(line.to.y, 200);
}

// The phase ignores both the leading zero magnitudes and the inversion. The magnitude curve makes
// the first move, at bin 8, and the phase the second, at bin 5.
TEST(PlotBinCurve, PhaseStartsAtStartBinInBothInvertModes) {
  for (bool invert : {false, true}) {
    SCOPED_TRACE(invert);
    BinChart chart;
    auto bins = Bins(21, 1.0, std::numbers::pi / 2);
    for (int e = 5; e <= 7; ++e) bins[static_cast<std::size_t>(e)].magnitude = 0.0;
    bins[5].phase = -std::numbers::pi;
    chart.Plot(bins, 1.0, invert, 0.0, 5, 2, 20, true);
    const auto moves = chart.canvas.moves();
    ASSERT_EQ(moves.size(), 2u);
    EXPECT_EQ(moves[1].to.x, chart.X(5));
    // The rows follow 200 - 200 · phase / π: -π gives 400 and π/2 gives 100.
    EXPECT_EQ(moves[1].to.y, 400);  // -π at the bottom edge
    std::vector<RecordingCanvas::Line> phase;
    for (const auto& line : chart.canvas.lines()) {
      if (line.color == kPhase) phase.push_back(line);
    }
    ASSERT_EQ(phase.size(), 15u);  // bins 6 … 20: the phase skips nothing
    EXPECT_EQ(phase[0].to.x, chart.X(6));
    for (const auto& line : phase) EXPECT_EQ(line.to.y, 100);  // π/2 a quarter from the top
  }
}

// Without a drawable bin the magnitude curve has no starting point, so it adds no line; the 15
// lines are the phase over bins 6 … 20.
TEST(PlotBinCurve, NoPositiveBinDrawsOnlyThePhase) {
  BinChart chart;
  chart.Plot(Bins(21, 0.0), 1.0, false, 0.0, 5, 2, 20, true);
  const auto lines = chart.canvas.lines();
  ASSERT_EQ(lines.size(), 15u);
  for (const auto& line : lines) EXPECT_EQ(line.color, kPhase);
}

// endBin 2000 lies far beyond the 11 bins supplied, so both curves must stop at the last one, bin
// 10. The magnitude lines come first, which makes index 4 its last.
TEST(PlotBinCurve, ReadsNoBinPastTheEndOfTheSpan) {
  BinChart chart;
  chart.Plot(Bins(11, 1.0), 1.0, false, 0.0, 5, 2, 2000, true);
  const auto lines = chart.canvas.lines();
  ASSERT_EQ(lines.size(), 10u);  // bins 6 … 10, magnitude and phase
  EXPECT_EQ(lines[4].to.x, chart.X(10));
  EXPECT_EQ(lines.back().to.x, chart.X(10));
}

TEST(PlotBinCurve, RefusedStartMoveIsRetriedOnlyWhenNotInverted) {
  struct Case {
    bool invert;
    std::size_t attempts;
  };
  // The uninverted plot gives up after 101 attempts, the inverted one after a single attempt.
  // Refusing 1000 moves outlasts both, and the 15 lines are drawn even so.
  const Case cases[] = {{false, 101}, {true, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.invert);
    BinChart chart;
    chart.canvas.RefuseMoves(1000);
    chart.Plot(Bins(21, 1.0), 1.0, c.invert, 0.0, 5, 2, 20, false);
    EXPECT_EQ(chart.canvas.moves().size(), c.attempts);
    EXPECT_EQ(chart.canvas.lines().size(), 15u);
  }
}

// Both curve functions must report the fault once, ask for termination and then return without
// drawing. The captured termination does not end the process, so the return itself is tested too.
TEST(PlotCurves, ReferenceNotAboveZeroIsFatalAndDrawsNothing) {
  struct Plot {
    const char* text;
    const char* caption;
    std::function<void(RecordingCanvas&, double)> draw;
  };
  LogChart chart;
  RecordingCanvas grid(458, 400);
  // The sizes given to the plots below, 458 × 400, match the GridArgs defaults behind these
  // scales. The point curve uses only the vertical scale and takes its width and frequency limits
  // directly.
  const auto scales = DrawGrid(chart, grid, GridArgs{});
  const auto bins = Bins(21, 1.0);
  const std::vector<dsp::TFreqPoint> points = {{20, 1, 0}, {40, 1, 0}, {25000, 1, 0}};
  const Plot plots[] = {
      {"Internal Error Index: 30001 (Invalide Reference)", "Logdraw V1.1",
       [&](RecordingCanvas& canvas, double reference) {
         chart.PlotBinCurve(canvas, bins, kCurve, kPhase, reference, false, 0, 5, 2, 20, 400, true, scales.x,
                            scales.y);
       }},
      {"Internal Error Index: 30002 (Invalide Reference)", "Logdraw V2.0",
       [&](RecordingCanvas& canvas, double reference) {
         PlotPointCurve(canvas, points, kCurve, kPhase, reference, false, 0, 20, 20, 20000, 400, false, true, 458,
                        scales.y);
       }},
  };
  for (const Plot& plot : plots) {
    for (double reference : {0.0, -0.0, -1.0, std::numeric_limits<double>::quiet_NaN()}) {
      SCOPED_TRACE(std::string(plot.caption) + " " + ::testing::PrintToString(reference));
      // Made anew for each reference, so that the message and termination counts start from zero.
      testing::FatalCapture fatal;
      RecordingCanvas canvas(458, 400);
      plot.draw(canvas, reference);
      ASSERT_EQ(fatal.dialogs.shownMessages.size(), 1u);
      EXPECT_EQ(fatal.dialogs.shownMessages[0].text, plot.text);
      EXPECT_EQ(fatal.dialogs.shownMessages[0].caption, plot.caption);
      EXPECT_EQ(fatal.dialogs.shownMessages[0].icon, platform::MessageIcon::Information);
      EXPECT_EQ(fatal.dialogs.shownMessages[0].buttons, platform::MessageButtons::Ok);
      EXPECT_EQ(fatal.app.terminations(), 1);
      EXPECT_TRUE(canvas.calls().empty());
    }
    testing::FatalCapture fatal;
    RecordingCanvas canvas(458, 400);
    // The limit is zero itself, not some small threshold: a tiny positive reference still plots,
    // though 1 against 1e-300 is 6000 dB and far above the chart.
    plot.draw(canvas, 1e-300);
    EXPECT_TRUE(fatal.dialogs.shownMessages.empty());
    EXPECT_FALSE(canvas.lines().empty());
  }
}

}  // namespace
}  // namespace quarvel::chart
