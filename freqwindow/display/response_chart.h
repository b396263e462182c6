#pragma once

#include <cstdint>
#include <optional>

#include "chart/log_chart.h"
#include "common/color.h"
#include "freqwindow/analysis_curves.h"
#include "freqwindow/display/chart_view.h"
#include "freqwindow/response_data.h"
#include "platform/canvas.h"

namespace quarvel::freqwindow {

// What a repaint draws of the analysis: with `replacesDefault` (and USE CAL off, as the
// analysis is of the measurement alone) its level and phase take the default curve's place,
// at the default curve's reference; the extra curve is drawn over the other curves in the
// marker colour, a phase on the phase curve's scale, a delay on a scale of its own in ms at
// the right edge (ChooseDelayScale of the columns shown).
struct TAnalysisLayer {
  const TAnalysisCurves* curves = nullptr;
  bool replacesDefault = false;
  TExtraCurve extra = TExtraCurve::None;
  // The fractional-octave smoothing the level was drawn with, which a printout names.
  std::optional<analysis::OctaveFraction> octave = std::nullopt;
};

// Draws the chart of width × height pixels on `canvas` from the prepared display curve of
// `doc`, back to front: background, grids and markers, the main magnitude curve (only when
// refLevel > 0), its phase, the overlay, the distortion curves SHOW selects, the analysis
// layer's extra curve, the grid's labels again over the curves, "CAL", and at the right edge
// the delay scale and, with DISTORTION IN %, the distortion's % scale. Stores the size and the scales of this chart
// in `view` (the mouse commands invert them). The view's limits must obey
// EnforceViewLimits; sizes and bins must fit 16 bits. UI thread only.
void DrawResponseChart(platform::Canvas& canvas, chart::LogChart& chart, std::int32_t width, std::int32_t height,
                       const common::TDisplayColors& colors, std::uint32_t sampleRate, const TResponseData& doc,
                       double refLevel, TChartView& view, const TAnalysisLayer& analysis = {});

// What the first computation of a window ends with, after the caller's calibration restore:
// the restore marked as done, the lower limit at the first valid bin, the
// document computed, and FIT.
void CompleteFirstComputation(TResponseData& doc, TChartView& view, std::uint32_t sampleRate);

// The drawing of a repaint: the view held to EnforceViewLimits, the display curve prepared
// for it (which may change GainDb through a pending auto gain), then the chart. Returns the
// RefLevel the curve was drawn with; nothing is drawn and nothing returned while the document
// holds no computed response.
std::optional<double> RenderResponse(platform::Canvas& canvas, chart::LogChart& chart, std::int32_t width,
                                     std::int32_t height, const common::TDisplayColors& colors,
                                     std::uint32_t sampleRate, TResponseData& doc, TChartView& view,
                                     const TAnalysisLayer& analysis = {});

}  // namespace quarvel::freqwindow
