/*
 * Draws a stack of spectra as a picture with depth by painting from the back to the front.
 * DrawWaterfall packs the geometry and the log-frequency range into one Frame, which the helpers
 * read to turn hertz and decibels into pixels. ColumnLevels resamples a slice to one level per
 * pixel column; the slice is then filled with background down to its own floor line and outlined,
 * so a nearer slice covers a farther one. The order matters: floor first, slices next, level axis
 * last.
 */
#include "decaywindow/display/waterfall_chart.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "chart/curve_support.h"
#include "chart/decade_grid.h"

namespace quarvel::decaywindow {
namespace {

using chart::ToPixel;
using common::TDisplayColors;

constexpr int kLeft = 48;
constexpr int kTop = 10;
constexpr int kBottom = 34;
constexpr int kRight = 56;       // room for the time labels
constexpr double kDepthX = 0.2;   // of the width, the back slice's shift to the right
constexpr double kDepthY = 0.35;  // of the height, its shift upwards

// DrawWaterfall fills this by position, so the order of the members matters. FrequencyAt and X are
// inverses of each other.
struct Frame {
  int left, right;       // of the front plane
  int baseline, planeHeight;
  int depthX, depthY;    // of the back slice
  double lnLow, lnHigh, rangeDb;

  double FrequencyAt(double x) const { return std::exp(lnLow + (x - left) / (right - left) * (lnHigh - lnLow)); }
  double X(double hz) const { return left + (std::log(hz) - lnLow) / (lnHigh - lnLow) * (right - left); }
  // Levels outside the range are held at its edges. With rangeDb 50, 0 dB lies planeHeight above
  // the baseline, -20 dB at 0.6 of that, and -70 dB on the baseline itself.
  int Y(double db) const { return ToPixel(baseline - (std::clamp(db, -rangeDb, 0.0) + rangeDb) / rangeDb * planeHeight); }
};

std::string Number(double value) {
  char buffer[32];
  const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 4);
  return std::string(buffer, error == std::errc() ? end : buffer);
}

// A slice's level in each column of the front plane: the largest of the bins the column
// covers, or between the two bins around its frequency where it covers none.
std::vector<double> ColumnLevels(const analysis::WaterfallSlice& slice, const Frame& f, double binHz) {
  std::vector<double> levels;
  const auto last = static_cast<double>(slice.level_db.size() - 1);
  for (int x = f.left; x <= f.right; ++x) {
    const double low = std::max(0.0, f.FrequencyAt(x - 0.5) / binHz), high = std::min(last, f.FrequencyAt(x + 0.5) / binHz);
    // Whole bins inside the column: 3.2 to 5.7 gives first 4 and end 6, so bins 4 and 5. With 3.2
    // to 3.6 both are 4, no bin is covered, and the interpolation below takes over.
    const auto first = static_cast<std::size_t>(std::ceil(low)), end = static_cast<std::size_t>(std::floor(high)) + 1;
    if (first < end && high >= low) {
      levels.push_back(*std::max_element(slice.level_db.begin() + static_cast<std::ptrdiff_t>(first),
                                         slice.level_db.begin() + static_cast<std::ptrdiff_t>(end)));
      continue;
    }
    const double at = std::clamp(f.FrequencyAt(x) / binHz, 0.0, last);
    const auto below = static_cast<std::size_t>(std::floor(at));
    const std::size_t above = std::min(below + 1, slice.level_db.size() - 1);
    // At bin 3.4 the result is 0.6 of bin 3 plus 0.4 of bin 4. On the last bin, above equals
    // below, so nothing past the end is read.
    const double w = at - static_cast<double>(below);
    levels.push_back(slice.level_db[below] * (1 - w) + slice.level_db[above] * w);
  }
  return levels;
}

void DrawFloorAndAxes(platform::Canvas& canvas, const Frame& f, const TDisplayColors& colors, double lastStartS) {
  canvas.SetPenColor(colors[TDisplayColors::Grid]);
  canvas.SetFontColor(colors[TDisplayColors::Text]);
  const int fontHeight = std::abs(canvas.FontHeight());
  // The decade grid of the frequency chart, its lines running back across the floor.
  const double pixelsPerLn = (f.right - f.left) / (f.lnHigh - f.lnLow);
  for (const chart::DecadeGridLine& line : chart::DecadeGridLines(chart::SelectDecadeGridLevel(pixelsPerLn))) {
    const double lnHz = std::log(line.freq);
    if (!(lnHz >= f.lnLow - 1e-9 && lnHz <= f.lnHigh + 1e-9)) continue;
    const int x = ToPixel(f.X(line.freq));
    canvas.MoveTo(x, f.baseline);
    canvas.LineTo(x + f.depthX, f.baseline - f.depthY);
    if (!line.label.empty()) canvas.TextOut(x - canvas.TextExtent(line.label).cx / 2, f.baseline + 3, line.label);
  }
  // The floor's edges; the right one is the time axis.
  canvas.MoveTo(f.left, f.baseline);
  canvas.LineTo(f.right, f.baseline);
  canvas.LineTo(f.right + f.depthX, f.baseline - f.depthY);
  canvas.MoveTo(f.left, f.baseline);
  canvas.LineTo(f.left + f.depthX, f.baseline - f.depthY);
  canvas.TextOut((f.left + f.right - canvas.TextExtent("frequency [Hz]").cx) / 2, f.baseline + 5 + fontHeight,
                 "frequency [Hz]");
  canvas.TextOut(f.right + 6, f.baseline - fontHeight / 2, "0 ms");
  const std::string back = Number(lastStartS * 1000) + " ms";
  canvas.TextOut(f.right + f.depthX + 6, f.baseline - f.depthY - fontHeight / 2, back);
}

void DrawLevelAxis(platform::Canvas& canvas, const Frame& f, const TDisplayColors& colors) {
  canvas.SetPenColor(colors[TDisplayColors::Grid]);
  canvas.SetFontColor(colors[TDisplayColors::Text]);
  const int fontHeight = std::abs(canvas.FontHeight());
  canvas.MoveTo(f.left, f.baseline);
  canvas.LineTo(f.left, f.baseline - f.planeHeight - 1);
  for (double db = 0; db >= -f.rangeDb; db -= 10) {
    const int y = f.Y(db);
    canvas.MoveTo(f.left - 3, y);
    canvas.LineTo(f.left, y);
    const std::string label = Number(db) + " dB";
    canvas.TextOut(f.left - 5 - canvas.TextExtent(label).cx, y - fontHeight / 2, label);
  }
}

}  // namespace

WaterfallView DefaultWaterfallView(double rateHz, std::size_t length) {
  WaterfallView view;
  // 480 samples at 48 kHz last 10 ms, one period of 100 Hz, so the axis starts at 100 Hz.
  view.lowerHz = std::max(20.0, rateHz / static_cast<double>(length));
  view.upperHz = std::min(20000.0, rateHz / 2);
  return view;
}

void DrawWaterfall(platform::Canvas& canvas, int width, int height, const common::TDisplayColors& colors,
                   std::span<const analysis::WaterfallSlice> slices, double rateHz, const WaterfallView& view) {
  canvas.SetBrushColor(colors[TDisplayColors::Background]);
  canvas.FillRect({0, 0, width, height});
  canvas.SetFont({.name = "Arial", .size = 8, .color = colors[TDisplayColors::Text]});
  if (slices.empty()) return;
  const int depthX = ToPixel((width - kLeft - kRight) * kDepthX);
  const int depthY = ToPixel((height - kTop - kBottom) * kDepthY);
  // Taking the depth off the front plane leaves the back slice's right end kRight from the edge
  // and its 0 dB line kTop from the top.
  Frame f{kLeft, width - kRight - depthX, height - kBottom, height - kBottom - kTop - depthY, depthX, depthY,
          std::log(view.lowerHz), std::log(view.upperHz), view.rangeDb};
  DrawFloorAndAxes(canvas, f, colors, slices.back().start_s);
  // The bins run from 0 Hz to half the rate, so 513 of them at 48 kHz are 48000 / 1024 = 46.875 Hz
  // apart.
  const double binHz = rateHz / (2.0 * static_cast<double>(slices.front().level_db.size() - 1));
  const std::size_t count = slices.size();
  for (std::size_t i = count; i-- > 0;) {
    // A single slice stays at the front, which also avoids dividing by zero. Of 40 slices, index
    // 39 gets the full shift and index 13 a third of it.
    const double depth = count < 2 ? 0 : static_cast<double>(i) / static_cast<double>(count - 1);
    const int dx = ToPixel(depth * depthX), dy = ToPixel(depth * depthY);
    const std::vector<double> levels = ColumnLevels(slices[i], f, binHz);
    // What lies behind the slice, between its curve and its own floor line, is hidden.
    canvas.SetBrushColor(colors[TDisplayColors::Background]);
    for (std::size_t c = 0; c < levels.size(); ++c) {
      const int x = f.left + static_cast<int>(c) + dx;
      canvas.FillRect({x, f.Y(levels[c]) - dy, x + 1, f.baseline - dy});
    }
    canvas.SetPenColor(colors[TDisplayColors::Curve]);
    canvas.MoveTo(f.left + dx, f.Y(levels.front()) - dy);
    for (std::size_t c = 1; c < levels.size(); ++c) canvas.LineTo(f.left + static_cast<int>(c) + dx, f.Y(levels[c]) - dy);
  }
  // Drawn last because the front slice's fill starts at the axis column and would paint over it.
  DrawLevelAxis(canvas, f, colors);
}

}  // namespace quarvel::decaywindow
