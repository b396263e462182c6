#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/response/impulse_window.h"
#include "common/color.h"
#include "mainwindow/time_view_state.h"
#include "measure/measure_records.h"
#include "platform/canvas.h"

namespace quarvel::mainwindow {

// Status bar panels the drawings write: marker 1, marker 2 and their difference.
inline constexpr int kMarker1Panel = 2;
inline constexpr int kMarker2Panel = 3;
inline constexpr int kDifferencePanel = 4;

// What the views draw of the response: the impulse response itself, its step response (the
// running sum, at the height of its largest magnitude as the impulse at its peak), or the
// energy-time curve (the Hilbert envelope in dB re its maximum, 0 dB at the top edge,
// kEtcFloorDb at the bottom).
enum class TTimeCurve : std::uint8_t { Impulse, Step, Etc };
inline constexpr double kEtcFloorDb = -80.0;

// The shaped impulse window the analysis applies, around a sample index of the response.
struct TShapedWindowCurve {
  analysis::ImpulseWindow window;
  double reference = 0.0;
};

// Everything a drawing of the time view reads, and where its readouts go. `view` receives the
// scales and a widened window; every reference must outlive the calls. UI thread only.
struct TimeViewScene {
  TTimeView& view;
  const measure::TTimeData& data;  // BlockSize N, ImpulseResponse of N samples, Peak, DataValid
  std::uint32_t sampleRate;        // Hz
  double speedOfSound;             // m/s
  const common::TDisplayColors& colors;
  char decimalSeparator;
  std::function<void(int panel, const std::string& text)> showStatus;
  TTimeCurve curve = TTimeCurve::Impulse;
  std::optional<TShapedWindowCurve> shapedWindow = std::nullopt;  // drawn over the trace when set
};

// The values drawn for `curve` of the response's N samples, value v of sample p at
// y = zeroFraction·height − v·unitsToHeight·height.
struct TimeCurveValues {
  std::vector<double> values;
  double zeroFraction = 0.5;
  double unitsToHeight = 0.0;
};
TimeCurveValues AlternativeTimeCurve(const measure::TTimeData& data, TTimeCurve curve);

// The overview strip: the whole response, sample p at column p * OverviewXScale, the analysis
// window in Curve, both markers; with a valid response also panels 2 and 3, a marker on sample
// m reading the lag m - 1. Sets OverviewXScale and OverviewYScale.
void DrawOverview(TimeViewScene& scene, platform::Canvas& canvas);
// The main trace: the analysis window, sample p at column (p - CutLeft) * TraceXScale, with zero
// line, divisions, the markers that stand on its samples and, over everything in the top right
// corner, the division label (under it, for the step response and the ETC, the curve's name);
// with a valid response also panel 4 and the shaped window's gain, over the curve in the colour
// ImpulseWindowColor gives, 0 on the bottom edge and 1 on the top edge whatever the curve's
// scale. Sets TraceXScale and TraceYScale and may widen the window.
void DrawTrace(TimeViewScene& scene, platform::Canvas& canvas);
// The overview, then the trace, always in this order.
void RedrawTimeView(TimeViewScene& scene, platform::Canvas& overview, platform::Canvas& trace);

// Makes the window at least 5 samples wide with CutRight at most n, the sample count (no
// bound while n is below 5: no buffer yet).
void KeepMinimumWidth(TTimeView& view, std::int32_t n);

// "Teilung: 1 ms" for the division of 1/k second, k a power of ten from 10.
std::string DivisionLabel(std::int64_t k);
// "10ms 3.4m": the time and the distance sound travels in it, for a position or a difference
// of positions; magnitudes, 0.1 ms and 0.1 m resolution.
std::string TimeDistanceText(std::int64_t positions, std::uint32_t sampleRate, double speedOfSound,
                             char decimalSeparator);

}  // namespace quarvel::mainwindow
