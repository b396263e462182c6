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
  // The recording canvas writes 8 pt 11 pixels high, 5 a character: the plot's left edge lies
  // at the width of "-100 dB" and 8 more, 43; its top 11 down; its bottom 2 × 11 + 10 above the
  // image's; its right edge leaves the legend the width of "broadband", 18 and 5 × 4: x 43 … 517
  // for 0 … 0.5 s, y 11 … 368 for 0 … −60 dB.
  const auto first = BandColor(0, 2), second = BandColor(1, 2);
  EXPECT_NE(first, second);
  std::vector<RecordingCanvas::Line> curve, dotted;
  for (const auto& l : lines) {
    if (l.color == first && l.style == platform::PenStyle::Solid && l.from.x >= 43 && l.from.x < 517) curve.push_back(l);
    if (l.color == first && l.style == platform::PenStyle::Dotted) dotted.push_back(l);
  }
  ASSERT_EQ(curve.size(), 10u);
  EXPECT_EQ(curve.front().from.x, 43);
  EXPECT_EQ(curve.front().from.y, 11);
  EXPECT_EQ(curve.back().to.x, 517);
  EXPECT_EQ(curve.back().to.y, 368);
  ASSERT_EQ(dotted.size(), 1u);
  EXPECT_EQ(dotted[0].from.x, 43 + 47);      // 0.05 s of 0.5 on 474 pixels: 47.4
  EXPECT_EQ(dotted[0].from.y, 11 + 36);      // −6 dB of −60 on 357 pixels: 35.7
  EXPECT_EQ(dotted[0].to.y, 11 + 214);       // −36 dB: 214.2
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
    if (l.color == BandColor(1, 2) && l.from.x < 517) rightmost = std::max(rightmost, l.to.x);  // not the legend
  }
  EXPECT_GT(rightmost, 490);
  EXPECT_LE(rightmost, 517);  // the plot's right edge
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
