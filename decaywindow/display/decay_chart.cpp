/*
 * Draws the decay plot in layers: background, grid, curves with their fit lines, then the legend.
 * DrawDecayChart sets the font before PlotArea measures the labels, and the resulting Area maps
 * seconds and dB to pixels for the grid and the curves. The pen is shared state: DrawCurve leaves
 * it solid, which the legend's samples rely on.
 */
#include "decaywindow/display/decay_chart.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

#include "chart/curve_support.h"
#include "decaywindow/display/band_colors.h"

namespace quarvel::decaywindow {
namespace {

using chart::ToPixel;
using common::TDisplayColors;

constexpr int kMaxTimeLines = 10;
constexpr int kLegendLine = 18;  // the legend's sample of a curve, and the gap after it
constexpr int kLegendGap = 4;

// The plot's rectangle and the values at its far edges. Time 0 and 0 dB lie at the top left. Both
// floorDb and db are negative, so their quotient grows downwards: -25 dB over a floor of -50 lies
// halfway down. Neither endS nor floorDb may be 0, since both are divisors.
struct Area {
  int left, top, right, bottom;
  double endS, floorDb;
  int X(double t) const { return ToPixel(left + t / endS * (right - left)); }
  int Y(double db) const { return ToPixel(top + db / floorDb * (bottom - top)); }
};

std::string Number(double value) {
  char buffer[32];
  const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 6);
  return std::string(buffer, error == std::errc() ? end : buffer);
}

void DrawGrid(platform::Canvas& canvas, const Area& a, const TDisplayColors& colors) {
  canvas.SetPenColor(colors[TDisplayColors::Grid]);
  canvas.SetPenStyle(platform::PenStyle::Solid);
  canvas.SetFontColor(colors[TDisplayColors::Text]);
  const int fontHeight = std::abs(canvas.FontHeight());
  // The small tolerance here and in the time loop keeps the last line from being lost to rounding.
  for (double db = 0; db >= a.floorDb - 1e-9; db -= 10) {
    const int y = a.Y(db);
    canvas.MoveTo(a.left, y);
    canvas.LineTo(a.right, y);
    const std::string label = Number(db) + " dB";
    canvas.TextOut(a.left - 4 - canvas.TextExtent(label).cx, y - fontHeight / 2, label);
  }
  const double step = TimeGridStep(a.endS);
  // Decided on the rounded-up axis end, so a plot of 0.95 s, whose axis runs to 1 s, is labelled
  // in seconds.
  const bool seconds = a.endS >= 1;
  for (int i = 0; i * step <= a.endS * (1 + 1e-9); ++i) {
    const double t = i * step;
    const int x = a.X(t);
    canvas.MoveTo(x, a.top);
    canvas.LineTo(x, a.bottom);
    // Milliseconds are rounded to whole microseconds first, which removes the residue of i * step.
    const std::string label = Number(seconds ? t : std::round(t * 1e6) / 1e3);
    canvas.TextOut(x - canvas.TextExtent(label).cx / 2, a.bottom + 3, label);
  }
  const std::string axis = seconds ? "time after the onset [s]" : "time after the onset [ms]";
  canvas.TextOut((a.left + a.right - canvas.TextExtent(axis).cx) / 2, a.bottom + 5 + fontHeight, axis);
}

void DrawCurve(platform::Canvas& canvas, const Area& a, const DecayCurve& curve, common::TColor color) {
  canvas.SetPenColor(color);
  canvas.SetPenStyle(platform::PenStyle::Solid);
  // Stops at the axis end, since endS may be shorter than this curve; levels under the floor are
  // drawn along it.
  for (std::size_t k = 0; k < curve.levelDb.size() && static_cast<double>(k) * curve.stepS <= a.endS; ++k) {
    const double db = std::max(curve.levelDb[k], a.floorDb);
    const int x = a.X(static_cast<double>(k) * curve.stepS), y = a.Y(db);
    if (k == 0) {
      canvas.MoveTo(x, y);
    } else {
      canvas.LineTo(x, y);
    }
  }
  if (!curve.fit) return;
  // Only the style changes, so the fit line keeps its band's colour.
  canvas.SetPenStyle(platform::PenStyle::Dotted);
  canvas.MoveTo(a.X(curve.fit->start_s), a.Y(curve.fit->start_db));
  canvas.LineTo(a.X(curve.fit->end_s), a.Y(curve.fit->end_db));
  canvas.SetPenStyle(platform::PenStyle::Solid);
}

void DrawLegend(platform::Canvas& canvas, int left, int top, const DecayPlot& plot, const TDisplayColors& colors) {
  const int lineHeight = std::abs(canvas.FontHeight()) + 2;
  canvas.SetFontColor(colors[TDisplayColors::Text]);
  int y = top;
  for (std::size_t i = 0; i < plot.curves.size(); ++i) {
    canvas.SetPenColor(BandColor(i, plot.curves.size()));
    // Two strokes one pixel apart make the sample thicker than the curve it stands for.
    for (int dy = 0; dy < 2; ++dy) {
      canvas.MoveTo(left, y + lineHeight / 2 + dy);
      canvas.LineTo(left + kLegendLine, y + lineHeight / 2 + dy);
    }
    canvas.TextOut(left + kLegendLine + kLegendGap, y, plot.curves[i].name);
    y += lineHeight;
  }
  canvas.SetPenColor(colors[TDisplayColors::Text]);
  canvas.SetPenStyle(platform::PenStyle::Dotted);
  // One line is left blank between the bands and this entry, which explains the dotted style for
  // all of them and so uses the text colour.
  canvas.MoveTo(left, y + lineHeight + lineHeight / 2);
  canvas.LineTo(left + kLegendLine, y + lineHeight + lineHeight / 2);
  canvas.SetPenStyle(platform::PenStyle::Solid);
  canvas.TextOut(left + kLegendLine + kLegendGap, y + lineHeight, "fit line");
}

// The plot inside room for the labels, as wide and high as the current font writes them, so
// that screen and paper lay the chart out alike.
Area PlotArea(const platform::Canvas& canvas, int width, int height, const DecayPlot& plot) {
  const int lineHeight = std::abs(canvas.FontHeight());
  int legendText = canvas.TextExtent("fit line").cx;
  for (const DecayCurve& curve : plot.curves) legendText = std::max(legendText, canvas.TextExtent(curve.name).cx);
  const double step = TimeGridStep(plot.endS);
  // "-100 dB" is the longest level label, as MakeDecayPlot goes no lower.
  return Area{canvas.TextExtent("-100 dB").cx + 8,
              lineHeight,
              width - (legendText + kLegendLine + 5 * kLegendGap),
              height - (2 * lineHeight + 10),
              std::ceil(plot.endS / step) * step,
              plot.floorDb};
}

}  // namespace

double TimeGridStep(double endS) {
  // Starts from the power of ten at or below a tenth of endS, which must be positive for the
  // logarithm. For 1.5 s that is 0.1, giving 15 intervals; factor 2 gives 7.5, so the step is 0.2.
  double step = std::pow(10.0, std::floor(std::log10(endS / kMaxTimeLines)));
  for (const double factor : {1.0, 2.0, 5.0, 10.0}) {
    if (endS / (step * factor) <= kMaxTimeLines) return step * factor;
  }
  return step * 10;
}

void DrawDecayChart(platform::Canvas& canvas, int width, int height, const common::TDisplayColors& colors,
                    const DecayPlot& plot) {
  canvas.SetBrushColor(colors[TDisplayColors::Background]);
  canvas.FillRect({0, 0, width, height});
  canvas.SetFont({.name = "Arial", .size = 8, .color = colors[TDisplayColors::Text]});
  // Leaves before PlotArea, whose step and scale need a positive endS; the negated test also
  // catches a NaN.
  if (plot.curves.empty() || !(plot.endS > 0)) {
    canvas.TextOut(0, 0, "no band holds a decay above the noise");
    return;
  }
  const Area area = PlotArea(canvas, width, height, plot);
  DrawGrid(canvas, area, colors);
  for (std::size_t i = 0; i < plot.curves.size(); ++i) {
    // The legend calls BandColor with the same index and count, which is what makes its samples
    // match the curves.
    DrawCurve(canvas, area, plot.curves[i], BandColor(i, plot.curves.size()));
  }
  DrawLegend(canvas, area.right + 2 * kLegendGap, area.top, plot, colors);
}

}  // namespace quarvel::decaywindow
