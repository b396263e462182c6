#pragma once

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

#include "platform/canvas.h"

namespace quarvel::platform::qt {

// Cosmetic dotted pen: three pixels on, three off, counted from the start of each line.
constexpr int kDotOn = 3;
constexpr int kDotPeriod = 6;

// The pixels [left, right) × [top, bottom), wide enough to hold every int pixel.
struct PixelArea {
  long long left = 0;
  long long top = 0;
  long long right = 0;
  long long bottom = 0;
};

inline constexpr PixelArea kEveryPixel{INT_MIN, INT_MIN, INT_MAX + 1LL, INT_MAX + 1LL};

// The pixels of a one-pixel line from `from` towards `to`, the end point itself excluded,
// as GDI draws them: one pixel per step along the major axis, the minor coordinate rounded
// to the nearest (ties step towards the end point). A line of length zero has no pixels.
// Only the pixels inside `area` are produced, exactly those the whole line has there (the
// rounding and the dotted phase count from `from`), at a cost that follows the part inside
// the area, not the line's length. `sink` receives them as horizontal or vertical runs
// (Rect, right and bottom exclusive), in drawing order.
template <typename Sink>
void RasterLine(Point from, Point to, PenStyle style, const PixelArea& area, Sink&& sink) {
  const long long dx = static_cast<long long>(to.x) - from.x;
  const long long dy = static_cast<long long>(to.y) - from.y;
  const bool xMajor = std::llabs(dx) >= std::llabs(dy);
  // Both below 2^32, so step × minor fits in 64 unsigned bits.
  const std::uint64_t major = static_cast<std::uint64_t>(std::llabs(xMajor ? dx : dy));
  const std::uint64_t minor = static_cast<std::uint64_t>(std::llabs(xMajor ? dy : dx));
  if (major == 0) return;
  const int majorStep = (xMajor ? dx : dy) < 0 ? -1 : 1;
  const int minorStep = (xMajor ? dy : dx) < 0 ? -1 : 1;
  const long long majorFrom = xMajor ? from.x : from.y;
  const long long minorFrom = xMajor ? from.y : from.x;
  const long long majorLow = xMajor ? area.left : area.top;
  const long long majorHigh = xMajor ? area.right : area.bottom;
  const long long minorLow = xMajor ? area.top : area.left;
  const long long minorHigh = xMajor ? area.bottom : area.right;

  // Steps [first, last) whose major coordinate lies in the area.
  long long first = majorStep > 0 ? majorLow - majorFrom : majorFrom - majorHigh + 1;
  long long last = majorStep > 0 ? majorHigh - majorFrom : majorFrom - majorLow + 1;
  // Where an end lies outside the area's minor range, narrow the steps to those whose minor
  // offset, floor(i × minor / major + 1/2), can lie inside. The estimate in double is off by
  // far less than the one-step margin, and every pixel is tested below anyway.
  const long long minorTo = minorFrom + static_cast<long long>(minor) * minorStep;
  if (std::min(minorFrom, minorTo) < minorLow || std::max(minorFrom, minorTo) >= minorHigh) {
    if (minor == 0) return;
    const long long offsetLow = minorStep > 0 ? minorLow - minorFrom : minorFrom - minorHigh + 1;
    const long long offsetHigh = minorStep > 0 ? minorHigh - minorFrom : minorFrom - minorLow + 1;
    const double stepsPerOffset = static_cast<double>(major) / static_cast<double>(minor);
    const auto toStep = [&](double step) {
      return static_cast<long long>(std::clamp(step, -1.0, static_cast<double>(major) + 1.0));
    };
    first = std::max(first, toStep(std::floor((static_cast<double>(offsetLow) - 0.5) * stepsPerOffset)) - 1);
    last = std::min(last, toStep(std::ceil((static_cast<double>(offsetHigh) - 0.5) * stepsPerOffset)) + 1);
  }
  first = std::max(first, 0LL);
  last = std::min(last, static_cast<long long>(major));
  if (first >= last) return;

  // step × minor = quotient × major + remainder, kept up to date step by step.
  std::uint64_t quotient = 0;
  std::uint64_t remainder = 0;
  if (first > 0) {
    const std::uint64_t start = static_cast<std::uint64_t>(first) * minor;
    quotient = start / major;
    remainder = start % major;
  }

  bool open = false;
  Point runStart;
  Point runEnd;  // last pixel of the open run
  auto flush = [&] {
    if (!open) return;
    sink(Rect{std::min(runStart.x, runEnd.x), std::min(runStart.y, runEnd.y), std::max(runStart.x, runEnd.x) + 1,
              std::max(runStart.y, runEnd.y) + 1});
    open = false;
  };

  for (long long i = first; i < last; ++i) {
    const long long minorOffset = static_cast<long long>(quotient + (2 * remainder >= major ? 1 : 0));
    const long long minorAt = minorFrom + minorOffset * minorStep;
    remainder += minor;
    if (remainder >= major) {
      remainder -= major;
      ++quotient;
    }
    const bool on = style == PenStyle::Solid || i % kDotPeriod < kDotOn;
    if (!on || minorAt < minorLow || minorAt >= minorHigh) {
      flush();
      continue;
    }
    const int majorAt = static_cast<int>(majorFrom + i * majorStep);
    const Point p = xMajor ? Point{majorAt, static_cast<int>(minorAt)} : Point{static_cast<int>(minorAt), majorAt};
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

// The whole line, wherever it lies: its cost follows its length.
template <typename Sink>
void RasterLine(Point from, Point to, PenStyle style, Sink&& sink) {
  RasterLine(from, to, style, kEveryPixel, sink);
}

}  // namespace quarvel::platform::qt
