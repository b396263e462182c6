#include "mainwindow/display/time_view_drawing.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <span>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "analysis/response/time_curves.h"
#include "common/number_text.h"
#include "common/rounding.h"
#include "mainwindow/color_styles.h"
#include "mainwindow/display/column_merging_canvas.h"

namespace quarvel::mainwindow {
namespace {

using common::TDisplayColors;
using platform::Canvas;
using platform::PenStyle;

constexpr std::int32_t kMinimumWidth = 5;
// Pixels between the division label and the right edge, so that its last letter stands free.
constexpr int kLabelMargin = 2;
// Far beyond any view, yet room to step past: coordinates are clipped by the canvas anyway.
constexpr double kFarPixel = 1 << 30;

// Round half to even, as lrint in the default rounding mode, but inline: it runs per sample.
int Pixel(double value) {
  const double near = std::max(std::min(value, kFarPixel), -kFarPixel);  // minsd, maxsd: no branch
#if defined(__SSE2__)
  return _mm_cvtsd_si32(_mm_set_sd(near));
#else
  return static_cast<int>(std::lrint(near));
#endif
}

double YScale(int height, double peak) { return peak > 0.0 ? height / (2.0 * peak) : 1.0; }

void DrawMarker(Canvas& canvas, const TimeViewScene& scene, int x, bool selected) {
  canvas.SetPenColor(scene.colors[TDisplayColors::Marker]);
  canvas.SetPenStyle(selected ? PenStyle::Solid : PenStyle::Dotted);
  canvas.MoveTo(x, 0);
  canvas.LineTo(x, canvas.Height() - 1);
  canvas.SetPenStyle(PenStyle::Solid);
}

bool Valid(const TimeViewScene& scene) {
  return scene.data.DataValid && scene.data.BlockSize > 0 &&
         scene.data.ImpulseResponse.size() >= static_cast<std::size_t>(scene.data.BlockSize);
}

// The values a view draws and their vertical mapping on a view `height` pixels high whose
// impulse scale is `impulseScale`: the response itself unless the scene asks for another curve.
struct DrawnCurve {
  std::span<const double> values;
  double zeroY = 0.0;
  double yScale = 0.0;
  TimeCurveValues storage;
};

DrawnCurve CurveOf(const TimeViewScene& scene, int height, double impulseScale) {
  DrawnCurve c;
  if (scene.curve == TTimeCurve::Impulse) {
    c.values = scene.data.ImpulseResponse;
    c.zeroY = height * 0.5;
    c.yScale = impulseScale;
    return c;
  }
  c.storage = AlternativeTimeCurve(scene.data, scene.curve);
  c.values = c.storage.values;
  c.zeroY = height * c.storage.zeroFraction;
  c.yScale = height * c.storage.unitsToHeight;
  return c;
}

// The samples CutLeft ... CutRight - 1, sample p at column (p - CutLeft) * TraceXScale: the
// same place as a marker on p. A left cut at 0 has no sample of its own and starts with sample 1.
void DrawWindowSamples(const TimeViewScene& scene, ColumnMergingCanvas& canvas) {
  const TTimeView& view = scene.view;
  const DrawnCurve curve = CurveOf(scene, canvas.Height(), view.TraceYScale);
  const std::span<const double> x = curve.values;
  const std::int32_t first = std::max(view.CutLeft, 1);
  const std::int32_t end = std::min(view.CutRight, scene.data.BlockSize + 1);
  if (first >= end) return;
  const double middle = curve.zeroY;
  const double yScale = curve.yScale;
  const auto xOf = [&](std::int32_t p) { return Pixel((p - view.CutLeft) * view.TraceXScale); };
  const auto yOf = [&](std::int32_t p) { return Pixel(middle - x[static_cast<std::size_t>(p - 1)] * yScale); };
  canvas.SetPenColor(scene.colors[TDisplayColors::Curve]);
  canvas.MoveTo(xOf(first), yOf(first));
  canvas.MonotonePolyline(first + 1, end, xOf, yOf);
  canvas.Flush();
}

// A column per pixel: column x shows position CutLeft + x / TraceXScale, sample index one less.
void DrawShapedWindow(const TimeViewScene& scene, ColumnMergingCanvas& canvas) {
  const TShapedWindowCurve& shaped = *scene.shapedWindow;
  const TTimeView& view = scene.view;
  const double leftSamples = shaped.window.left.widthMs * scene.sampleRate / 1000.0;
  const double rightSamples = shaped.window.right.widthMs * scene.sampleRate / 1000.0;
  const int bottom = canvas.Height() - 1;
  canvas.SetPenColor(ImpulseWindowColor(scene.colors));
  for (int x = 0; x < canvas.Width(); ++x) {
    const double offset = view.CutLeft - 1 + x / view.TraceXScale - shaped.reference;
    const double gain = offset < 0 ? analysis::HalfWindowGain(shaped.window.left, -offset / leftSamples)
                                   : analysis::HalfWindowGain(shaped.window.right, offset / rightSamples);
    const int y = Pixel(bottom * (1.0 - gain));
    if (x == 0) {
      canvas.MoveTo(x, y);
    } else {
      canvas.LineTo(x, y);
    }
  }
  canvas.Flush();
}

const char* CurveName(TTimeCurve curve) {
  switch (curve) {
    case TTimeCurve::Impulse: break;
    case TTimeCurve::Step: return "STEP RESPONSE";
    case TTimeCurve::Etc: return "ETC: 0 dB top, -80 dB bottom";
  }
  return "";
}

}  // namespace

TimeCurveValues AlternativeTimeCurve(const measure::TTimeData& data, TTimeCurve curve) {
  const auto h = std::span<const double>(data.ImpulseResponse)
                     .first(std::min(data.ImpulseResponse.size(), static_cast<std::size_t>(std::max(data.BlockSize, 0))));
  TimeCurveValues c;
  if (curve == TTimeCurve::Step) {
    c.values = analysis::StepResponse(h);
    double largest = 0.0;
    for (double v : c.values) largest = std::max(largest, std::abs(v));
    c.unitsToHeight = largest > 0.0 ? 0.5 / largest : 0.0;
    return c;
  }
  // The ETC re 1, then re its own maximum, so that the loudest arrival sits on the top edge.
  c.values = analysis::EnergyTimeCurveDb(h, 1.0, -std::numeric_limits<double>::infinity());
  const double top = c.values.empty() ? 0.0 : *std::max_element(c.values.begin(), c.values.end());
  for (double& v : c.values) v = std::isfinite(top) ? std::max(kEtcFloorDb, v - top) : kEtcFloorDb;
  c.zeroFraction = 0.0;
  c.unitsToHeight = 1.0 / -kEtcFloorDb;
  return c;
}

void KeepMinimumWidth(TTimeView& view, std::int32_t n) {
  const bool bounded = n >= kMinimumWidth;
  if (bounded) view.CutRight = std::min(view.CutRight, n);
  if (view.CutRight - view.CutLeft >= kMinimumWidth) return;
  view.CutRight = view.CutLeft + kMinimumWidth;
  // Near the end the window moves left instead of growing past the last sample.
  if (bounded && view.CutRight > n) {
    view.CutRight = n;
    view.CutLeft = n - kMinimumWidth;
  }
}

std::string DivisionLabel(std::int64_t k) {
  if (k < 10000) return "Teilung: " + std::to_string(common::RoundHalfEven(1000.0L / k)) + " ms";
  return "Teilung: " + std::to_string(common::RoundHalfEven(1e6L / k)) + " us";
}

std::string TimeDistanceText(std::int64_t positions, std::uint32_t sampleRate, double speedOfSound,
                             char decimalSeparator) {
  const long double m = std::abs(static_cast<long double>(positions));
  const auto tenths = [](long double value) { return static_cast<double>(common::RoundHalfEven(value) * 0.1L); };
  const double t = tenths(10000.0L * m / sampleRate);
  const double d = tenths(10.0L * m * speedOfSound / sampleRate);
  return common::FormatNumber(t, decimalSeparator) + "ms " + common::FormatNumber(d, decimalSeparator) + "m";
}

void DrawOverview(TimeViewScene& scene, Canvas& target) {
  TTimeView& view = scene.view;
  const int w = target.Width();
  const int h = target.Height();
  const std::int32_t n = std::max(scene.data.BlockSize, 1);
  view.OverviewYScale = YScale(h, scene.data.Peak);
  view.OverviewXScale = static_cast<double>(w) / n;

  ColumnMergingCanvas canvas(target);
  canvas.SetBrushColor(scene.colors[TDisplayColors::Background]);
  canvas.FillRect({0, 0, w, h});
  if (view.Marker1 > 0 && view.Marker1 < n) {
    DrawMarker(canvas, scene, Pixel(view.Marker1 * view.OverviewXScale), view.ClickMode == TClickMode::cmMarker1);
  }
  if (view.Marker2 > 0 && view.Marker2 < n) {
    DrawMarker(canvas, scene, Pixel(view.Marker2 * view.OverviewXScale), view.ClickMode == TClickMode::cmMarker2);
  }
  if (!Valid(scene)) return;

  const DrawnCurve curve = CurveOf(scene, h, view.OverviewYScale);
  const std::span<const double> x = curve.values;
  const double middle = curve.zeroY;
  const double xScale = view.OverviewXScale;
  const double yScale = curve.yScale;
  // The segment ending at point i is in Curve for CutLeft <= i < CutRight; a left cut at 0
  // (a click on the first column) counts as 1, and a window not yet widened highlights nothing.
  const std::int32_t from = std::max(view.CutLeft, 1);
  const std::int32_t to = std::min(view.CutRight, n + 1);
  const auto polyline = [&](std::int32_t first, std::int32_t last) {
    canvas.MonotonePolyline(
        first, last, [&](std::int32_t i) { return Pixel(i * xScale); },
        [&](std::int32_t i) { return Pixel(middle - x[static_cast<std::size_t>(i - 1)] * yScale); });
  };
  canvas.SetPenColor(scene.colors[TDisplayColors::Grid]);
  canvas.MoveTo(0, Pixel(middle));
  if (from < to) {
    polyline(1, from);
    canvas.SetPenColor(scene.colors[TDisplayColors::Curve]);
    polyline(from, to);
    canvas.SetPenColor(scene.colors[TDisplayColors::Grid]);
    polyline(to, n + 1);
  } else {
    polyline(1, n + 1);
  }
  canvas.Flush();

  if (scene.showStatus) {
    // A marker on sample m reads the lag of that sample, m - 1.
    scene.showStatus(kMarker1Panel, TimeDistanceText(std::int64_t{view.Marker1} - 1, scene.sampleRate,
                                                     scene.speedOfSound, scene.decimalSeparator));
    scene.showStatus(kMarker2Panel, TimeDistanceText(std::int64_t{view.Marker2} - 1, scene.sampleRate,
                                                     scene.speedOfSound, scene.decimalSeparator));
  }
}

void DrawTrace(TimeViewScene& scene, Canvas& target) {
  TTimeView& view = scene.view;
  const int w = target.Width();
  const int h = target.Height();
  view.TraceYScale = YScale(h, scene.data.Peak);

  ColumnMergingCanvas canvas(target);
  canvas.SetBrushColor(scene.colors[TDisplayColors::Background]);
  canvas.FillRect({0, 0, w, h});
  canvas.SetPenColor(scene.colors[TDisplayColors::Grid]);
  platform::Font font;  // the window's "MS Sans Serif" at 8 points
  font.color = scene.colors[TDisplayColors::Text];
  canvas.SetFont(font);
  canvas.MoveTo(0, h / 2);
  canvas.LineTo(w - 1, h / 2);

  KeepMinimumWidth(view, scene.data.BlockSize);
  const std::int32_t length = view.CutRight - view.CutLeft;
  view.TraceXScale = static_cast<double>(w) / length;
  if (w <= 0) return;  // no pixels: the division search would not end

  // The largest decade step of at most 100 ms whose spacing is below a sixth of the width.
  std::int64_t k = 1;
  double spacing = 0.0;
  do {
    k *= 10;
    spacing = scene.sampleRate * view.TraceXScale / static_cast<double>(k);
  } while (!(spacing < w / 6.0));
  for (int j = 1; spacing > 0.0 && j * spacing < w; ++j) {
    const int at = Pixel(j * spacing);
    canvas.MoveTo(at, 0);
    canvas.LineTo(at, h - 1);
  }

  // A marker is drawn where its sample is, so only on the samples of the window.
  const auto inWindow = [&](std::int32_t m) { return m >= view.CutLeft && m < view.CutRight; };
  if (inWindow(view.Marker1)) {
    DrawMarker(canvas, scene, Pixel((view.Marker1 - view.CutLeft) * view.TraceXScale),
               view.ClickMode == TClickMode::cmMarker1);
  }
  if (inWindow(view.Marker2)) {
    DrawMarker(canvas, scene, Pixel((view.Marker2 - view.CutLeft) * view.TraceXScale),
               view.ClickMode == TClickMode::cmMarker2);
  }
  if (Valid(scene)) {
    if (scene.showStatus) {
      scene.showStatus(kDifferencePanel, "D: " + TimeDistanceText(std::int64_t{view.Marker2} - view.Marker1,
                                                                   scene.sampleRate, scene.speedOfSound,
                                                                   scene.decimalSeparator));
    }
    DrawWindowSamples(scene, canvas);
    if (scene.shapedWindow) DrawShapedWindow(scene, canvas);
  }
  // Last, over the curve, and in the top right corner: the peak, which the analysis windows put
  // near the left cut, stays whole, and the label stays readable on any signal.
  const std::string label = DivisionLabel(k);
  canvas.TextOut(std::max(w - canvas.TextExtent(label).cx - kLabelMargin, 0), 0, label);
  if (scene.curve != TTimeCurve::Impulse) {
    const std::string name = CurveName(scene.curve);
    canvas.TextOut(std::max(w - canvas.TextExtent(name).cx - kLabelMargin, 0), canvas.TextExtent(label).cy, name);
  }
}

void RedrawTimeView(TimeViewScene& scene, Canvas& overview, Canvas& trace) {
  DrawOverview(scene, overview);
  DrawTrace(scene, trace);
}

}  // namespace quarvel::mainwindow
