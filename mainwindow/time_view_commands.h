#pragma once

#include <cstdint>

#include "mainwindow/time_view_state.h"

namespace quarvel::mainwindow {

// What the analysis windows are placed by, besides the view.
struct TimeViewExtent {
  std::int32_t blockSize = 0;     // N, the samples of the response
  std::uint32_t sampleRate = 0;   // R in Hz
  std::int32_t peakPosition = 0;  // p, counted from 1
  std::int32_t fftSize = 0;       // F, 32768 while a smooth analysis runs
};

// The four analysis windows of the WINDOW menu; each puts Marker1 on the left and Marker2 on
// the right cut. None draws.
// "10ms (100Hz)": from 10 samples before the peak, Round(R / 100) long, ending at most at N.
void SetTenMsWindow(TTimeView& view, const TimeViewExtent& extent);
// "20ms (50 Hz)": from 20 samples before the peak, Round(R / 50) long, ending at most at N.
void SetTwentyMsWindow(TTimeView& view, const TimeViewExtent& extent);
// "SMOOTH": from 20 samples before the peak, 32768 long, ending at most at N - 1.
void SetSmoothWindow(TTimeView& view, const TimeViewExtent& extent);
// "Full": 1 ... F - 1, or 1 ... N - 1 when the response is not longer than F.
void SetFullWindow(TTimeView& view, const TimeViewExtent& extent);

// "CUT RIGHT MARKER": the right cut to the later marker (unless both are one), then the
// window shortened to `fftSize` from the left.
void CutRightToMarker(TTimeView& view, std::int32_t fftSize);
// "CUT LEFT MARKER": the left cut to the earlier marker (unless both are one), then the window
// shortened to `fftSize` from the right.
void CutLeftToMarker(TTimeView& view, std::int32_t fftSize);
// "SET MARKER ON PEAK" in a marker mode: the window widened to hold the peak's sample where it
// does not (from 20 samples before it, or up to N - 20, or N near the end), and the selected
// marker put on that sample, p.
void SetMarkerOnPeak(TTimeView& view, const TimeViewExtent& extent);

// A left click at column `x` of the overview, or of the main trace (whose positions count from
// the left cut), by the click mode and the scale of the view's last drawing; each view draws
// sample p at the column a click turns back into p. The overview gives at least sample 1. False when the
// click was refused (a cut on the wrong side of the other): nothing changed, nothing to draw.
bool ClickOverview(TTimeView& view, int x);
bool ClickTrace(TTimeView& view, int x);

// Virtual key codes of the keys that move a marker.
enum VirtualKey : int { kVkPageUp = 33, kVkPageDown = 34, kVkEnd = 35, kVkHome = 36, kVkLeft = 37, kVkRight = 39 };

// A key in a marker mode moves the selected marker within 1 ... n; other keys and modes
// change nothing.
void MoveMarkerByKey(TTimeView& view, int virtualKey, std::int32_t n);

}  // namespace quarvel::mainwindow
