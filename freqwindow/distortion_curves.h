#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "common/color.h"
#include "dsp/multires.h"

namespace quarvel::freqwindow {

// The harmonic distortion of the sweep the window's response was measured with.
enum class TDistortionCurve : std::uint8_t { H2, H3, H4, H5, Thd };
inline constexpr int kDistortionCurves = 5;

struct TDistortionPoint {
  double Hz = 0.0;  // the fundamental's frequency
  // H2 … H5 and THD in dB re the fundamental at Hz; empty where not measurable.
  std::array<std::optional<double>, kDistortionCurves> Db;
};

// Each curve's own colour, apart from the curve, overlay, grid and marker colours of both
// styles and readable on black and on aqua: orange, green, blue, violet and crimson.
inline constexpr std::array<common::TColor, kDistortionCurves> kDistortionColors = {
    common::MakeColor(255, 140, 0), common::MakeColor(0, 170, 0), common::MakeColor(30, 110, 255),
    common::MakeColor(170, 60, 210), common::MakeColor(220, 20, 60)};

// One curve as the chart plots points: magnitude 10^(dB/20) on a reference of 1, so that it
// lies its dB below the chart's 0 dB level; where it is not measurable it is left out.
std::vector<dsp::TFreqPoint> DistortionCurvePoints(std::span<const TDistortionPoint> points, TDistortionCurve curve);

}  // namespace quarvel::freqwindow
