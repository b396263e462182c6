/*
 * Draws a computed response, with its overlay, distortion and analysis curves, onto a canvas.
 * RenderResponse is the repaint's way in: it bounds the view, prepares the display curve and
 * passes the resulting reference level to DrawResponseChart, which PrintResponse also calls
 * directly for paper. The grid has to be drawn before any curve, because it fills in the view's
 * scales and the chart's frequency origin that the curve helpers read. CompleteFirstComputation
 * must have run once, since RenderResponse draws nothing until the document is marked as computed.
 */
#include "freqwindow/display/response_chart.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <string>
#include <vector>

#include "chart/curve_support.h"

#include "freqwindow/display/side_scales.h"
#include "freqwindow/display_curve.h"
#include "freqwindow/distortion_curves.h"

namespace quarvel::freqwindow {

namespace {

using common::TDisplayColors;

// Clamps where a bare cast would wrap: -3 becomes 0, and 70000 becomes 65535, not 4464.
std::uint16_t U16(std::int32_t value) { return static_cast<std::uint16_t>(std::clamp(value, 0, 0xFFFF)); }

// One curve of either kind on the chart of the latest grid: bins from startBin, or points
// from startBin's frequency, both up to the upper limit.
struct CurveCall {
  // Selects the span Plot reads: pointData when true, binData when false. The spans own nothing,
  // so the vectors behind them must not be resized during the call.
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
    // Points carry their own frequencies, so the bin limits go over in Hz: at 44100 Hz and a
    // HalfSize of 8192 a bin is about 2.69 Hz wide, and bin 10 becomes about 26.9 Hz.
    chart::PlotPointCurve(canvas, c.pointData, c.color, phaseColor, c.reference, c.invert, c.gainDb,
                          c.startBin * binWidth, view.LowerBin * binWidth, view.UpperBin * binWidth,
                          U16(view.ClientHeight), false, c.drawPhase, view.ClientWidth, view.YScale);
  }
}

// The column of bin `bin` on the latest grid.
double ColumnOfBin(const chart::LogChart& chart, const TChartView& view, double bin) {
  // The logarithm needs a bin above 0; DrawExtraCurve turns away a start bin below 1 before it
  // gets here.
  return (std::log(bin * chart.GridBinWidth()) - chart.GridLnMinFreq()) * view.XScale;
}

// The delay curve's value at each column the chart shows of bins startBin … last.
std::vector<double> DelayAtColumns(const chart::LogChart& chart, const TChartView& view,
                                   const std::vector<double>& values, int startBin, int last) {
  std::vector<double> columns;
  // Sampling goes by column because the axis is logarithmic: a low bin can span many columns while
  // many high bins share one. Both ends are held to the chart, and an empty range gives an empty
  // result.
  const double firstColumn = std::max(0.0, ColumnOfBin(chart, view, startBin));
  const double lastColumn = std::min<double>(view.ClientWidth - 1, ColumnOfBin(chart, view, last));
  for (int x = static_cast<int>(std::ceil(firstColumn)); x <= lastColumn; ++x) {
    // The inverse of ColumnOfBin, so it relies on a positive XScale. The clamp on the next line
    // keeps the rounded bin a valid index into values.
    const double bin = std::exp(chart.GridLnMinFreq() + x / view.XScale) / chart.GridBinWidth();
    const auto k = std::clamp(static_cast<int>(std::lround(bin)), startBin, last);
    columns.push_back(values[static_cast<std::size_t>(k)]);
  }
  return columns;
}

// The analysis layer's extra curve from the first bin shown up to the upper limit, a phase on
// the phase curve's scale; a delay on a scale of its own, which it returns.
std::optional<TDelayScale> DrawExtraCurve(platform::Canvas& canvas, const chart::LogChart& chart,
                                          const std::vector<double>& values, TExtraCurve kind, std::int32_t startBin,
                                          const TChartView& view, common::TColor color) {
  // The curve may be shorter than the upper limit: 8192 values with UpperBin 8192 end at bin 8191.
  // No values at all give -1, which the next test rejects.
  const int last = std::min<int>(view.UpperBin, static_cast<int>(values.size()) - 1);
  if (startBin < 1 || startBin > last) return std::nullopt;
  const double yc = view.ClientHeight * 0.5;
  const auto x = [&](int bin) { return chart::ToPixel(ColumnOfBin(chart, view, bin)); };
  std::optional<TDelayScale> scale;
  if (IsDelayCurve(kind)) {
    // Only the columns shown count, so zooming can change the scale. When none can be chosen the
    // curve is left out, and the empty result also keeps the caller from drawing a scale.
    scale = ChooseDelayScale(DelayAtColumns(chart, view, values, startBin, last));
    if (!scale) return std::nullopt;
  }
  const auto y = [&](int bin) {
    const double v = values[static_cast<std::size_t>(bin)];
    // Only a delay curve has set the scale by now, so its presence also tells the two kinds apart.
    return scale ? chart::ToPixel(DelayRow(*scale, v, view.ClientHeight)) : chart::PhaseY(v, yc);
  };
  canvas.SetPenColor(color);
  canvas.SetPenStyle(platform::PenStyle::Solid);
  canvas.MoveTo(x(startBin), y(startBin));
  for (int e = startBin + 1; e <= last; ++e) canvas.LineTo(x(e), y(e));
  return scale;
}

bool ShowsDistortion(const TResponseData& doc) {
  const auto& on = doc.Marks.Distortion;
  return !doc.Distortion.empty() && std::find(on.begin(), on.end(), true) != on.end();
}

}  // namespace

void DrawResponseChart(platform::Canvas& canvas, chart::LogChart& chart, std::int32_t width, std::int32_t height,
                       const TDisplayColors& colors, std::uint32_t sampleRate, const TResponseData& doc,
                       double refLevel, TChartView& view, const TAnalysisLayer& analysis) {
  // The 2.0 keeps the division in floating point: 48000 Hz with a HalfSize of 4096 gives 5.859375
  // Hz.
  const double binWidth = sampleRate / (2.0 * doc.HalfSize);
  view.ClientWidth = width;
  view.ClientHeight = height;
  chart.DrawLogGrid(canvas, U16(width), U16(height), colors, U16(view.UpperBin), U16(view.LowerBin),
                    U16(view.LinesGapDb), U16(view.RangeDb), sampleRate, U16(doc.HalfSize), view.SelectionShown,
                    U16(view.SelX1), U16(view.SelX2), view.ThirdOctave, view.XScale, view.YScale);
  const TCheckMarks& marks = doc.Marks;
  // A level of 0 or less leaves out the magnitude and its phase, while the grid, overlay and
  // distortion curves are still drawn.
  if (refLevel > 0) {
    // A calibrated curve was prepared up to CalibratedLastBin only: the bins after it are not read.
    std::span<const dsp::TMagPhaseBin> bins = doc.LinDisplay;
    if (marks.UseCal && !bins.empty()) {
      // The added 1 turns an inclusive index into a count: a last bin of 5000 keeps bins 0 to
      // 5000. The minimum is needed because first() must not ask for more than the span holds.
      bins = bins.first(std::min(bins.size(), static_cast<std::size_t>(CalibratedLastBin(doc)) + 1));
    }
    // The curve starts at the higher of the two limits: LowerBin 5 with FirstBin 12 starts at 12,
    // LowerBin 40 at 40.
    Plot(canvas, chart,
         {doc.Mode == TAnalysisMode::amSmooth, bins, doc.SmoothDisplay, colors[TDisplayColors::Curve],
          refLevel, false, static_cast<double>(view.GainDb), std::max(view.LowerBin, doc.FirstBin),
          marks.PhaseResponse},
         view, binWidth, colors[TDisplayColors::Phase]);
  }
  // The overlay has its own reference, gain and first bin, so GAIN does not move it, and its phase
  // is not drawn.
  if (marks.ShowOverlay && doc.OverlayRef > 0) {
    Plot(canvas, chart,
         {doc.OverlayKind == TOverlayKind::okSmooth, doc.LinOverlay, doc.SmoothOverlay,
          colors[TDisplayColors::Overlay], doc.OverlayRef, marks.InvertOverlay,
          static_cast<double>(view.OverlayGainDb), std::max(view.LowerBin, doc.OverlayFirstBin), false},
         view, binWidth, colors[TDisplayColors::Phase]);
  }
  // The same index picks the check mark, the curve and the colour, so these three must keep one
  // order.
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
  std::optional<TDelayScale> delayScale;
  // Smooth windows are left out because the extra curve is indexed by linear bin.
  if (analysis.curves != nullptr && analysis.extra != TExtraCurve::None && doc.Mode == TAnalysisMode::amLinear) {
    delayScale = DrawExtraCurve(canvas, chart, analysis.curves->extra, analysis.extra,
                                std::max(view.LowerBin, doc.FirstBin), view, colors[TDisplayColors::Marker]);
  }
  // The grid's labels over the curves, so that no curve cuts one; then, in the font, colours
  // and opaque box they leave, "CAL"; the scales of their own at the right edge last, a delay
  // scale in its curve's colour outermost.
  chart.DrawGridLabels(canvas);
  if (marks.UseCal) canvas.TextOut(0, 0, "CAL");
  // The column where the next scale starts: the right edge, or what DrawRightScale returns once a
  // delay scale is there, so the two do not overlap.
  int right = width - 1;
  if (delayScale) {
    const auto ticks = DelayTicks(*delayScale, height, view.DecimalSeparator);
    right = DrawRightScale(canvas, right, height, ticks, colors[TDisplayColors::Marker],
                           colors[TDisplayColors::Background]);
  }
  if (marks.DistortionPercent && ShowsDistortion(doc)) {
    // Takes the same GainDb as the distortion curves, so the percentages move with them.
    const auto ticks = PercentTicks(height * 0.5, view.YScale, view.GainDb, height, view.DecimalSeparator);
    DrawRightScale(canvas, right, height, ticks, colors[TDisplayColors::Text], colors[TDisplayColors::Background]);
  }
}

void CompleteFirstComputation(TResponseData& doc, TChartView& view, std::uint32_t sampleRate) {
  doc.CalPending = false;
  // FirstBin must already be settled by the calibration restore, as both this limit and Fit start
  // from it.
  view.LowerBin = doc.FirstBin;
  doc.Computed = true;
  Fit(view, {doc.HalfSize, sampleRate, doc.FirstBin});
}

std::optional<double> RenderResponse(platform::Canvas& canvas, chart::LogChart& chart, std::int32_t width,
                                     std::int32_t height, const TDisplayColors& colors, std::uint32_t sampleRate,
                                     TResponseData& doc, TChartView& view, const TAnalysisLayer& analysis) {
  if (!doc.Computed) return std::nullopt;
  // Comes before the preparation, which works up to UpperBin.
  EnforceViewLimits(view, doc.HalfSize);
  const double refLevel = PrepareDisplayCurve(doc, view.UpperBin, sampleRate, view.GainDb);
  const bool linear = doc.Mode == TAnalysisMode::amLinear;
  // The size check keeps the default curve when the analysis was made for another number of bins.
  if (analysis.curves != nullptr && analysis.replacesDefault && !doc.Marks.UseCal && linear &&
      analysis.curves->bins.size() == doc.LinDisplay.size()) {
    // Must follow PrepareDisplayCurve, whose reference level still applies. The bins stay in the
    // document, so a printout made from it afterwards shows the same curve.
    doc.LinDisplay = analysis.curves->bins;
  }
  DrawResponseChart(canvas, chart, width, height, colors, sampleRate, doc, refLevel, view, analysis);
  return refLevel;
}

}  // namespace quarvel::freqwindow
