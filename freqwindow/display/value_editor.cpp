/*
 * Maps each editor mode to the label, number and limits the spin control shows, and maps the
 * chosen number back to the view or the smoothing width. EditorSetup is the outward direction and
 * ApplyEditorValue the inward one, so a mode needs matching cases in both. The display limits are
 * stored as bins but edited in whole Hz. TUpDown keeps the position between the two calls, and its
 * limits are a snapshot of the view EditorSetup was given.
 */
#include "freqwindow/display/value_editor.h"

#include <algorithm>
#include <charconv>

#include "common/rounding.h"
#include "freqwindow/smoothing.h"

namespace quarvel::freqwindow {

using common::RoundHalfEven;

namespace {

std::int32_t RoundHz(double hz) { return static_cast<std::int32_t>(RoundHalfEven(hz)); }

constexpr std::int32_t kSixRatesUpperLimit = 20000;
constexpr double kSixRatesHighestHalf = 24000.0;

}  // namespace

std::int32_t UpperLimitMaximum(const TChartFrame& frame) {
  const double half = frame.sampleRate * 0.5;
  // The comparison is strict: at 48000 Hz half the rate is exactly 24000 and the result stays
  // 20000, while 96000 Hz gives 48000.
  return half > kSixRatesHighestHalf ? RoundHz(half) : kSixRatesUpperLimit;
}

void TUpDown::ReadText(std::string_view text) {
  std::int32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars stops at the first character it can't use, so "12a" yields 12 with `end` before the
  // "a"; comparing `end` rejects it. Leading blanks, a plus sign and overflow fail too.
  if (error != std::errc() || end != text.data() + text.size() || text.empty()) return;
  if (value < minimum || value > maximum) return;
  position = value;
}

void TUpDown::Step(int direction) {
  const std::int32_t next = position + direction * increment;
  // std::clamp is undefined when its upper bound lies below the lower one; the inner max then
  // makes both bounds `minimum`.
  position = std::clamp(next, minimum, std::max(minimum, maximum));
}

TEditorSetup EditorSetup(TValueEditMode mode, const TChartView& view, const TChartFrame& frame,
                         std::int32_t smoothWidth) {
  const double binWidth = BinWidth(frame);
  switch (mode) {
    case TValueEditMode::None:
      return {};
    case TValueEditMode::LowerLimit:
      // With bins 2 Hz wide and UpperBin 1000, the maximum is 2 × 980 = 1960 Hz.
      return {"Lower Display Limit (Hz):", RoundHz(binWidth * view.LowerBin), RoundHz(binWidth),
              RoundHz(binWidth * (view.UpperBin - 20)), 20};
    case TValueEditMode::UpperLimit:
      return {"Upper Display Limit (Hz):", RoundHz(binWidth * view.UpperBin), RoundHz(binWidth * (view.LowerBin + 200)),
              UpperLimitMaximum(frame), 100};
    case TValueEditMode::Range:
      return {"Display Range (dB):", view.RangeDb, 1, 40, 1};
    case TValueEditMode::LinesGap:
      return {"Lines Gap (dB):", view.LinesGapDb, 1, view.RangeDb, 1};
    case TValueEditMode::Gain:
      return {"GAIN (dB)", view.GainDb, -40, 40, 1};
    case TValueEditMode::OverlayGain:
      return {"OVERLAY GAIN (dB)", view.OverlayGainDb, -40, 40, 1};
    case TValueEditMode::Smoothing: {
      const TSmoothingEditor smoothing = SmoothingEditor(smoothWidth);
      return {smoothing.PanelText, smoothing.Value, smoothing.Minimum, smoothing.Maximum, smoothing.Increment};
    }
  }
  return {};
}

bool ApplyEditorValue(TValueEditMode mode, std::int32_t p, TChartView& view, const TChartFrame& frame,
                      std::int32_t& smoothWidth) {
  switch (mode) {
    case TValueEditMode::None:
      return false;
    case TValueEditMode::LowerLimit:
      view.LowerBin = BinOfFrequency(frame, p);
      break;
    case TValueEditMode::UpperLimit:
      view.UpperBin = BinOfFrequency(frame, p);
      break;
    case TValueEditMode::Range:
      view.RangeDb = p;
      break;
    case TValueEditMode::LinesGap:
      view.LinesGapDb = p;
      break;
    case TValueEditMode::Gain:
      view.GainDb = p;
      break;
    case TValueEditMode::OverlayGain:
      view.OverlayGainDb = p;
      break;
    case TValueEditMode::Smoothing:
      smoothWidth = SmoothWidthOfPosition(p);
      break;
  }
  // Runs after every applied mode, because changing one value can break a limit that depends on
  // another, such as the distance between the two bins.
  EnforceViewLimits(view, frame.halfSize);
  return true;
}

std::array<TLinesGapPreset, 7> LinesGapPresets(std::int32_t rangeDb) {
  constexpr std::array<int, 7> kDivisors{15, 10, 7, 5, 4, 3, 2};
  std::array<TLinesGapPreset, 7> presets;
  std::int32_t previous = 0;
  for (std::size_t i = 0; i < presets.size(); ++i) {
    const auto value = static_cast<std::int32_t>(RoundHalfEven(static_cast<long double>(rangeDb) / kDivisors[i]));
    // For a range of 8 dB the values are 1, 1, 1, 2, 2, 3, 4, so only the first 1, the first 2,
    // the 3 and the 4 are visible.
    presets[i] = {value, value > previous, std::to_string(value) + " dB"};
    previous = value;
  }
  return presets;
}

}  // namespace quarvel::freqwindow
