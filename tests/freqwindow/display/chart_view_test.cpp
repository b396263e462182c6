/*
 * Checks the chart's view state: how bin limits, gain, range and selection are set, corrected and
 * turned into text. Bins relate to frequency through the half size and the rate in TChartFrame,
 * pixel columns through a logarithmic scale in TChartView. The selection tests follow a mouse drag
 * from SelectionStart through SelectionEnd to Zoom, which reads the two marker columns and
 * replaces the bin limits.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "freqwindow/display/chart_view.h"

namespace quarvel::freqwindow {
namespace {

TEST(Fit, UpperLimitAtTwentyKilohertzOrHalfTheRate) {
  struct Case {
    std::uint32_t rate;
    std::int32_t halfSize;
    std::int32_t firstBin;
    std::int32_t lower;
    std::int32_t upper;
  };
  const Case cases[] = {
      {44100, 8192, 10, 10, 7430},    // Round(8192 × 40000 / 44100) = Round(7430.39…)
      {48000, 2048, 3, 3, 1707},      // Round(1706.67)
      {32000, 8192, 10, 10, 8192},    // 16 kHz is not above 20 kHz
      {44100, 16384, 27, 27, 14861},  // a smooth window: Round(14860.77)
      {96000, 8192, 10, 10, 3413},    // 20 kHz, not the 48 kHz the rate reaches: Round(3413.33)
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.rate) + " Hz, halfSize " + std::to_string(c.halfSize));
    TChartView view;
    // These limits differ from the expected ones in each case, so a limit that Fit leaves alone is
    // noticed.
    view.LowerBin = 500;
    view.UpperBin = 600;
    Fit(view, {c.halfSize, c.rate, c.firstBin});
    EXPECT_EQ(view.LowerBin, c.lower);
    EXPECT_EQ(view.UpperBin, c.upper);
  }
}

TEST(Fit, AFirstBinAboveTheLastBinStillLeavesAValidChart) {
  TChartView view;
  // The upper limit is Round(2048 × 40000 / 44100) = 1858. The first bin lies above it, so the
  // lower limit drops to one bin below the upper.
  Fit(view, {2048, 44100, 4097});  // a two-sample window at N = 4096
  EXPECT_EQ(view.UpperBin, 1858);
  EXPECT_EQ(view.LowerBin, 1857);
}

TEST(EnforceViewLimits, EveryValueEndsInsideTheChart) {
  struct Case {
    std::int32_t lower, upper, range, gap;
    std::int32_t wantLower, wantUpper, wantRange, wantGap;
  };
  // The lower limit is held to 1 … 8191 and the upper one to at least one bin more, at most 8192:
  // 9000 and 8500 become 8191 and 8192. A logarithmic axis needs both rules, since its scale
  // divides by ln(upper / lower).
  const Case cases[] = {
      {10, 7430, 20, 5, 10, 7430, 20, 5},      // already valid
      {0, 7430, 20, 5, 1, 7430, 20, 5},        // lower limit editor minimum Round(0.4 Hz) = 0
      {10, 9288, 20, 5, 10, 8192, 20, 5},      // 20000 Hz typed at 22050 Hz
      {9000, 8500, 20, 5, 8191, 8192, 20, 5},  // lower above upper
      {-5, -3, 20, 5, 1, 2, 20, 5},            // a zoom beyond the left edge
      {10, 100, 0, 0, 10, 100, 1, 1},          // stored range and gap of 0
      {10, 100, 99, -4, 10, 100, 40, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.lower) + " … " + std::to_string(c.upper));
    TChartView view;
    view.LowerBin = c.lower;
    view.UpperBin = c.upper;
    view.RangeDb = c.range;
    view.LinesGapDb = c.gap;
    EnforceViewLimits(view, 8192);
    EXPECT_EQ(view.LowerBin, c.wantLower);
    EXPECT_EQ(view.UpperBin, c.wantUpper);
    EXPECT_EQ(view.RangeDb, c.wantRange);
    EXPECT_EQ(view.LinesGapDb, c.wantGap);
  }
}

TEST(ResetToDefault, GainRangeGapAndLowerLimitOnly) {
  TChartView view;
  view.GainDb = 12;
  view.RangeDb = 40;
  view.LinesGapDb = 8;
  view.LowerBin = 50;
  view.UpperBin = 3000;
  view.SelectionShown = true;
  view.SelX1 = 40;
  view.SelX2 = 90;
  // The lower limit returns to the frame's first bin, 10. The upper limit and the selection belong
  // to what the user is looking at and stay.
  ResetToDefault(view, {8192, 44100, 10});
  EXPECT_EQ(view.GainDb, 0);
  EXPECT_EQ(view.RangeDb, 20);
  EXPECT_EQ(view.LinesGapDb, 5);
  EXPECT_EQ(view.LowerBin, 10);
  EXPECT_EQ(view.UpperBin, 3000);
  EXPECT_TRUE(view.SelectionShown);
  EXPECT_EQ(view.SelX1, 40);
  EXPECT_EQ(view.SelX2, 90);
}

TEST(FreqReadout, RangesAndTheirRounding) {
  struct Case {
    double hz;
    char separator;
    const char* text;
  };
  // Values below 100 Hz get one decimal, below 1000 none, below 10000 two in kHz, and above that
  // one in kHz after a space; trailing zeros are dropped. The format is chosen before rounding, so
  // 9999 reads "10kHz" without the space that 10000 gets.
  const Case cases[] = {
      {35.49, '.', "35.5Hz"},   {99.96, '.', "100Hz"},      {100.0, '.', "100Hz"},     {249.5, '.', "250Hz"},
      {999.4, '.', "999Hz"},    {1234.0, '.', "1.23kHz"},   {1000.0, '.', "1kHz"},     {9999.0, '.', "10kHz"},
      {10000.0, '.', "10 kHz"}, {12345.0, '.', "12.3 kHz"}, {20000.0, '.', "20 kHz"},  {35.5, ',', "35,5Hz"},
      {40000.0, '.', "40 kHz"}, {44149.0, ',', "44,1 kHz"}, {95999.0, '.', "96 kHz"},
      {1230.0, ',', "1,23kHz"}, {3.0, '.', "3Hz"},          {0.3, '.', "0.3Hz"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hz);
    EXPECT_EQ(FreqReadout(c.hz, c.separator), c.text);
  }
}

// A chart of 20 Hz … 20 kHz, 600 pixels wide: xScale = 600 / ln 1000.
TChartView ScreenChart() {
  TChartView view;
  view.LowerBin = 20;
  view.UpperBin = 20000;
  view.ClientWidth = 600;
  view.ClientHeight = 300;
  view.XScale = 600.0 / std::log(1000.0);
  return view;
}
// 32000 / 2 / 16000 = 1 Hz a bin, so bin numbers read as frequencies. The last bin, 16000, lies
// below the upper limit of ScreenChart, which lets the zoom tests reach past it.
constexpr TChartFrame kOneHertzBins{16000, 32000, 3};

TEST(FreqAtX, InvertsTheChartMapping) {
  const TChartView view = ScreenChart();
  EXPECT_NEAR(FreqAtX(view, kOneHertzBins, 0), 20.0, 1e-9);
  // A third of the width is a third of the three decades: 20 × 10 = 200 Hz.
  EXPECT_NEAR(FreqAtX(view, kOneHertzBins, 200), 200.0, 1e-9);
  EXPECT_NEAR(FreqAtX(view, kOneHertzBins, 600), 20000.0, 1e-8);
}

TEST(Selection, DownSetsOneMarkerUpAtTheSameColumnChangesNothingElse) {
  TChartView view = ScreenChart();
  EXPECT_EQ(SelectionStart(view, kOneHertzBins, 200, '.'), "200Hz");
  EXPECT_TRUE(view.SelectionShown);
  EXPECT_EQ(view.SelX1, 200);
  EXPECT_EQ(view.SelX2, 200);
  // The empty result tells the caller that the button was released without a drag, so there is no
  // range to read out.
  EXPECT_FALSE(SelectionEnd(view, kOneHertzBins, 200, '.').has_value());
}

TEST(Selection, UpElsewhereReadsTheEndAndTheGeometricCentre) {
  TChartView view = ScreenChart();
  SelectionStart(view, kOneHertzBins, 200, '.');
  const auto end = SelectionEnd(view, kOneHertzBins, 400, '.');
  ASSERT_TRUE(end.has_value());
  EXPECT_EQ(end->upper, "2kHz");
  EXPECT_EQ(end->centre, "FC: 632Hz");  // sqrt(200 × 2000) = 632.46
  EXPECT_EQ(view.SelX1, 200);
  EXPECT_EQ(view.SelX2, 400);
}

TEST(Zoom, ThirtyPixelsApartDoesNothingThirtyOneZooms) {
  struct Case {
    std::int32_t x1, x2;
    bool zooms;
    std::int32_t lower, upper;
  };
  // The distance must exceed 30 pixels, and the columns may come in either order because a drag
  // can go left. The frequencies are rounded to bins, so 285.78 becomes 286.
  const Case cases[] = {
      {200, 230, false, 20, 20000},
      {230, 200, false, 20, 20000},
      {200, 231, true, 200, 286},  // FreqAtX(231) = 285.78 Hz
      {231, 200, true, 200, 286},  // either order
      {0, 600, true, 20, 16000},   // 20 kHz lies past the last bin here
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.x1) + " → " + std::to_string(c.x2));
    TChartView view = ScreenChart();
    view.SelectionShown = true;
    view.SelX1 = c.x1;
    view.SelX2 = c.x2;
    EXPECT_EQ(Zoom(view, kOneHertzBins), c.zooms);
    EXPECT_EQ(view.LowerBin, c.lower);
    EXPECT_EQ(view.UpperBin, c.upper);
    if (c.zooms) {
      // The markers frame the new chart: column 1 and the last column.
      EXPECT_EQ(view.SelX1, 1);
      EXPECT_EQ(view.SelX2, 599);
    } else {
      EXPECT_EQ(view.SelX1, c.x1);
      EXPECT_EQ(view.SelX2, c.x2);
    }
  }
}

TEST(Zoom, AMouseUpBeyondThePaintBoxStaysWithinTheBins) {
  TChartView view = ScreenChart();
  view.SelX1 = 300;
  // Column 5000 maps to 20 × 1000^(5000 / 600), about 2e26 Hz. That is far outside a 32-bit
  // integer, so the value has to be limited before it is converted to a bin.
  view.SelX2 = 5000;  // button released far to the right of the window
  ASSERT_TRUE(Zoom(view, kOneHertzBins));
  EXPECT_EQ(view.UpperBin, 16000);
  EXPECT_EQ(view.LowerBin, 632);  // FreqAtX(300) = 632.46 Hz
}

}  // namespace
}  // namespace quarvel::freqwindow
