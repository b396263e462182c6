#include "freqwindow/display/side_scales.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "tests/support/recording_canvas.h"

namespace quarvel::freqwindow {
namespace {

using testing::RecordingCanvas;

std::vector<double> Ramp(double from, double to, int count) {
  std::vector<double> values;
  for (int i = 0; i < count; ++i) values.push_back(from + (to - from) * i / (count - 1));
  return values;
}

struct DelayCase {
  const char* name;
  std::vector<double> values;
  double stepMs;
  double readLow;  // the part of the curve the scale must hold whole
  double readHigh;
};

TEST(ChooseDelayScale, HoldsTheCurveInTenStepsOfOneTwoFive) {
  std::vector<double> spiky = Ramp(1.0, 2.0, 96);
  spiky.insert(spiky.end(), {1000.0, -900.0, 1000.0, std::numeric_limits<double>::quiet_NaN()});
  const std::vector<DelayCase> cases = {
      // The flight time of 4.5 m alone reads to a hundredth of a millisecond.
      {"flight time", std::vector<double>(50, 13.1), 0.01, 13.1, 13.1},
      {"flight time and a speaker", Ramp(12.5, 14.5, 200), 0.5, 12.5, 14.5},
      {"tweeter", Ramp(0.05, 0.4, 200), 0.05, 0.05, 0.4},
      {"excess below zero", Ramp(-0.3, 0.1, 100), 0.05, -0.3, 0.1},
      // A notch's spikes and the noise past the band are left off the scale.
      {"spikes", spiky, 0.2, 1.0, 2.0},
  };
  for (const DelayCase& c : cases) {
    SCOPED_TRACE(c.name);
    const auto scale = ChooseDelayScale(c.values);
    ASSERT_TRUE(scale);
    EXPECT_NEAR(scale->stepMs, c.stepMs, 1e-12);
    EXPECT_NEAR(scale->highMs - scale->lowMs, 10 * c.stepMs, 1e-9);
    // Whole steps, with at least half a step to spare at each edge.
    EXPECT_NEAR(scale->lowMs / c.stepMs, std::round(scale->lowMs / c.stepMs), 1e-6);
    EXPECT_LE(scale->lowMs + c.stepMs / 2, c.readLow + 1e-9);
    EXPECT_GE(scale->highMs - c.stepMs / 2, c.readHigh - 1e-9);
  }
}

TEST(ChooseDelayScale, NoFiniteValueNoScale) {
  EXPECT_FALSE(ChooseDelayScale({}));
  EXPECT_FALSE(ChooseDelayScale({std::numeric_limits<double>::infinity(), std::nan("")}));
}

TEST(DelayTicks, LabelTheInnerStepsInTheirRows) {
  const TDelayScale scale{.lowMs = -0.25, .highMs = 0.25, .stepMs = 0.05};
  EXPECT_DOUBLE_EQ(DelayRow(scale, 0.25, 400), 0.0);
  EXPECT_DOUBLE_EQ(DelayRow(scale, -0.25, 400), 400.0);
  const auto ticks = DelayTicks(scale, 400, ',');
  ASSERT_EQ(ticks.size(), 9u);
  EXPECT_EQ(ticks.front().text, "-0,20 ms");
  EXPECT_NEAR(ticks.front().y, 360.0, 1e-9);
  EXPECT_EQ(ticks[4].text, "0,00 ms");
  EXPECT_NEAR(ticks[4].y, 200.0, 1e-9);
  EXPECT_EQ(ticks.back().text, "0,20 ms");
  const auto whole = DelayTicks({.lowMs = 0.0, .highMs = 20.0, .stepMs = 2.0}, 100, '.');
  EXPECT_EQ(whole.front().text, "2 ms");
}

TEST(PercentTicks, DecadesOfTwentyDbFromTheGainedZeroLineDecadesFirst) {
  // ±40 dB on 400 rows: 5 rows a dB.
  const auto ticks = PercentTicks(200.0, 5.0, 0.0, 400, '.');
  std::vector<std::string> texts;
  for (const auto& t : ticks) texts.push_back(t.text);
  EXPECT_EQ(texts, (std::vector<std::string>{"100 %", "10 %", "1 %", "50 %", "5 %", "20 %", "2 %"}));
  EXPECT_DOUBLE_EQ(ticks[0].y, 200.0);
  EXPECT_DOUBLE_EQ(ticks[1].y, 300.0);
  EXPECT_NEAR(ticks[3].y, 200.0 - 20.0 * std::log10(0.5) * 5.0, 1e-9);
  // GAIN moves the scale with the curves; a smaller share gets its decimals.
  const auto gained = PercentTicks(200.0, 5.0, 30.0, 400, ',');
  ASSERT_GE(gained.size(), 4u);
  EXPECT_DOUBLE_EQ(gained[0].y, 50.0);
  EXPECT_EQ(gained[3].text, "0,1 %");
  EXPECT_DOUBLE_EQ(gained[3].y, 350.0);
}

TEST(DrawRightScale, RightAlignedTicksAndLabelsThatOverlapNone) {
  RecordingCanvas canvas(300, 200);
  canvas.SetFont({.name = "Arial", .size = 8, .color = common::kBlack});  // 11-pixel cells, 5-pixel characters
  const common::TColor colour = common::MakeColor(200, 0, 200);
  const common::TColor box = common::MakeColor(1, 2, 3);
  const std::vector<TScaleTick> ticks = {
      {100.0, "1 ms"}, {105.0, "22 ms"}, {150.0, "333 ms"}, {2.0, "4 ms"}, {199.0, "5 ms"}};
  const int left = DrawRightScale(canvas, 299, 200, ticks, colour, box);
  const auto texts = canvas.texts();
  ASSERT_EQ(texts.size(), 2u);  // 22 ms overlaps 1 ms; 4 ms and 5 ms stand out of the chart
  EXPECT_EQ(texts[0].text, "1 ms");
  EXPECT_EQ(texts[0].at.x, 299 - 4 - 2 - 20);
  EXPECT_EQ(texts[0].at.y, 94);  // centred on row 100
  EXPECT_EQ(texts[0].font.color, colour);
  EXPECT_EQ(texts[0].background, box);
  EXPECT_EQ(texts[1].at.x, 299 - 4 - 2 - 30);
  EXPECT_EQ(left, 299 - 4 - 4 - 30);
  const auto lines = canvas.Recorded<RecordingCanvas::Line>();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].from.y, 100);
  EXPECT_EQ(lines[0].to.x, 300);
  EXPECT_EQ(lines[0].color, colour);
  EXPECT_EQ(canvas.CurrentFont().color, common::kBlack);
  EXPECT_EQ(DrawRightScale(canvas, 299, 200, {}, colour, box), 299);
}

}  // namespace
}  // namespace quarvel::freqwindow
