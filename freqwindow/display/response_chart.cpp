#include "freqwindow/display/response_chart.h"

#include <algorithm>

namespace quarvel::freqwindow {

namespace {

using common::TDisplayColors;

std::uint16_t U16(std::int32_t value) { return static_cast<std::uint16_t>(std::clamp(value, 0, 0xFFFF)); }

// One curve of either kind on the chart of the latest grid: bins from startBin, or points
// from startBin's frequency, both up to the upper limit.
struct CurveCall {
  std::uint8_t kind;
  std::span<const dsp::TMagPhaseBin> bins;
  std::span<const dsp::TFreqPoint> points;
  common::TColor color;
  double reference;
  bool invert;
  double gainDb;
  std::int32_t startBin;
  bool drawPhase;
};

void Plot(platform::Canvas& canvas, const chart::LogChart& chart, const CurveCall& c, const TChartView& view,
          double binWidth, common::TColor phaseColor) {
  if (c.kind == 0) {
    chart.PlotBinCurve(canvas, c.bins, c.color, phaseColor, c.reference, c.invert, c.gainDb, U16(c.startBin),
                       U16(view.LowerBin), U16(view.UpperBin), U16(view.ClientHeight), c.drawPhase, view.XScale,
                       view.YScale);
  } else {
    chart::PlotPointCurve(canvas, c.points, c.color, phaseColor, c.reference, c.invert, c.gainDb,
                          c.startBin * binWidth, view.LowerBin * binWidth, view.UpperBin * binWidth,
                          U16(view.ClientHeight), false, c.drawPhase, view.ClientWidth, view.YScale);
  }
}

}  // namespace

void DrawResponseChart(platform::Canvas& canvas, chart::LogChart& chart, std::int32_t width, std::int32_t height,
                       const TDisplayColors& colors, std::uint16_t sampleRate, std::int32_t halfSize,
                       const TResponseCurves& curves, const TDrawMarks& marks, TChartView& view) {
  const double binWidth = sampleRate / (2.0 * halfSize);
  view.ClientWidth = width;
  view.ClientHeight = height;
  chart.DrawLogGrid(canvas, U16(width), U16(height), colors, U16(view.UpperBin), U16(view.LowerBin),
                    U16(view.LinesGapDb), U16(view.RangeDb), sampleRate, U16(halfSize), view.SelectionShown,
                    U16(view.SelX1), U16(view.SelX2), view.ThirdOctave, view.XScale, view.YScale);
  if (curves.refLevel > 0) {
    Plot(canvas, chart,
         {curves.mode, curves.linDisplay, curves.smoothDisplay, colors[TDisplayColors::Curve], curves.refLevel, false,
          static_cast<double>(view.GainDb), std::max(view.LowerBin, curves.firstBin), marks.phaseResponse},
         view, binWidth, colors[TDisplayColors::Phase]);
  }
  if (marks.showOverlay && curves.overlayRef > 0) {
    Plot(canvas, chart,
         {curves.overlayKind, curves.linOverlay, curves.smoothOverlay, colors[TDisplayColors::Overlay],
          curves.overlayRef, marks.invertOverlay, static_cast<double>(view.OverlayGainDb),
          std::max(view.LowerBin, curves.overlayFirstBin), false},
         view, binWidth, colors[TDisplayColors::Phase]);
  }
  // In the font, colours and opaque box the grid left on the canvas.
  if (marks.useCal) canvas.TextOut(0, 0, "CAL");
}

}  // namespace quarvel::freqwindow
