#include <gtest/gtest.h>

#include <cmath>
#include <variant>
#include <vector>

#include "freqwindow/display/response_chart.h"
#include "tests/support/recording_canvas.h"

namespace quarvel::freqwindow {
namespace {

using common::MakeColor;
using common::TDisplayColors;
using testing::RecordingCanvas;

TDisplayColors Colors() {
  TDisplayColors colors;
  colors[TDisplayColors::Background] = MakeColor(10, 20, 30);
  colors[TDisplayColors::Curve] = MakeColor(200, 0, 0);
  colors[TDisplayColors::Grid] = MakeColor(0, 200, 0);
  colors[TDisplayColors::Text] = MakeColor(0, 0, 200);
  colors[TDisplayColors::Phase] = MakeColor(200, 200, 0);
  colors[TDisplayColors::Overlay] = MakeColor(0, 200, 200);
  colors[TDisplayColors::Marker] = MakeColor(200, 0, 200);
  return colors;
}

// 1 Hz bins (2048 Hz, halfSize 1024); the chart shows 20 … 640 Hz on 500 × 400 pixels, so
// each octave is 100 pixels and each dB 10 pixels: 40 Hz at x = 100, 0 dB at y = 200.
constexpr std::uint16_t kRate = 2048;
constexpr std::int32_t kHalfSize = 1024;
constexpr int kWidth = 500;
constexpr int kHeight = 400;

TChartView View() {
  TChartView view;
  view.LowerBin = 20;
  view.UpperBin = 640;
  view.RangeDb = 20;
  view.LinesGapDb = 5;
  return view;
}

struct Chart {
  std::vector<dsp::TMagPhaseBin> bins = std::vector<dsp::TMagPhaseBin>(kHalfSize + 1, {1.0, 0.5});
  std::vector<dsp::TMagPhaseBin> overlay = std::vector<dsp::TMagPhaseBin>(kHalfSize + 1, {2.0, 1.0});
  std::vector<dsp::TFreqPoint> points;
  TResponseCurves curves;
  TDrawMarks marks;
  TChartView view = View();
  RecordingCanvas canvas{kWidth, kHeight};

  Chart() {
    curves.firstBin = 40;
    curves.refLevel = 1.0;
    curves.linDisplay = bins;
    curves.overlayRef = 1.0;
    curves.overlayFirstBin = 20;
    curves.linOverlay = overlay;
  }
  void Draw() {
    chart::LogChart engine;
    DrawResponseChart(canvas, engine, kWidth, kHeight, Colors(), kRate, kHalfSize, curves, marks, view);
  }
  std::vector<RecordingCanvas::Line> LinesIn(TDisplayColors::Slot slot) const {
    std::vector<RecordingCanvas::Line> out;
    for (const auto& line : canvas.lines()) {
      if (line.color == Colors()[slot]) out.push_back(line);
    }
    return out;
  }
};

// The colour of each line in drawing order, runs of one colour merged.
std::vector<common::TColor> ColourRuns(const RecordingCanvas& canvas) {
  std::vector<common::TColor> runs;
  for (const auto& line : canvas.lines()) {
    if (runs.empty() || runs.back() != line.color) runs.push_back(line.color);
  }
  return runs;
}

TEST(DrawResponseChart, BackToFrontGridMarkersCurvePhaseOverlayCal) {
  Chart c;
  c.marks = {.useCal = true, .phaseResponse = true, .showOverlay = true, .invertOverlay = false};
  c.view.SelectionShown = true;
  c.view.SelX1 = 150;
  c.view.SelX2 = 250;
  c.Draw();
  const auto& calls = c.canvas.calls();
  const auto fills = c.canvas.Recorded<RecordingCanvas::Filled>();
  ASSERT_FALSE(fills.empty());
  EXPECT_EQ(fills.front().color, Colors()[TDisplayColors::Background]);
  EXPECT_EQ(fills.front().rect.right, kWidth);
  EXPECT_EQ(fills.front().rect.bottom, kHeight);
  const TDisplayColors k = Colors();
  EXPECT_EQ(ColourRuns(c.canvas),
            (std::vector<common::TColor>{k[TDisplayColors::Grid], k[TDisplayColors::Marker], k[TDisplayColors::Curve],
                                         k[TDisplayColors::Phase], k[TDisplayColors::Overlay]}));
  const auto* last = std::get_if<RecordingCanvas::Text>(&calls.back());
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(last->text, "CAL");
  EXPECT_EQ(last->at.x, 0);
  EXPECT_EQ(last->at.y, 0);
  EXPECT_EQ(last->font.color, k[TDisplayColors::Text]);
  EXPECT_EQ(last->background, k[TDisplayColors::Background]);
}

TEST(DrawResponseChart, CurveStartsAtTheFirstValidBinGridAtTheLowerLimit) {
  Chart c;
  c.marks.phaseResponse = true;
  c.Draw();
  const auto curve = c.LinesIn(TDisplayColors::Curve);
  ASSERT_FALSE(curve.empty());
  EXPECT_EQ(curve.front().from.x, 100);  // 40 Hz, not 20 Hz
  EXPECT_EQ(curve.front().from.y, 200);  // the flat curve at 0 dB
  EXPECT_EQ(curve.back().to.x, 500);     // 640 Hz
  const auto phase = c.LinesIn(TDisplayColors::Phase);
  ASSERT_FALSE(phase.empty());
  EXPECT_EQ(phase.front().from.x, 100);
  EXPECT_EQ(phase.front().from.y, 168);  // Round(200 − 0.5 × 200 / π)
  EXPECT_EQ(c.view.ClientWidth, kWidth);
  EXPECT_EQ(c.view.ClientHeight, kHeight);
  EXPECT_DOUBLE_EQ(c.view.XScale, kWidth / std::log(32.0));
  EXPECT_DOUBLE_EQ(c.view.YScale, 10.0);
}

TEST(DrawResponseChart, GainMovesTheCurveAndInvertMirrorsOnlyTheOverlay) {
  Chart c;
  c.view.GainDb = 6;
  c.view.OverlayGainDb = -3;
  c.marks.showOverlay = true;
  c.marks.invertOverlay = true;
  c.Draw();
  EXPECT_EQ(c.LinesIn(TDisplayColors::Curve).front().to.y, 140);  // +6 dB
  const auto overlay = c.LinesIn(TDisplayColors::Overlay);
  ASSERT_FALSE(overlay.empty());
  // 20·log10(1 / 2) − 3 = −9.02 dB; the overlay starts at its first bin, at the left edge.
  EXPECT_EQ(overlay.front().from.x, 0);
  EXPECT_EQ(overlay.front().to.y, 290);
}

TEST(DrawResponseChart, NoReferenceNoCurveButOverlayAndCal) {
  Chart c;
  c.curves.refLevel = 0.0;
  c.marks = {.useCal = true, .phaseResponse = true, .showOverlay = true, .invertOverlay = false};
  c.Draw();
  EXPECT_TRUE(c.LinesIn(TDisplayColors::Curve).empty());
  EXPECT_TRUE(c.LinesIn(TDisplayColors::Phase).empty());
  EXPECT_FALSE(c.LinesIn(TDisplayColors::Overlay).empty());
  EXPECT_EQ(c.canvas.texts().back().text, "CAL");
}

TEST(DrawResponseChart, OverlayNeedsItsCheckMarkAndAReference) {
  for (const bool checked : {false, true}) {
    Chart c;
    c.marks.showOverlay = checked;
    c.curves.overlayRef = checked ? 0.0 : 1.0;
    c.Draw();
    EXPECT_TRUE(c.LinesIn(TDisplayColors::Overlay).empty());
    for (const auto& text : c.canvas.texts()) EXPECT_NE(text.text, "CAL");
  }
}

TEST(DrawResponseChart, SmoothResponseAsPointsFromTheFirstValidFrequency) {
  Chart c;
  for (double f : {10.0, 20.0, 40.0, 80.0, 160.0, 320.0, 640.0, 1280.0, 25000.0}) c.points.push_back({f, 1.0, 0.0});
  c.curves.mode = 1;
  c.curves.linDisplay = {};
  c.curves.smoothDisplay = c.points;
  c.Draw();
  const auto curve = c.LinesIn(TDisplayColors::Curve);
  std::vector<int> columns;
  for (const auto& line : curve) columns.push_back(line.to.x);
  // From 40 Hz (firstBin 40 × 1 Hz) up to 640 Hz, 100 pixels per octave.
  ASSERT_FALSE(curve.empty());
  EXPECT_EQ(curve.front().from.x, 100);
  EXPECT_EQ(columns, (std::vector<int>{200, 300, 400, 500}));
}

}  // namespace
}  // namespace quarvel::freqwindow
