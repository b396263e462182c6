#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "freqwindow/display/chart_view.h"

namespace quarvel::freqwindow {

// The checked mode of the value editor; None while no LAYOUT mode item is checked.
enum class TValueEditMode { None, LowerLimit, UpperLimit, Range, LinesGap, Gain, OverlayGain, Smoothing };

// The spin control beside the edit field: a position kept within its limits.
struct TUpDown {
  std::int32_t minimum = 0;
  std::int32_t maximum = 100;
  std::int32_t increment = 1;
  std::int32_t position = 0;

  // Takes the edit text as the new position when it is a whole number within the limits;
  // anything else leaves the position as it was.
  void ReadText(std::string_view text);
  // One step up (+1) or down (−1), stopping at the limits; the edit then shows the position.
  void Step(int direction);
};

// What a mode command shows: status panel 2, the edit text, the spin control's limits.
struct TEditorSetup {
  std::string_view label;
  std::int32_t shown = 0;
  std::int32_t minimum = 0;
  std::int32_t maximum = 0;
  std::int32_t increment = 1;
};

// The upper limit editor's maximum: 20000 Hz, or half the rate (rounded to whole Hz) where
// that lies beyond 24 kHz, half the fastest SAMPLERATE item.
std::int32_t UpperLimitMaximum(const TChartFrame& frame);

// The setup of a mode for the current view (None gives an empty label and zeros).
// smoothWidth is the document's S.
TEditorSetup EditorSetup(TValueEditMode mode, const TChartView& view, const TChartFrame& frame,
                         std::int32_t smoothWidth);

// Applies position p to the mode's value (the change event). Limits are kept to the chart's
// rule; smoothing sets smoothWidth = 2p + 1. False for None (nothing to repaint).
bool ApplyEditorValue(TValueEditMode mode, std::int32_t p, TChartView& view, const TChartFrame& frame,
                      std::int32_t& smoothWidth);

// One item T1 … T7 of the lines-gap presets.
struct TLinesGapPreset {
  std::int32_t value = 0;
  bool visible = false;
  std::string caption;  // the value and " dB"
};

// The lines-gap presets for a range: Round(range × f) for f = 1/15, 1/10, 1/7, 1/5, 1/4,
// 1/3, 1/2; the first shown when above 0, each other when above the one before it.
std::array<TLinesGapPreset, 7> LinesGapPresets(std::int32_t rangeDb);

}  // namespace quarvel::freqwindow
