/*
 * Draws FFT bins as a level curve over logarithmic frequency and, on request, their phase in a
 * second pass. A reference that fails CheckReference ends the call before the canvas is touched.
 * The level pass leaves out bins without a positive magnitude, while the phase pass takes them as
 * they come.
 */
#include <algorithm>
#include <cmath>

#include "chart/curve_support.h"
#include "chart/log_chart.h"

namespace quarvel::chart {

namespace {

constexpr int kStartMoveAttempts = 101;

}  // namespace

void LogChart::PlotBinCurve(platform::Canvas& canvas, std::span<const dsp::TMagPhaseBin> bins, TColor color,
                            TColor phaseColor, double reference, bool invert, double gainDb,
                            std::uint16_t startBin, std::uint16_t lowerBin, std::uint16_t endBin,
                            std::uint16_t height, bool drawPhase, double xScale, double yScale) const {
  if (!CheckReference(reference, 30001, "Logdraw V1.1")) return;

  canvas.SetPenColor(color);
  canvas.SetPenStyle(platform::PenStyle::Solid);
  const LevelMapping level{reference, invert, gainDb};
  const double yc = height * 0.5;
  // A span that ends early is read only as far as it goes.
  const int last = std::min<int>(endBin, static_cast<int>(bins.size()) - 1);
  const auto x = [&](int bin) { return ToPixel((std::log(bin * gridBinWidth_) - gridLnMinFreq_) * xScale); };
  const auto y = [&](int bin) {
    return ToPixel(yc - level.LevelDb(bins[static_cast<std::size_t>(bin)].magnitude) * yScale);
  };
  const auto positive = [&](int bin) { return bins[static_cast<std::size_t>(bin)].magnitude > 0; };

  // An empty span makes last -1, so this search and both passes are skipped.
  int s = startBin;
  while (s <= last && !positive(s)) ++s;
  if (s <= last) {
    // The inverted curve tries its first move once and starts at its true x even below the lower
    // limit.
    if (invert) {
      canvas.MoveTo(x(s), y(s));
    } else {
      // A curve that begins at or below the lower limit begins exactly at the left edge.
      MoveToWithRetries(canvas, s > lowerBin ? x(s) : 0, y(s), kStartMoveAttempts);
    }
    for (int e = s + 1; e <= last; ++e) {
      // A skipped bin leaves no gap: the next line joins its two neighbours directly.
      if (positive(e)) canvas.LineTo(x(e), y(e));
    }
  }

  if (!drawPhase || startBin > last) return;
  canvas.SetPenColor(phaseColor);
  const auto phaseY = [&](int bin) { return PhaseY(bins[static_cast<std::size_t>(bin)].phase, yc); };
  canvas.MoveTo(x(startBin), phaseY(startBin));
  for (int e = startBin + 1; e <= last; ++e) canvas.LineTo(x(e), phaseY(e));
}

}  // namespace quarvel::chart
