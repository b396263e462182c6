#pragma once

#include <algorithm>
#include <cstdlib>

#include "platform/canvas.h"

namespace quarvel::platform::qt {

// Cosmetic dotted pen: three pixels on, three off, counted from the start of each line.
constexpr int kDotOn = 3;
constexpr int kDotPeriod = 6;

// The pixels of a one-pixel line from `from` towards `to`, the end point itself excluded,
// as GDI draws them: one pixel per step along the major axis, the minor coordinate rounded
// to the nearest (ties step towards the end point). A line of length zero has no pixels.
// `sink` receives the pixels as horizontal or vertical runs (Rect, right and bottom
// exclusive), in drawing order.
template <typename Sink>
void RasterLine(Point from, Point to, PenStyle style, Sink&& sink) {
  const int dx = to.x - from.x;
  const int dy = to.y - from.y;
  const bool xMajor = std::abs(dx) >= std::abs(dy);
  const long long major = xMajor ? std::abs(dx) : std::abs(dy);
  const long long minor = xMajor ? std::abs(dy) : std::abs(dx);
  const int majorStep = (xMajor ? dx : dy) < 0 ? -1 : 1;
  const int minorStep = (xMajor ? dy : dx) < 0 ? -1 : 1;

  bool open = false;
  Point runStart;
  Point runEnd;  // last pixel of the open run
  auto flush = [&] {
    if (!open) return;
    sink(Rect{std::min(runStart.x, runEnd.x), std::min(runStart.y, runEnd.y), std::max(runStart.x, runEnd.x) + 1,
              std::max(runStart.y, runEnd.y) + 1});
    open = false;
  };

  for (long long i = 0; i < major; ++i) {
    const int minorOffset = static_cast<int>((2 * i * minor + major) / (2 * major)) * minorStep;
    const int majorOffset = static_cast<int>(i) * majorStep;
    const Point p = xMajor ? Point{from.x + majorOffset, from.y + minorOffset}
                           : Point{from.x + minorOffset, from.y + majorOffset};
    const bool on = style == PenStyle::Solid || i % kDotPeriod < kDotOn;
    if (!on) {
      flush();
      continue;
    }
    const bool continuesRun = open && (xMajor ? p.y == runEnd.y : p.x == runEnd.x);
    if (!continuesRun) {
      flush();
      runStart = p;
      open = true;
    }
    runEnd = p;
  }
  flush();
}

}  // namespace quarvel::platform::qt
