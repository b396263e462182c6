/*
 * Checks what the response chart draws, and in what order, by recording the canvas calls. The
 * Chart fixture holds a flat response, a flat overlay and a view whose scales give round pixel
 * positions. DrawResponseChart takes prepared display data and a reference level, whereas
 * RenderResponse starts from the raw bins, prepares that data, applies auto gain and limits the
 * view before it draws. Each drawing slot has a colour of its own, so the tests recognise a layer
 * by the colour of its lines.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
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

// 20 … 640 Hz are five octaves on 500 pixels. The range counts on both sides of 0 dB, so 40 dB
// share the 400 rows.
TChartView View() {
  TChartView view;
  view.LowerBin = 20;
  view.UpperBin = 640;
  view.RangeDb = 20;
  view.LinesGapDb = 5;
  return view;
}

// The curve is valid from 40 Hz and the overlay from 20 Hz, so their starting columns tell them
// apart. With a magnitude of 2 against a reference of 1 the overlay lies 6.02 dB above the curve.
struct Chart {
  TResponseData doc{2 * kHalfSize};
  TChartView view = View();
  RecordingCanvas canvas{kWidth, kHeight};
  double refLevel = 1.0;

  Chart() {
    doc.FirstBin = 40;
    doc.LinDisplay.assign(kHalfSize + 1, {1.0, 0.5});
    doc.LinOverlay.assign(kHalfSize + 1, {2.0, 1.0});
    doc.OverlayRef = 1.0;
    doc.OverlayFirstBin = 20;
  }
  void Draw() {
    chart::LogChart engine;
    DrawResponseChart(canvas, engine, kWidth, kHeight, Colors(), kRate, doc, refLevel, view);
  }
  // RenderResponse of a flat response with a flat extra curve of `value`.
  void RenderWithFlatExtra(TExtraCurve kind, double value) {
    // RenderResponse draws nothing until the document is marked as computed.
    doc.Computed = true;
    doc.LinRaw.assign(kHalfSize + 1, {1.0, 0.0});
    // Only a pointer to the curves is passed on, so they must live until the call has returned.
    TAnalysisCurves curves;
    curves.extra.assign(kHalfSize + 1, value);
    chart::LogChart engine;
    RenderResponse(canvas, engine, kWidth, kHeight, Colors(), kRate, doc, view,
                   {.curves = &curves, .replacesDefault = false, .extra = kind});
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
  c.doc.Marks.UseCal = true;
  c.doc.Marks.PhaseResponse = true;
  c.doc.Marks.ShowOverlay = true;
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
  // Each colour forms a single run, which shows that the layers do not interleave as well as how
  // they are stacked.
  EXPECT_EQ(ColourRuns(c.canvas),
            (std::vector<common::TColor>{k[TDisplayColors::Grid], k[TDisplayColors::Marker], k[TDisplayColors::Curve],
                                         k[TDisplayColors::Phase], k[TDisplayColors::Overlay]}));
  // The grid's labels again over the curves, the last line drawn: no curve cuts a label.
  std::size_t lastLine = 0;
  for (std::size_t i = 0; i < calls.size(); ++i) {
    if (std::holds_alternative<RecordingCanvas::Line>(calls[i])) lastLine = i;
  }
  std::vector<std::string> after;
  for (std::size_t i = lastLine; i < calls.size(); ++i) {
    if (const auto* text = std::get_if<RecordingCanvas::Text>(&calls[i])) after.push_back(text->text);
  }
  EXPECT_THAT(after, ::testing::Contains(" 0 "));
  EXPECT_THAT(after, ::testing::Contains("500"));  // 20 … 640 Hz: no line of 1 kHz to label
  // The mark is the very last call, so nothing covers it, and it brings its own background.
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
  c.doc.Marks.PhaseResponse = true;
  c.Draw();
  const auto curve = c.LinesIn(TDisplayColors::Curve);
  ASSERT_FALSE(curve.empty());
  // The response has no valid bin below 40 Hz, so its curve begins one octave inside the chart.
  // The phase obeys the same limit.
  EXPECT_EQ(curve.front().from.x, 100);  // 40 Hz, not 20 Hz
  EXPECT_EQ(curve.front().from.y, 200);  // the flat curve at 0 dB
  EXPECT_EQ(curve.back().to.x, 500);     // 640 Hz
  const auto phase = c.LinesIn(TDisplayColors::Phase);
  ASSERT_FALSE(phase.empty());
  EXPECT_EQ(phase.front().from.x, 100);
  EXPECT_EQ(phase.front().from.y, 168);  // Round(200 − 0.5 × 200 / π)
  EXPECT_EQ(c.view.ClientWidth, kWidth);
  EXPECT_EQ(c.view.ClientHeight, kHeight);
  // ln(640 / 20) = ln 32. The drawing leaves its size and scales in the view for mouse positions
  // to be read against.
  EXPECT_DOUBLE_EQ(c.view.XScale, kWidth / std::log(32.0));
  EXPECT_DOUBLE_EQ(c.view.YScale, 10.0);
}

TEST(DrawResponseChart, GainMovesTheCurveAndInvertMirrorsOnlyTheOverlay) {
  Chart c;
  c.view.GainDb = 6;
  c.view.OverlayGainDb = -3;
  c.doc.Marks.ShowOverlay = true;
  c.doc.Marks.InvertOverlay = true;
  c.Draw();
  // 6 dB at 10 pixels each lift the curve from row 200 to row 140.
  EXPECT_EQ(c.LinesIn(TDisplayColors::Curve).front().to.y, 140);  // +6 dB
  const auto overlay = c.LinesIn(TDisplayColors::Overlay);
  ASSERT_FALSE(overlay.empty());
  // 20·log10(1 / 2) − 3 = −9.02 dB; the overlay starts at its first bin, at the left edge.
  EXPECT_EQ(overlay.front().from.x, 0);
  // The overlay's own gain is added after mirroring. If it were mirrored too, the level would be
  // -(6.02 - 3) = -3.02 dB, on row 230.
  EXPECT_EQ(overlay.front().to.y, 290);
}

TEST(DrawResponseChart, NoReferenceNoCurveButOverlayAndCal) {
  Chart c;
  // A level relative to zero has no logarithm, so the curve and its phase are left out. The
  // overlay has its own reference and is still drawn.
  c.refLevel = 0.0;
  c.doc.Marks.UseCal = true;
  c.doc.Marks.PhaseResponse = true;
  c.doc.Marks.ShowOverlay = true;
  c.Draw();
  EXPECT_TRUE(c.LinesIn(TDisplayColors::Curve).empty());
  EXPECT_TRUE(c.LinesIn(TDisplayColors::Phase).empty());
  EXPECT_FALSE(c.LinesIn(TDisplayColors::Overlay).empty());
  EXPECT_EQ(c.canvas.texts().back().text, "CAL");
}

TEST(DrawResponseChart, OverlayNeedsItsCheckMarkAndAReference) {
  for (const bool checked : {false, true}) {
    Chart c;
    c.doc.Marks.ShowOverlay = checked;
    // Each pass lacks one of the two conditions: first the check mark with a valid reference, then
    // the reference with the mark set.
    c.doc.OverlayRef = checked ? 0.0 : 1.0;
    c.Draw();
    EXPECT_TRUE(c.LinesIn(TDisplayColors::Overlay).empty());
    for (const auto& text : c.canvas.texts()) EXPECT_NE(text.text, "CAL");
  }
}

TEST(DrawResponseChart, SmoothResponseAsPointsFromTheFirstValidFrequency) {
  Chart c;
  // The points at 10 and 20 Hz lie below the first valid frequency, and those at 1280 and 25000 Hz
  // beyond the upper limit. The other five give four lines, the first from 40 to 80 Hz.
  for (double f : {10.0, 20.0, 40.0, 80.0, 160.0, 320.0, 640.0, 1280.0, 25000.0}) {
    c.doc.SmoothDisplay.push_back({f, 1.0, 0.0});
  }
  c.doc.Mode = TAnalysisMode::amSmooth;
  // Without linear bins the curve can only come from the smooth points.
  c.doc.LinDisplay.clear();
  c.Draw();
  const auto curve = c.LinesIn(TDisplayColors::Curve);
  std::vector<int> columns;
  for (const auto& line : curve) columns.push_back(line.to.x);
  // From 40 Hz (firstBin 40 × 1 Hz) up to 640 Hz, 100 pixels per octave.
  ASSERT_FALSE(curve.empty());
  EXPECT_EQ(curve.front().from.x, 100);
  EXPECT_EQ(columns, (std::vector<int>{200, 300, 400, 500}));
}

TEST(RenderResponse, DrawsNothingBeforeTheFirstComputation) {
  Chart c;
  chart::LogChart engine;
  EXPECT_FALSE(RenderResponse(c.canvas, engine, kWidth, kHeight, Colors(), kRate, c.doc, c.view));
  EXPECT_TRUE(c.canvas.calls().empty());
  // The view is left alone as well, so its size still reads as never drawn.
  EXPECT_EQ(c.view.ClientWidth, 0);
}

TEST(RenderResponse, PreparesTheCurveRelativeToItsMeanAndCarriesOutAutoGain) {
  Chart c;
  c.doc.Computed = true;
  // The mean of a flat response of 4 is 4, so the curve is drawn at 0 dB. Against a fixed
  // reference of 1 it would lie 12 dB higher, on row 80.
  c.doc.LinRaw.assign(kHalfSize + 1, {4.0, 0.0});
  c.doc.AutoGainRequest = true;
  c.view.GainDb = 9;
  chart::LogChart engine;
  EXPECT_TRUE(RenderResponse(c.canvas, engine, kWidth, kHeight, Colors(), kRate, c.doc, c.view));
  EXPECT_EQ(c.view.GainDb, 0);  // auto gain without calibration
  // The request is used up by one drawing; if it stayed set, the next one would reset a gain the
  // user has chosen since.
  EXPECT_FALSE(c.doc.AutoGainRequest);
  const auto curve = c.LinesIn(TDisplayColors::Curve);
  ASSERT_FALSE(curve.empty());
  EXPECT_EQ(curve.front().from.y, 200);  // a flat response at its own mean: 0 dB
  EXPECT_EQ(curve.back().to.y, 200);
}

TEST(RenderResponse, HoldsEveryLimitToTheChartBeforeDrawing) {
  Chart c;
  c.doc.Computed = true;
  c.doc.LinRaw.assign(kHalfSize + 1, {1.0, 0.0});
  c.view.LowerBin = 0;
  c.view.UpperBin = 5000;  // past the last bin
  c.view.LinesGapDb = 0;   // would draw grid lines without end
  chart::LogChart engine;
  RenderResponse(c.canvas, engine, kWidth, kHeight, Colors(), kRate, c.doc, c.view);
  EXPECT_EQ(c.view.LowerBin, 1);
  EXPECT_EQ(c.view.UpperBin, kHalfSize);
  EXPECT_EQ(c.view.LinesGapDb, 1);
  // The scale follows from the corrected limits, ln(1024 / 1), so they are applied before it is
  // computed.
  EXPECT_DOUBLE_EQ(c.view.XScale, kWidth / std::log(1024.0));
}

// The texts written in `colour`.
std::vector<RecordingCanvas::Text> TextsIn(const RecordingCanvas& canvas, common::TColor colour) {
  std::vector<RecordingCanvas::Text> out;
  for (const auto& text : canvas.texts()) {
    if (text.font.color == colour) out.push_back(text);
  }
  return out;
}

TEST(RenderResponse, ADelayReadsOnItsOwnScaleInMilliseconds) {
  // A flight time of 13 ms, a flat group delay far beyond what the level grid holds.
  Chart c;
  c.RenderWithFlatExtra(TExtraCurve::GroupDelay, 13.0);
  const auto curve = c.LinesIn(TDisplayColors::Marker);
  ASSERT_FALSE(curve.empty());
  for (const auto& line : curve) {
    // The scale's labels share the marker colour at the right edge, so only lines that end left of
    // column 490 are held to the curve's row.
    if (line.to.x < kWidth - 10) {
      EXPECT_EQ(line.to.y, 200);  // 13 ms in the middle of its scale
    }
  }
  const auto labels = TextsIn(c.canvas, Colors()[TDisplayColors::Marker]);
  // The nine labels are centred on the value in steps of 0.01 ms: the fifth reads 13.00 and the
  // first, four steps lower, 12.96.
  ASSERT_EQ(labels.size(), 9u);
  EXPECT_EQ(labels[4].text, "13.00 ms");
  EXPECT_EQ(labels[4].at.y, 194);
  // The text is 8 characters of 5 pixels, so it starts at column 453 and ends at 493.
  EXPECT_EQ(labels[4].at.x + 8 * 5, kWidth - 1 - 4 - 2);  // right-aligned at the right edge
  EXPECT_EQ(labels[0].text, "12.96 ms");
}

TEST(RenderResponse, APhaseCurveHasNoScaleOfItsOwn) {
  Chart c;
  c.RenderWithFlatExtra(TExtraCurve::MinimumPhase, 1.0);
  EXPECT_FALSE(c.LinesIn(TDisplayColors::Marker).empty());
  EXPECT_TRUE(TextsIn(c.canvas, Colors()[TDisplayColors::Marker]).empty());
}

TEST(DrawResponseChart, DistortionInPercentGetsAPercentScaleLeftOfTheDelayScale) {
  Chart c;
  c.view.RangeDb = 40;  // 5 rows a dB
  c.view.GainDb = 10;
  // A factor of 1.5 gives nine points from 20 to about 513 Hz, evenly spaced on the logarithmic
  // axis.
  for (double hz = 20.0; hz < 700.0; hz *= 1.5) c.doc.Distortion.push_back({.Hz = hz, .Db = {-26.0}});
  c.doc.Marks.Distortion[0] = true;
  const auto percentTexts = [](const RecordingCanvas& canvas) {
    std::vector<RecordingCanvas::Text> out;
    for (const auto& text : canvas.texts()) {
      if (text.text.find('%') != std::string::npos) out.push_back(text);
    }
    return out;
  };
  c.Draw();
  EXPECT_TRUE(percentTexts(c.canvas).empty());  // in dB the level grid serves

  Chart p;
  // The second chart shares view and data with the first; it differs in the percent mark and in
  // the added delay curve.
  p.view = c.view;
  p.doc.Distortion = c.doc.Distortion;
  p.doc.Marks.Distortion[0] = true;
  p.doc.Marks.DistortionPercent = true;
  TAnalysisCurves curves;
  curves.extra.assign(kHalfSize + 1, 0.2);
  chart::LogChart engine;
  DrawResponseChart(p.canvas, engine, kWidth, kHeight, Colors(), kRate, p.doc, p.refLevel, p.view,
                    {.curves = &curves, .replacesDefault = false, .extra = TExtraCurve::GroupDelay});
  const auto labels = percentTexts(p.canvas);
  ASSERT_FALSE(labels.empty());
  // 100 % on the 0 dB line moved by GAIN, 10 % 20 dB below it.
  EXPECT_EQ(labels[0].text, "100 %");
  // A gain of 10 dB at 5 rows each moves the 0 dB line from 200 to 150. Labels start 6 rows above
  // their line. 10 % is -20 dB, hence 100 rows further down.
  EXPECT_EQ(labels[0].at.y, 150 - 6);
  EXPECT_EQ(labels[1].text, "10 %");
  EXPECT_EQ(labels[1].at.y, 250 - 6);
  EXPECT_EQ(labels[1].font.color, Colors()[TDisplayColors::Text]);
  // The distortion curve itself lies where it lay in dB: 5 % is −26 dB.
  const auto lines = p.canvas.lines();
  const auto curve = std::find_if(lines.begin(), lines.end(),
                                  [](const auto& line) { return line.color == kDistortionColors[0]; });
  ASSERT_NE(curve, lines.end());
  // 26 dB × 5 rows = 130 below the 0 dB line: percent changes the labels but not the curve.
  EXPECT_EQ(curve->to.y, 150 + 130);
  const auto delays = TextsIn(p.canvas, Colors()[TDisplayColors::Marker]);
  ASSERT_FALSE(delays.empty());
  for (const auto& label : labels) {
    // A label's right end, at 5 pixels a character, must stay left of the delay labels, or the two
    // scales would overlap.
    EXPECT_LT(label.at.x + static_cast<int>(label.text.size()) * 5, delays.front().at.x) << label.text;
  }
}

}  // namespace
}  // namespace quarvel::freqwindow
