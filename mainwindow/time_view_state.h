#pragma once

#include <cstdint>

namespace quarvel::mainwindow {

// What a left click in a view sets; the values are the Tags of the popup's four radio items.
enum class TClickMode : std::int32_t { cmCutLeft = 0, cmCutRight = 1, cmMarker1 = 2, cmMarker2 = 3 };

// The view state of the time view. Positions are sample numbers counted from 1: position p is
// the sample of lag p - 1, read as (p - 1) / rate. The analysis window is CutLeft ... CutRight - 1.
struct TTimeView {
  std::int32_t Marker1 = 1;
  std::int32_t Marker2 = 1024;
  std::int32_t CutLeft = 1;
  std::int32_t CutRight = 1024;
  TClickMode ClickMode = TClickMode::cmMarker1;
  bool SmoothAnalysis = false;
  // Pixels per position and per amplitude unit at the last drawing of each view; the clicks
  // turn pixels back into positions with the X scale of the view clicked.
  double OverviewXScale = 1.0;
  double OverviewYScale = 1.0;
  double TraceXScale = 1.0;
  double TraceYScale = 1.0;
};

}  // namespace quarvel::mainwindow
