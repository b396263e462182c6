#pragma once

#include <cmath>
#include <limits>
#include <numbers>

#include "platform/canvas.h"

namespace quarvel::chart {

// A chart coordinate as a canvas pixel, rounded half to even as common::RoundHalfEven does;
// llrint on the double itself gives the same result without the long double detour, which
// costs a third of a curve's time. Values beyond the int range (a zero frequency, an
// infinite level) saturate and NaN goes to the far negative end, so the canvas always gets
// a definite, if far off-canvas, point.
inline int ToPixel(double value) {
  constexpr double kMin = std::numeric_limits<int>::min();
  constexpr double kMax = std::numeric_limits<int>::max();
  if (!(value >= kMin)) return std::numeric_limits<int>::min();
  if (value > kMax) return std::numeric_limits<int>::max();
  return static_cast<int>(std::llrint(value));
}

// Magnitude to level in dB relative to reference, plus gain; inverted it mirrors around the
// gain. Only for magnitudes > 0 and a reference > 0.
struct LevelMapping {
  double reference;
  bool invert;
  double gainDb;

  double LevelDb(double magnitude) const {
    constexpr double kNepersPerDb = 0.05 * std::numbers::ln10;
    const double ratio = invert ? reference / magnitude : magnitude / reference;
    return std::log(ratio) / kNepersPerDb + gainDb;
  }
};

// Phase to y: ±π spans the whole height.
inline int PhaseY(double phase, double yc) { return ToPixel(yc - phase * yc / std::numbers::pi); }

// Moves the pen, trying again while the platform refuses, up to `attempts` tries in all;
// drawing goes on from wherever the pen then is.
void MoveToWithRetries(platform::Canvas& canvas, int x, int y, int attempts);

// False after reporting "Internal Error Index: <index> (Invalide Reference)" under `caption`
// when reference is not above 0 (NaN included); the report ends the program.
bool CheckReference(double reference, int index, const char* caption);

}  // namespace quarvel::chart
