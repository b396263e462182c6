/*
 * Checks the impulse window setting on its way from typed text to stored values and into use.
 * ParseImpulseWindowEntry turns an entry of strings into either a setting or an error text,
 * EntryOf turns a setting back into strings, and the Read and Write functions carry it through a
 * settings store. Further tests cover the default window, the sample index of the reference and
 * the colour that stands out from the background.
 */
#include "mainwindow/impulse_window_setting.h"

#include <gtest/gtest.h>

#include "mainwindow/color_styles.h"
#include "platform/memory_settings_store.h"

namespace quarvel::mainwindow {
namespace {

using analysis::WindowShape;

// An entry that parses as it stands, so when a test spoils one field, the refusal comes from that
// field. "0,5" and "0.25" bring in both decimal signs.
TImpulseWindowEntry ValidEntry() {
  return {.on = true,
          .reference = TWindowReference::Marker1,
          .leftMs = "0,5",
          .rightMs = "4",
          .leftShape = WindowShape::Tukey,
          .rightShape = WindowShape::Hann,
          .leftRatio = "0.25",
          .rightRatio = "",  // not read for a Hann half
          .frequencyDependent = true,
          .cycles = "6"};
}

TEST(ImpulseWindowSetting, EntryReadsDecimalCommaAndIgnoresTheRatioOfOtherShapes) {
  const TImpulseWindowParse parsed = ParseImpulseWindowEntry(ValidEntry());
  // Fatal, because the next line dereferences the optional.
  ASSERT_TRUE(parsed.setting) << parsed.error;
  const TImpulseWindowSetting& s = *parsed.setting;
  EXPECT_TRUE(s.on);
  EXPECT_EQ(s.reference, TWindowReference::Marker1);
  EXPECT_EQ(s.window.left.widthMs, 0.5);
  EXPECT_EQ(s.window.left.shape, WindowShape::Tukey);
  EXPECT_EQ(s.window.left.tukeyRatio, 0.25);
  EXPECT_EQ(s.window.right.widthMs, 4.0);
  EXPECT_EQ(s.cycles, 6.0);
}

TEST(ImpulseWindowSetting, BadValuesAreRefusedWithTheirNames) {
  // `change` is a plain function pointer, so the lambdas in the table must not capture anything.
  struct Case {
    void (*change)(TImpulseWindowEntry&);
    const char* named;
  };
  // A number out of range is reported by its value, as in "not 1.5", while text that does not read
  // as a finite number is quoted as typed. The last case turns the window off and is still
  // refused: the widths are checked whether or not the window is on.
  const Case cases[] = {
      {[](TImpulseWindowEntry& e) { e.leftMs = "0"; }, "not 0 ms"},
      {[](TImpulseWindowEntry& e) { e.rightMs = "-3"; }, "right half of the impulse window must be wider than 0 ms, not -3 ms"},
      {[](TImpulseWindowEntry& e) { e.rightMs = "4 ms"; }, "\"4 ms\""},
      {[](TImpulseWindowEntry& e) { e.leftRatio = "1.5"; }, "not 1.5"},
      {[](TImpulseWindowEntry& e) { e.leftRatio = "-0.1"; }, "not -0.1"},
      {[](TImpulseWindowEntry& e) { e.leftRatio = "x"; }, "the left Tukey ratio \"x\""},
      {[](TImpulseWindowEntry& e) { e.cycles = "0"; }, "more than 0 cycles, not 0"},
      {[](TImpulseWindowEntry& e) { e.cycles = ""; }, "the cycles \"\""},
      {[](TImpulseWindowEntry& e) { e.on = false, e.leftMs = "inf"; }, "\"inf\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.named);
    TImpulseWindowEntry entry = ValidEntry();
    c.change(entry);
    const TImpulseWindowParse parsed = ParseImpulseWindowEntry(entry);
    EXPECT_FALSE(parsed.setting);
    EXPECT_NE(parsed.error.find(c.named), std::string::npos) << parsed.error;
  }
  // Cycles are read only while frequency-dependent windowing is chosen.
  TImpulseWindowEntry entry = ValidEntry();
  entry.frequencyDependent = false;
  // Would be refused if it were read, as the empty text is above, so a parsed setting proves that
  // it was skipped.
  entry.cycles = "none";
  ASSERT_TRUE(ParseImpulseWindowEntry(entry).setting);
  EXPECT_FALSE(ParseImpulseWindowEntry(entry).setting->cycles);
}

TEST(ImpulseWindowSetting, StoredAndReadBackAndInvalidStoredValuesGiveTheDefault) {
  platform::MemorySettingsStore store;
  // The store is still empty, so this gives the defaults: window off and no cycles.
  const TImpulseWindowSetting defaults = ReadImpulseWindowSetting(store);
  EXPECT_FALSE(defaults.on);
  EXPECT_FALSE(defaults.cycles);
  const TImpulseWindowSetting setting = *ParseImpulseWindowEntry(ValidEntry()).setting;
  WriteImpulseWindowSetting(store, setting);
  const TImpulseWindowSetting read = ReadImpulseWindowSetting(store);
  // Goes through EntryOf and the parser once more, so the ratio must survive the way back to text
  // as well as the store.
  EXPECT_EQ(ParseImpulseWindowEntry(EntryOf(read)).setting->window.left.tukeyRatio, 0.25);
  EXPECT_EQ(read.on, setting.on);
  EXPECT_EQ(read.reference, setting.reference);
  EXPECT_EQ(read.window.left.shape, WindowShape::Tukey);
  EXPECT_EQ(read.window.left.widthMs, 0.5);
  EXPECT_EQ(read.cycles, 6.0);
  // One bad width discards the whole stored setting, not just that value: `on` was written as true
  // and now reads false.
  store.WriteFloat("IMPULSEWINDOWRIGHTMS", -1.0);
  EXPECT_FALSE(ReadImpulseWindowSetting(store).on);
  EXPECT_EQ(ReadImpulseWindowSetting(store).window.right.widthMs, defaults.window.right.widthMs);
}

// 10 ms (100Hz) starts 10 samples before the peak: the default left half fits up to 48 kHz.
TEST(ImpulseWindowSetting, TheDefaultFitsTheTenMillisecondWindow) {
  const TImpulseWindowSetting defaults;
  for (const double rate : {44100.0, 48000.0}) {
    SCOPED_TRACE(rate);
    const std::size_t peak = 1000;
    // At 48 kHz the section runs from sample 990 to 1470, at 44.1 kHz from 990 to 1431. The 10
    // samples before the peak last 0.208 ms and 0.227 ms, so 48 kHz leaves the left half less
    // room.
    EXPECT_NO_THROW(analysis::ImpulseWindowCurve(defaults.window, rate, static_cast<double>(peak), 0, peak - 10,
                                                 peak - 10 + static_cast<std::size_t>(rate / 100)));
  }
}

TEST(ImpulseWindowSetting, ReferenceIsThePeakOrMarkerOneAsASampleIndex) {
  measure::TTimeData data;
  data.PeakPosition = 100;
  TTimeView view;
  view.Marker1 = 250;
  TImpulseWindowSetting setting;
  // The peak position and the marker are one higher than the sample index: 100 gives 99, and
  // marker 250 gives 249 below.
  EXPECT_EQ(WindowReferenceIndex(setting, data, view), 99.0);
  setting.reference = TWindowReference::Marker1;
  EXPECT_EQ(WindowReferenceIndex(setting, data, view), 249.0);
}

TEST(ImpulseWindowColor, TheStylesColourOfTheLargerContrast) {
  common::TDisplayColors colors;
  ApplyColorStyle(ColorStyle::Brenvo, colors);
  EXPECT_EQ(ImpulseWindowColor(colors), common::kWhite);
  ApplyColorStyle(ColorStyle::Vestrik, colors);
  EXPECT_EQ(ImpulseWindowColor(colors), common::kBlack);
  // Only the background entry changes here. The answer must follow it and stay black, as white
  // would vanish on white.
  colors[common::TDisplayColors::Background] = common::kWhite;
  EXPECT_EQ(ImpulseWindowColor(colors), common::kBlack);
}

}  // namespace
}  // namespace quarvel::mainwindow
