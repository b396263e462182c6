/*
 * Checks the editor that changes a chart's view by typed or stepped numbers, and the menu of line
 * gaps. EditorSetup turns a view and its TChartFrame into a shown value with limits, TUpDown keeps
 * a position within them, and ApplyEditorValue writes that position back into the view or the
 * smoothing width. Hertz turn into bins only in this last step, divided by the bin width and
 * rounded. LinesGapPresets stands apart and needs only the display range.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "freqwindow/display/value_editor.h"

namespace quarvel::freqwindow {
namespace {

// 44100 Hz at N = 16384: 2.69165… Hz per bin.
constexpr TChartFrame k44k{8192, 44100, 10};

// 20000 / 2.69165 = 7430.4, so 7430 is the bin nearest 20 kHz at k44k, and it reads back as 19999
// Hz. The fields all differ, so a mode that reads the wrong one shows a wrong number.
TChartView FittedView() {
  TChartView view;
  view.LowerBin = 10;
  view.UpperBin = 7430;
  view.RangeDb = 20;
  view.LinesGapDb = 5;
  view.GainDb = -3;
  view.OverlayGainDb = 6;
  return view;
}

TEST(EditorSetup, EveryModeWithItsLabelValueAndLimits) {
  struct Case {
    TValueEditMode mode;
    const char* label;
    std::int32_t shown, minimum, maximum, increment;
  };
  // The limits in bins come from the opposite edge: 7410 is 7430 − 20 and 210 is 10 + 200.
  // Smoothing shows the half width, (9 − 1) / 2 = 4.
  const Case cases[] = {
      // Round(26.9) = 27; minimum Round(2.69) = 3; maximum Round(2.69 × 7410) = 19945
      {TValueEditMode::LowerLimit, "Lower Display Limit (Hz):", 27, 3, 19945, 20},
      // Round(19999.0); minimum Round(2.69 × 210) = 565
      {TValueEditMode::UpperLimit, "Upper Display Limit (Hz):", 19999, 565, 20000, 100},
      {TValueEditMode::Range, "Display Range (dB):", 20, 1, 40, 1},
      {TValueEditMode::LinesGap, "Lines Gap (dB):", 5, 1, 20, 1},
      {TValueEditMode::Gain, "GAIN (dB)", -3, -40, 40, 1},
      {TValueEditMode::OverlayGain, "OVERLAY GAIN (dB)", 6, -40, 40, 1},
      {TValueEditMode::Smoothing, "SMOOTH FAKTOR:", 4, 0, 10, 1},  // S = 9
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const TEditorSetup setup = EditorSetup(c.mode, FittedView(), k44k, 9);
    EXPECT_EQ(setup.label, c.label);
    EXPECT_EQ(setup.shown, c.shown);
    EXPECT_EQ(setup.minimum, c.minimum);
    EXPECT_EQ(setup.maximum, c.maximum);
    EXPECT_EQ(setup.increment, c.increment);
  }
}

// Up to the six rates the upper limit tops at 20 kHz; at a rate whose half lies beyond 24 kHz
// it reaches that half, so that the whole response can be shown.
TEST(EditorSetup, UpperLimitMaximumAtEachRate) {
  struct Case {
    std::uint32_t rate;
    std::int32_t maximum;
  };
  const Case cases[] = {{32000, 20000}, {44100, 20000}, {48000, 20000}, {50000, 25000},
                        {88200, 44100}, {96000, 48000}, {176400, 88200}, {192000, 96000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rate);
    const TEditorSetup setup = EditorSetup(TValueEditMode::UpperLimit, FittedView(), {8192, c.rate, 10}, 1);
    EXPECT_EQ(setup.maximum, c.maximum);
    EXPECT_EQ(setup.increment, 100);
  }
}

TEST(UpDown, FortyKilohertzTypedAtNinetySixKilohertzIsTheUpperEdge) {
  const TChartFrame k96k{8192, 96000, 10};
  TChartView view = FittedView();
  const TEditorSetup setup = EditorSetup(TValueEditMode::UpperLimit, view, k96k, 1);
  TUpDown upDown{setup.minimum, setup.maximum, setup.increment, 20000};
  upDown.ReadText("40000");
  ASSERT_EQ(upDown.position, 40000);
  std::int32_t smoothWidth = 1;
  ApplyEditorValue(TValueEditMode::UpperLimit, upDown.position, view, k96k, smoothWidth);
  EXPECT_EQ(view.UpperBin, 6827);  // 40000 / 5.859375 = 6826.7
  EXPECT_EQ(FreqReadout(BinWidth(k96k) * view.UpperBin, '.'), "40 kHz");
  // 48001 is one past the maximum, half of 96000, so the position stays at 40000 and the next step
  // counts from there.
  upDown.ReadText("48001");
  EXPECT_EQ(upDown.position, 40000);
  upDown.Step(+1);
  EXPECT_EQ(upDown.position, 40100);
  // At 48 kHz the same digits lie beyond the editor's 20 kHz.
  TUpDown six{565, 20000, 100, 19999};
  six.ReadText("40000");
  EXPECT_EQ(six.position, 19999);
}

TEST(ApplyEditorValue, EachModeSetsItsOwnValue) {
  TChartView view = FittedView();
  std::int32_t smoothWidth = 1;
  EXPECT_TRUE(ApplyEditorValue(TValueEditMode::LowerLimit, 100, view, k44k, smoothWidth));
  EXPECT_EQ(view.LowerBin, 37);  // Round(100 / 2.69165) = Round(37.15)
  EXPECT_TRUE(ApplyEditorValue(TValueEditMode::UpperLimit, 10000, view, k44k, smoothWidth));
  EXPECT_EQ(view.UpperBin, 3715);  // Round(3715.19)
  // The results are compared only after the last of these five calls, so a later mode that
  // overwrote an earlier value would show.
  ApplyEditorValue(TValueEditMode::Range, 40, view, k44k, smoothWidth);
  ApplyEditorValue(TValueEditMode::LinesGap, 8, view, k44k, smoothWidth);
  ApplyEditorValue(TValueEditMode::Gain, -12, view, k44k, smoothWidth);
  ApplyEditorValue(TValueEditMode::OverlayGain, 7, view, k44k, smoothWidth);
  ApplyEditorValue(TValueEditMode::Smoothing, 10, view, k44k, smoothWidth);
  EXPECT_EQ(view.RangeDb, 40);
  EXPECT_EQ(view.LinesGapDb, 8);
  EXPECT_EQ(view.GainDb, -12);
  EXPECT_EQ(view.OverlayGainDb, 7);
  // The editor's 10 becomes the odd width 2 × 10 + 1, the reverse of what EditorSetup shows.
  EXPECT_EQ(smoothWidth, 21);
  
  EXPECT_FALSE(ApplyEditorValue(TValueEditMode::None, 5, view, k44k, smoothWidth));
  EXPECT_EQ(view.GainDb, -12);
}

TEST(ApplyEditorValue, UpperLimitAboveTheLastBinStopsThere) {
  TChartView view = FittedView();
  std::int32_t smoothWidth = 1;
  const TChartFrame k32k{8192, 32000, 10};  // 16 kHz is the last bin, the editor allows 20 kHz
  // 20000 / 1.953125 is bin 10240, which is held at the half size, 8192.
  ApplyEditorValue(TValueEditMode::UpperLimit, 20000, view, k32k, smoothWidth);
  EXPECT_EQ(view.UpperBin, 8192);
}

TEST(ApplyEditorValue, LowerLimitOfZeroHertzBecomesTheFirstBin) {
  TChartView view = FittedView();
  std::int32_t smoothWidth = 1;
  // 8000 Hz at N = 32768: 0.24 Hz per bin, so the editor's minimum is Round(0.24) = 0.
  const TChartFrame slow{16384, 8000, 27};
  EXPECT_EQ(EditorSetup(TValueEditMode::LowerLimit, view, slow, 1).minimum, 0);
  // The editor's own limits let 0 through, so the raise to bin 1 has to happen when the value is
  // applied.
  ApplyEditorValue(TValueEditMode::LowerLimit, 0, view, slow, smoothWidth);
  EXPECT_EQ(view.LowerBin, 1);
}

TEST(UpDown, TypedDigitsApplyOnlyWithinTheLimits) {
  // The upper limit mode of the fitted view: 565 … 20000; typing 1000 digit by digit.
  TUpDown upDown{565, 20000, 100, 19999};
  std::vector<std::int32_t> positions;
  // ReadText gets the whole text at each keystroke. 1, 10 and 100 lie below 565 and leave the
  // position as it was; they are not clamped to the minimum.
  for (const char* text : {"1", "10", "100", "1000"}) {
    upDown.ReadText(text);
    positions.push_back(upDown.position);
  }
  EXPECT_EQ(positions, (std::vector<std::int32_t>{19999, 19999, 19999, 1000}));
  // In the gain mode every intermediate value lies within −40 … 40 but the last.
  TUpDown gain{-40, 40, 1, 0};
  positions.clear();
  // A lone minus, a letter and an empty text hold no number, and 400 is past 40, so each keeps the
  // last accepted position.
  for (const char* text : {"-", "-1", "-12", "x", "400", ""}) {
    gain.ReadText(text);
    positions.push_back(gain.position);
  }
  EXPECT_EQ(positions, (std::vector<std::int32_t>{0, -1, -12, -12, -12, -12}));
}

TEST(UpDown, StepsByTheIncrementAndStopsAtTheLimits) {
  // Unlike typed text, a step past a limit is clamped: 19950 + 100 becomes 20000, and the next
  // step down gives 19900, not 19950 again.
  TUpDown upDown{565, 20000, 100, 19950};
  upDown.Step(+1);
  EXPECT_EQ(upDown.position, 20000);
  upDown.Step(-1);
  EXPECT_EQ(upDown.position, 19900);
  TUpDown low{3, 19945, 20, 10};
  low.Step(-1);
  EXPECT_EQ(low.position, 3);
}

TEST(LinesGapPresets, VisibleValuesForEachRange) {
  struct Case {
    std::int32_t range;
    std::vector<std::string> visible;
  };
  // Small ranges round to repeated values, which are hidden, so the visible items go from seven at
  // 20 dB down to none at 1 dB.
  const Case cases[] = {
      {20, {"1 dB", "2 dB", "3 dB", "4 dB", "5 dB", "7 dB", "10 dB"}},
      {10, {"1 dB", "2 dB", "3 dB", "5 dB"}},
      {5, {"1 dB", "2 dB"}},
      {40, {"3 dB", "4 dB", "6 dB", "8 dB", "10 dB", "13 dB", "20 dB"}},
      {1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.range);
    std::vector<std::string> visible;
    for (const TLinesGapPreset& preset : LinesGapPresets(c.range)) {
      if (preset.visible) visible.push_back(preset.caption);
    }
    EXPECT_EQ(visible, c.visible);
  }
}

TEST(LinesGapPresets, AHiddenItemStillRaisesTheBarForTheNext) {
  // Range 10: T3 = Round(1.43) = 1 is hidden after T2 = 1; T5 = Round(2.5) = 2 is hidden
  // after T4 = 2, and T6 = 3 is compared with T5.
  const auto presets = LinesGapPresets(10);
  // An item is visible only if its value exceeds the one before it, hidden or not. Both tables
  // need an entry for each preset, as the loop runs to the list's own size.
  const std::int32_t values[] = {1, 1, 1, 2, 2, 3, 5};
  const bool shown[] = {true, false, false, true, false, true, true};
  for (std::size_t i = 0; i < presets.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(presets[i].value, values[i]);
    EXPECT_EQ(presets[i].visible, shown[i]);
  }
}

}  // namespace
}  // namespace quarvel::freqwindow
