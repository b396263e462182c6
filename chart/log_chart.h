#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/color.h"
#include "dsp/fft.h"
#include "dsp/multires.h"
#include "platform/canvas.h"

namespace quarvel::chart {

using common::TColor;
using common::TDisplayColors;

// A chart with a logarithmic frequency axis over linear FFT bins and a dB axis centred on
// 0 dB. The grid state lives in the object rather than the module, so screen and paper may
// use one chart or two; either way each chart is drawn as DrawLogGrid, then its plots.
// UI thread only. Coordinates reach the canvas unclipped; the canvas clips.
class LogChart {
 public:
  // Fills (0, 0, width, height) with Background, draws the dB grid, the decade grid (or,
  // with thirdOctave, the band grid) and, when markersShown, the dotted markers at markerX1
  // and markerX2, and then the labels over them, so that no line cuts one. Fixes the mapping:
  // the lower limit lies at x = 0, the upper at x = width, ±rangeDb at the edges. Every label
  // is whole: one that would lie over a label before it is left out (the dB labels first, then
  // the frequency labels of the sparser levels, then the band labels), and a frequency label
  // near an edge moves inside the chart; decade lines beyond the upper limit are left out. The
  // decade level is the one the same chart shows on the 96-dpi screen the levels were made for:
  // a canvas whose 8 pt labels are larger in pixels (paper) divides xScale by that ratio first. Needs 1 ≤ lowerBin < upperBin and
  // halfSize > 0. Leaves the canvas with "Arial" 8 pt in Text, brush Background, pen Grid
  // (Marker after markers, style solid).
  void DrawLogGrid(platform::Canvas& canvas, std::uint16_t width, std::uint16_t height, const TDisplayColors& colors,
                   std::uint16_t upperBin, std::uint16_t lowerBin, std::uint16_t linesGapDb, std::uint16_t rangeDb,
                   std::uint32_t sampleRate, std::uint16_t halfSize, bool markersShown, std::uint16_t markerX1,
                   std::uint16_t markerX2, bool thirdOctave, double& xScale, double& yScale);

  // Writes the labels of the latest grid again, so that the curves plotted since lie under
  // them; leaves the font and the brush as DrawLogGrid does and the pen as it is.
  void DrawGridLabels(platform::Canvas& canvas) const;

  // Plots bins[startBin … endBin] (bin e at e × GridBinWidth Hz; bins past the span's end are
  // not read) at 20·log10(m / reference) + gainDb, or 20·log10(reference / m) + gainDb when
  // inverted, skipping magnitudes ≤ 0; not inverted, a first bin at or below lowerBin starts
  // at x = 0. With drawPhase, the phase from startBin in phaseColor. A reference not above 0
  // is fatal ("Logdraw V1.1"). Needs startBin ≥ 1 and a DrawLogGrid of this chart before it.
  void PlotBinCurve(platform::Canvas& canvas, std::span<const dsp::TMagPhaseBin> bins, TColor color,
                    TColor phaseColor, double reference, bool invert, double gainDb, std::uint16_t startBin,
                    std::uint16_t lowerBin, std::uint16_t endBin, std::uint16_t height, bool drawPhase,
                    double xScale, double yScale) const;

  // A vertical line at freq (Hz) from the top to height − 1 with text centred on the bottom
  // edge in the current font; only strictly above the lower limit. True when drawn.
  bool DrawFreqLine(platform::Canvas& canvas, std::uint16_t height, std::string_view text, double xScale,
                    double freq) const;
  // The same line without text.
  bool DrawBandEdge(platform::Canvas& canvas, std::uint16_t height, double xScale, double freq) const;

  // Hz between linear bins: sampleRate / (2 × halfSize) of the latest grid.
  double GridBinWidth() const { return gridBinWidth_; }
  // ln of the lower display frequency of the latest grid.
  double GridLnMinFreq() const { return gridLnMinFreq_; }

 private:
  // The column of a line at freq; none at or below the lower limit.
  std::optional<int> LineColumn(double xScale, double freq) const;
  // The line of DrawBandEdge; its column when drawn.
  std::optional<int> DrawVerticalLine(platform::Canvas& canvas, std::uint16_t height, double xScale,
                                      double freq) const;
  void DrawLevelGrid(platform::Canvas& canvas, std::uint16_t width, std::uint16_t height,
                     std::uint16_t linesGapDb, std::uint16_t rangeDb, double yScale);
  void DrawBandGrid(platform::Canvas& canvas, std::uint16_t height, TColor textColor, double xScale);
  void DrawDecadeGrid(platform::Canvas& canvas, std::uint16_t width, std::uint16_t height, double xScale);

  // A label to write at (x, y), its text's top left before rotation; rotated in the band font.
  struct GridLabel {
    int x = 0;
    int y = 0;
    std::string text;
    bool rotated = false;
  };
  // Keeps `label` unless `room` (what it needs clear) overlaps a label kept before.
  bool PlaceLabel(GridLabel label, const platform::Rect& room);

  double gridBinWidth_ = 0.0;
  double gridLnMinFreq_ = 0.0;
  std::vector<GridLabel> labels_;
  std::vector<platform::Rect> labelRooms_;
  TColor labelBackground_ = 0;
  platform::Font labelFont_;
};

// Plots the points from the first at or above startFreq up to the last not above upperFreq
// (the point after the start always), skipping magnitudes ≤ 0, on its own mapping: lowerFreq
// at x = 0, upperFreq at x = width. With skip nothing is drawn. With drawPhase and not
// inverted, the phase from the first point at or above lowerFreq. Levels as PlotBinCurve;
// a reference not above 0 is fatal ("Logdraw V2.0"). Points ascend in frequency.
void PlotPointCurve(platform::Canvas& canvas, std::span<const dsp::TFreqPoint> points, TColor color,
                    TColor phaseColor, double reference, bool invert, double gainDb, double startFreq,
                    double lowerFreq, double upperFreq, std::uint16_t height, bool skip, bool drawPhase,
                    std::int32_t width, double yScale);

}  // namespace quarvel::chart
