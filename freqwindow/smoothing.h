#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "analysis/response/octave_smoothing.h"
#include "dsp/fft.h"
#include "dsp/multires.h"

namespace quarvel::freqwindow {

constexpr std::int32_t kMaxSmoothWidth = 21;
constexpr std::int32_t kMaxSmoothPosition = 10;

// h = Round(S × 0.5 − 0.5): the number the user sees and sets; S = 2h + 1.
std::int32_t SmoothHalfWidth(std::int32_t smoothWidth);
std::int32_t SmoothWidthOfPosition(std::int32_t position);

// In-place mean of S neighbouring magnitudes (phases untouched) over a run of display
// bins FirstBin … U. The first h outputs use windows growing from h + 1 to 2h values, the
// last h windows shrinking from 2h to h + 1 values; every entry is an output.
void SmoothLinearRun(std::span<dsp::TMagPhaseBin> bins, std::int32_t smoothWidth);
// The same over display points 0 … n − 1, the last of them the first point above the upper
// display frequency: points 0 … n − h − 2 are smoothed, the last h + 1 keep their values.
void SmoothPointRun(std::span<dsp::TFreqPoint> points, std::int32_t smoothWidth);

// The presets of the value editor's smoothing popup.
struct TSmoothPreset {
  std::string_view Caption;
  std::int32_t Position;  // the item's tag: h
};
inline constexpr std::array<TSmoothPreset, 5> kSmoothPresets{{
    {"NO", 0}, {"LOW", 2}, {"MID", 4}, {"HIGH", 6}, {"ULTRA", 10}}};

// The value editor in smoothing mode (SMOOTHING command): panel 2 text, shown value, range.
struct TSmoothingEditor {
  std::string_view PanelText;  // "SMOOTH FAKTOR:"
  std::int32_t Value = 0;      // h of the current width
  std::int32_t Minimum = 0;
  std::int32_t Maximum = kMaxSmoothPosition;
  std::int32_t Increment = 1;
};
TSmoothingEditor SmoothingEditor(std::int32_t smoothWidth);

// Status panel 0: "Smooth: " followed by h.
std::string SmoothPanelText(std::int32_t smoothWidth);
// The short name of a fractional-octave smoothing: "1/6 oct", "var oct".
std::string OctaveSmoothingName(const analysis::OctaveFraction& fraction);
// Status panel 0 while fractional-octave smoothing takes the N-bin smoothing's place:
// "Smooth: 1/6 oct", "Smooth: var oct".
std::string OctavePanelText(const analysis::OctaveFraction& fraction);

// The editor's change event, smoothing branch: S = 2 × position + 1 (position 0 … 10).
// Returns the new status panel 0 text; the caller repaints.
std::string ApplySmoothingPosition(std::int32_t& smoothWidth, std::int32_t position);

}  // namespace quarvel::freqwindow
