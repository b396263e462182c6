#pragma once

#include <cstdint>
#include <span>

#include "chart/log_chart.h"
#include "common/color.h"
#include "dsp/fft.h"
#include "dsp/multires.h"
#include "freqwindow/display/chart_view.h"
#include "platform/canvas.h"

namespace quarvel::freqwindow {

// The check marks of the window's menus that shape the picture.
struct TDrawMarks {
  bool useCal = false;         // USECAL1
  bool phaseResponse = false;  // PHASERESPONSE1
  bool showOverlay = false;    // SHOWOVERLAY1
  bool invertOverlay = false;  // FlipCurve1
};

// What one drawing takes from the response document once its display curve is prepared.
struct TResponseCurves {
  std::uint8_t mode = 0;  // 0 linear (linDisplay), 1 smooth (smoothDisplay)
  std::int32_t firstBin = 1;
  double refLevel = 0.0;  // the preparation's result; no main curve unless > 0
  std::span<const dsp::TMagPhaseBin> linDisplay;
  std::span<const dsp::TFreqPoint> smoothDisplay;
  std::uint8_t overlayKind = 0;  // 0 linOverlay, 1 smoothOverlay
  double overlayRef = 0.0;       // no overlay unless > 0
  std::int32_t overlayFirstBin = 1;
  std::span<const dsp::TMagPhaseBin> linOverlay;
  std::span<const dsp::TFreqPoint> smoothOverlay;
};

// Draws the chart of width × height pixels on `canvas`, back to front: background, grids and
// markers, the main magnitude curve, its phase, the overlay, "CAL". Stores the size and the
// scales of this chart in `view` (the mouse commands invert them). The view's limits must
// obey EnforceViewLimits; the sizes and bins must fit 16 bits. UI thread only.
void DrawResponseChart(platform::Canvas& canvas, chart::LogChart& chart, std::int32_t width, std::int32_t height,
                       const common::TDisplayColors& colors, std::uint16_t sampleRate, std::int32_t halfSize,
                       const TResponseCurves& curves, const TDrawMarks& marks, TChartView& view);

}  // namespace quarvel::freqwindow
