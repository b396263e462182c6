#include <cmath>
#include <cstddef>

#include "chart/curve_support.h"
#include "chart/log_chart.h"

namespace quarvel::chart {

namespace {

// Index of the first point at or above freq; points.size() when there is none.
std::size_t FirstAtOrAbove(std::span<const dsp::TFreqPoint> points, double freq) {
  std::size_t i = 0;
  while (i < points.size() && !(points[i].frequency >= freq)) ++i;
  return i;
}

}  // namespace

void PlotPointCurve(platform::Canvas& canvas, std::span<const dsp::TFreqPoint> points, TColor color,
                    TColor phaseColor, double reference, bool invert, double gainDb, double startFreq,
                    double lowerFreq, double upperFreq, std::uint16_t height, bool skip, bool drawPhase,
                    std::int32_t width, double yScale) {
  if (!CheckReference(reference, 30002, "Logdraw V2.0")) return;

  canvas.SetPenColor(color);
  canvas.SetPenStyle(platform::PenStyle::Solid);
  std::size_t p = FirstAtOrAbove(points, startFreq);
  const LevelMapping level{reference, invert, gainDb};
  const double yc = height * 0.5;
  const double lnLower = std::log(lowerFreq);
  const double xScale = width / std::log(upperFreq / lowerFreq);
  if (skip) return;

  const auto x = [&](std::size_t i) { return ToPixel((std::log(points[i].frequency) - lnLower) * xScale); };
  // Draws from `first` on: the point after it always, then on while not above upperFreq. Stops
  // at the end of the array should its closing point above upperFreq be missing.
  const auto polyline = [&](std::size_t first, auto yOf, bool skipNonPositive) {
    canvas.MoveTo(x(first), yOf(first));
    for (std::size_t q = first + 1; q < points.size(); ++q) {
      if (!skipNonPositive || points[q].magnitude > 0) canvas.LineTo(x(q), yOf(q));
      if (q + 1 < points.size() && points[q + 1].frequency > upperFreq) break;
    }
  };

  while (p < points.size() && !(points[p].magnitude > 0)) ++p;
  if (p < points.size()) {
    polyline(p, [&](std::size_t i) { return ToPixel(yc - level.LevelDb(points[i].magnitude) * yScale); }, true);
  }

  if (invert || !drawPhase) return;
  canvas.SetPenColor(phaseColor);
  const std::size_t r = FirstAtOrAbove(points, lowerFreq);
  if (r < points.size()) polyline(r, [&](std::size_t i) { return PhaseY(points[i].phase, yc); }, false);
}

}  // namespace quarvel::chart
