#include "freqwindow/display/response_chart.h"

#include <algorithm>
#include <span>

#include "freqwindow/display_curve.h"
#include "freqwindow/distortion_curves.h"

namespace quarvel::freqwindow {

namespace {

using common::TDisplayColors;

std::uint16_t U16(std::int32_t value) { return static_cast<std::uint16_t>(std::clamp(value, 0, 0xFFFF)); }

// One curve of either kind on the chart of the latest grid: bins from startBin, or points
// from startBin's frequency, both up to the upper limit.
struct CurveCall {
  bool points;
  std::span<const dsp::TMagPhaseBin> binData;
  std::span<const dsp::TFreqPoint> pointData;
  common::TColor color;
  double reference;
  bool invert;
  double gainDb;
  std::int32_t startBin;
  bool drawPhase;
};

void Plot(platform::Canvas& canvas, const chart::LogChart& chart, const CurveCall& c, const TChartView& view,
          double binWidth, common::TColor phaseColor) {
  if (!c.points) {
    chart.PlotBinCurve(canvas, c.binData, c.color, phaseColor, c.reference, c.invert, c.gainDb, U16(c.startBin),
                       U16(view.LowerBin), U16(view.UpperBin), U16(view.ClientHeight), c.drawPhase, view.XScale,
                       view.YScale);
  } else {
    chart::PlotPointCurve(canvas, c.pointData, c.color, phaseColor, c.reference, c.invert, c.gainDb,
                          c.startBin * binWidth, view.LowerBin * binWidth, view.UpperBin * binWidth,
                          U16(view.ClientHeight), false, c.drawPhase, view.ClientWidth, view.YScale);
  }
}

}  // namespace

void DrawResponseChart(platform::Canvas& canvas, chart::LogChart& chart, std::int32_t width, std::int32_t height,
                       const TDisplayColors& colors, std::uint16_t sampleRate, const TResponseData& doc,
                       double refLevel, TChartView& view) {
  const double binWidth = sampleRate / (2.0 * doc.HalfSize);
  view.ClientWidth = width;
  view.ClientHeight = height;
  chart.DrawLogGrid(canvas, U16(width), U16(height), colors, U16(view.UpperBin), U16(view.LowerBin),
                    U16(view.LinesGapDb), U16(view.RangeDb), sampleRate, U16(doc.HalfSize), view.SelectionShown,
                    U16(view.SelX1), U16(view.SelX2), view.ThirdOctave, view.XScale, view.YScale);
  const TCheckMarks& marks = doc.Marks;
  if (refLevel > 0) {
    // A calibrated curve was prepared up to CalibratedLastBin only: the bins after it are not read.
    std::span<const dsp::TMagPhaseBin> bins = doc.LinDisplay;
    if (marks.UseCal && !bins.empty()) {
      bins = bins.first(std::min(bins.size(), static_cast<std::size_t>(CalibratedLastBin(doc)) + 1));
    }
    Plot(canvas, chart,
         {doc.Mode == TAnalysisMode::amSmooth, bins, doc.SmoothDisplay, colors[TDisplayColors::Curve],
          refLevel, false, static_cast<double>(view.GainDb), std::max(view.LowerBin, doc.FirstBin),
          marks.PhaseResponse},
         view, binWidth, colors[TDisplayColors::Phase]);
  }
  if (marks.ShowOverlay && doc.OverlayRef > 0) {
    Plot(canvas, chart,
         {doc.OverlayKind == TOverlayKind::okSmooth, doc.LinOverlay, doc.SmoothOverlay,
          colors[TDisplayColors::Overlay], doc.OverlayRef, marks.InvertOverlay,
          static_cast<double>(view.OverlayGainDb), std::max(view.LowerBin, doc.OverlayFirstBin), false},
         view, binWidth, colors[TDisplayColors::Phase]);
  }
  for (int i = 0; i < kDistortionCurves && !doc.Distortion.empty(); ++i) {
    if (!marks.Distortion[static_cast<std::size_t>(i)]) continue;
    const auto points = DistortionCurvePoints(doc.Distortion, static_cast<TDistortionCurve>(i));
    if (points.size() < 2) continue;
    // Against the chart's 0 dB level moved by GAIN, as the response is.
    chart::PlotPointCurve(canvas, points, kDistortionColors[static_cast<std::size_t>(i)], 0, 1.0, false,
                          static_cast<double>(view.GainDb), view.LowerBin * binWidth, view.LowerBin * binWidth,
                          view.UpperBin * binWidth, U16(view.ClientHeight), false, false, view.ClientWidth,
                          view.YScale);
  }
  // The grid's labels over the curves, so that no curve cuts one; then, in the font, colours
  // and opaque box they leave, "CAL".
  chart.DrawGridLabels(canvas);
  if (marks.UseCal) canvas.TextOut(0, 0, "CAL");
}

void CompleteFirstComputation(TResponseData& doc, TChartView& view, std::uint16_t sampleRate) {
  doc.CalPending = false;
  view.LowerBin = doc.FirstBin;
  doc.Computed = true;
  Fit(view, {doc.HalfSize, sampleRate, doc.FirstBin});
}

std::optional<double> RenderResponse(platform::Canvas& canvas, chart::LogChart& chart, std::int32_t width,
                                     std::int32_t height, const TDisplayColors& colors, std::uint16_t sampleRate,
                                     TResponseData& doc, TChartView& view) {
  if (!doc.Computed) return std::nullopt;
  EnforceViewLimits(view, doc.HalfSize);
  const double refLevel = PrepareDisplayCurve(doc, view.UpperBin, sampleRate, view.GainDb);
  DrawResponseChart(canvas, chart, width, height, colors, sampleRate, doc, refLevel, view);
  return refLevel;
}

}  // namespace quarvel::freqwindow
