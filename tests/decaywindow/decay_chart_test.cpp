#include "decaywindow/display/decay_chart.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "common/color_style.h"
#include "decaywindow/display/band_colors.h"
#include "tests/support/recording_canvas.h"

namespace quarvel::decaywindow {
namespace {

using testing::RecordingCanvas;

common::TDisplayColors Colors() {
  common::TDisplayColors colors;
  common::ApplyColorStyle(common::ColorStyle::Brenvo, colors);
  return colors;
}

// Two straight decays over 0.5 s of 60 and 30 dB, one with its fit line.
DecayPlot TwoDecays() {
  DecayPlot plot;
  for (const double fall : {60.0, 30.0}) {
    DecayCurve curve{.name = fall == 60 ? "500 Hz" : "broadband", .stepS = 0.05, .levelDb = {}, .fit = {}, .fitName = {}};
    for (int k = 0; k <= 10; ++k) curve.levelDb.push_back(-fall * k / 10);
    plot.curves.push_back(curve);
  }
  plot.curves[0].fit = analysis::DecayFit{0.5, -1, 0.05, 0.30, -6, -36};
  plot.curves[0].fitName = "T30";
  plot.endS = 0.5;
  plot.floorDb = -60;
  return plot;
}

TEST(DecayChart, DrawsEachCurveInItsBandColourOnTheDbAndTimeAxesWithItsFitLineDotted) {
  RecordingCanvas canvas(600, 400);
  DrawDecayChart(canvas, 600, 400, Colors(), TwoDecays());
  const auto lines = canvas.Recorded<RecordingCanvas::Line>();
  const auto texts = canvas.Recorded<RecordingCanvas::Text>();
  const auto has = [&](const std::string& text) {
    return std::any_of(texts.begin(), texts.end(), [&](const auto& t) { return t.text == text; });
  };
  for (const char* label : {"0 dB", "-30 dB", "-60 dB", "0", "100", "500", "time after the onset [ms]", "500 Hz",
                            "broadband", "fit line"}) {
    EXPECT_TRUE(has(label)) << label;
  }
  // The plot area: x 48 … 504 for 0 … 0.5 s, y 10 … 364 for 0 … −60 dB.
  const auto first = BandColor(0, 2), second = BandColor(1, 2);
  EXPECT_NE(first, second);
  std::vector<RecordingCanvas::Line> curve, dotted;
  for (const auto& l : lines) {
    if (l.color == first && l.style == platform::PenStyle::Solid && l.from.x >= 48 && l.from.x < 504) curve.push_back(l);
    if (l.color == first && l.style == platform::PenStyle::Dotted) dotted.push_back(l);
  }
  ASSERT_EQ(curve.size(), 10u);
  EXPECT_EQ(curve.front().from.x, 48);
  EXPECT_EQ(curve.front().from.y, 10);
  EXPECT_EQ(curve.back().to.x, 504);
  EXPECT_EQ(curve.back().to.y, 364);
  ASSERT_EQ(dotted.size(), 1u);
  EXPECT_EQ(dotted[0].from.x, 48 + 46);      // 0.05 s of 0.5 on 456 pixels: 45.6
  EXPECT_EQ(dotted[0].from.y, 10 + 35);      // −6 dB of −60 on 354 pixels: 35.4
  EXPECT_EQ(dotted[0].to.y, 10 + 212);       // −36 dB: 212.4
  const bool secondDrawn =
      std::any_of(lines.begin(), lines.end(), [&](const auto& l) { return l.color == second; });
  EXPECT_TRUE(secondDrawn);
}

TEST(DecayChart, ACurveLongerThanTheTimeAxisIsCutAtItsEnd) {
  DecayPlot plot = TwoDecays();
  plot.endS = 0.25;  // half the curves' length
  RecordingCanvas canvas(600, 400);
  DrawDecayChart(canvas, 600, 400, Colors(), plot);
  int rightmost = 0;
  for (const auto& l : canvas.Recorded<RecordingCanvas::Line>()) {
    if (l.color == BandColor(1, 2) && l.from.x < 504) rightmost = std::max(rightmost, l.to.x);  // not the legend
  }
  EXPECT_GT(rightmost, 480);
  EXPECT_LE(rightmost, 504);  // the plot's right edge
}

TEST(DecayChart, TimeGridStepsAreOneTwoOrFiveTimesAPowerOfTen) {
  struct Case {
    double endS, step;
  };
  for (const Case c : {Case{0.5, 0.05}, Case{0.85, 0.1}, Case{1.0, 0.1}, Case{1.2, 0.2}, Case{3.0, 0.5},
                       Case{0.011, 0.002}}) {
    SCOPED_TRACE(c.endS);
    EXPECT_NEAR(TimeGridStep(c.endS), c.step, c.step * 1e-9);
  }
}

TEST(DecayChart, SaysSoWhenNoBandHoldsADecay) {
  RecordingCanvas canvas(300, 200);
  DrawDecayChart(canvas, 300, 200, Colors(), DecayPlot{});
  const auto texts = canvas.Recorded<RecordingCanvas::Text>();
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].text, "no band holds a decay above the noise");
}

}  // namespace
}  // namespace quarvel::decaywindow
