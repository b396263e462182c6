/*
 * Places the analysis window and the two markers in response to menu commands, clicks and keys.
 * Each function changes only the view state handed to it, so showing the result is left to the
 * caller. CutRight is exclusive, hence CutRight - CutLeft is the window's length throughout.
 * Clicks divide by the scale stored at the last drawing, so that drawing must match the state
 * being clicked.
 */
#include "mainwindow/time_view_commands.h"

#include <algorithm>

#include "common/rounding.h"

namespace quarvel::mainwindow {
namespace {

constexpr std::int32_t kSmoothLength = 32768;

std::int32_t Round(long double value) { return static_cast<std::int32_t>(common::RoundHalfEven(value)); }

// Held at the first position: a peak at 15 with 10 samples before it gives 5, a peak at 10 or less
// gives 1.
std::int32_t Before(std::int32_t peak, std::int32_t samples) { return peak > samples ? peak - samples : 1; }

void SetWindow(TTimeView& view, std::int32_t cutLeft, std::int32_t cutRight) {
  view.CutLeft = view.Marker1 = cutLeft;
  view.CutRight = view.Marker2 = cutRight;
}

// The window of `length` samples (R / 100 or R / 50: 220.5 rounds to 220) from `before`
// samples ahead of the peak.
void SetTimeWindow(TTimeView& view, const TimeViewExtent& e, std::int32_t before, long double perSecond) {
  const std::int32_t left = Before(e.peakPosition, before);
  // At 48000 Hz and 100 per second, a left cut of 90 gives a right cut of 90 + 480 = 570.
  SetWindow(view, left, std::min(left + Round(e.sampleRate / perSecond), e.blockSize));
}

// The result points into the view, so writing through it moves the marker; it is null in the two
// cut modes, which callers must test for.
std::int32_t* SelectedMarker(TTimeView& view) {
  switch (view.ClickMode) {
    case TClickMode::cmMarker1: return &view.Marker1;
    case TClickMode::cmMarker2: return &view.Marker2;
    case TClickMode::cmCutLeft:
    case TClickMode::cmCutRight: break;
  }
  return nullptr;
}

}  // namespace

void SetTenMsWindow(TTimeView& view, const TimeViewExtent& extent) { SetTimeWindow(view, extent, 10, 100.0L); }

void SetTwentyMsWindow(TTimeView& view, const TimeViewExtent& extent) { SetTimeWindow(view, extent, 20, 50.0L); }

void SetSmoothWindow(TTimeView& view, const TimeViewExtent& e) {
  const std::int32_t left = Before(e.peakPosition, 20);
  SetWindow(view, left, left < e.blockSize - kSmoothLength ? left + kSmoothLength : e.blockSize - 1);
}

void SetFullWindow(TTimeView& view, const TimeViewExtent& e) {
  SetWindow(view, 1, e.fftSize < e.blockSize ? e.fftSize - 1 : e.blockSize - 1);
}

void CutRightToMarker(TTimeView& view, std::int32_t fftSize) {
  if (view.Marker1 != view.Marker2) view.CutRight = std::max(view.Marker1, view.Marker2);
  // The limit applies even when the markers coincide. With CutLeft 100, markers 5000 and 40000 and
  // fftSize 32768, the cut goes to 40000 and then back to 32868.
  if (view.CutRight - view.CutLeft > fftSize) view.CutRight = view.CutLeft + fftSize;
}

void CutLeftToMarker(TTimeView& view, std::int32_t fftSize) {
  if (view.Marker1 != view.Marker2) view.CutLeft = std::min(view.Marker1, view.Marker2);
  if (view.CutRight - view.CutLeft > fftSize) view.CutLeft = view.CutRight - fftSize;
}

void SetMarkerOnPeak(TTimeView& view, const TimeViewExtent& e) {
  const std::int32_t n = e.blockSize;
  const std::int32_t p = e.peakPosition;
  // Both cuts are checked, so that the window ends up holding the peak's sample (but for the
  // last sample N, which no window holds).
  if (p < view.CutLeft) view.CutLeft = Before(p, 20);
  // A peak exactly on CutRight already lies outside the window, hence >= here but < for the left
  // cut.
  if (p >= view.CutRight) view.CutRight = p < n - 20 ? n - 20 : n;
  if (std::int32_t* marker = SelectedMarker(view)) *marker = p;
}

bool ClickOverview(TTimeView& view, int x) {
  const long double q = x / static_cast<long double>(view.OverviewXScale);
  // Sample 1 is the first one drawn; a click left of its column takes it.
  const std::int32_t position = std::max(Round(q), 1);
  switch (view.ClickMode) {
    case TClickMode::cmCutLeft:
      if (!(q < view.CutRight)) return false;
      view.CutLeft = view.Marker1 = position;
      return true;
    case TClickMode::cmCutRight:
      if (!(q > view.CutLeft)) return false;
      view.CutRight = view.Marker2 = position;
      return true;
    case TClickMode::cmMarker1: view.Marker1 = position; return true;
    case TClickMode::cmMarker2: view.Marker2 = position; return true;
  }
  return false;
}

// Columns count from CutLeft: with CutLeft 200 and a scale of 0.5, column 50 is q = 100 and
// position 300. From column 0 on, a cut can therefore only stay or move inwards; widening the
// window again takes the overview.
bool ClickTrace(TTimeView& view, int x) {
  const long double q = x / static_cast<long double>(view.TraceXScale);
  switch (view.ClickMode) {
    case TClickMode::cmCutLeft:
      if (!(view.CutLeft + q < view.CutRight)) return false;
      view.CutLeft = view.Marker1 = view.CutLeft + Round(q);
      return true;
    case TClickMode::cmCutRight:
      if (!(view.CutRight - q > view.CutLeft)) return false;
      view.CutRight = view.Marker2 = view.CutLeft + Round(q);
      return true;
    case TClickMode::cmMarker1: view.Marker1 = view.CutLeft + Round(q); return true;
    case TClickMode::cmMarker2: view.Marker2 = view.CutLeft + Round(q); return true;
  }
  return false;
}

void MoveMarkerByKey(TTimeView& view, int virtualKey, std::int32_t n) {
  std::int32_t* marker = SelectedMarker(view);
  if (marker == nullptr) return;
  std::int32_t& m = *marker;
  switch (virtualKey) {
    case kVkPageUp: m = m < n - 10 ? m + 10 : n; break;
    // From 12 the step lands on 2; from 11 or less the marker stops at 1.
    case kVkPageDown: m = m > 11 ? m - 10 : 1; break;
    case kVkEnd: m = n; break;
    case kVkHome: m = 1; break;
    case kVkLeft:
      if (m > 1) --m;
      break;
    case kVkRight:
      if (m < n) ++m;
      break;
    default: break;
  }
}

}  // namespace quarvel::mainwindow
