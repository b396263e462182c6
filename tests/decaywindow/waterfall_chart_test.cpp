#include "decaywindow/display/waterfall_chart.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "common/color_style.h"
#include "tests/support/recording_canvas.h"

namespace quarvel::decaywindow {
namespace {

using testing::RecordingCanvas;

common::TDisplayColors Colors() {
  common::TDisplayColors colors;
  common::ApplyColorStyle(common::ColorStyle::Brenvo, colors);
  return colors;
}

// 1024-point slices at 48 kHz (bins of 46.875 Hz), flat at 0, −10 and −20 dB.
std::vector<analysis::WaterfallSlice> FlatSlices() {
  std::vector<analysis::WaterfallSlice> slices;
  for (int i = 0; i < 3; ++i) slices.push_back({0.001 * i, std::vector<double>(513, -10.0 * i)});
  return slices;
}

// The curve lines of the chart, in the order drawn, with the rows they lie on.
std::vector<int> CurveRows(const RecordingCanvas& canvas, common::TColor curve) {
  std::vector<int> rows;
  for (const auto& l : canvas.Recorded<RecordingCanvas::Line>()) {
    if (l.color == curve && (rows.empty() || rows.back() != l.to.y)) rows.push_back(l.to.y);
  }
  return rows;
}

TEST(WaterfallChart, DrawsTheSlicesBackToFrontEachUpAndRightOfTheOneBefore) {
  const common::TDisplayColors colors = Colors();
  RecordingCanvas canvas(800, 400);
  const WaterfallView view{100, 10000, 50};
  DrawWaterfall(canvas, 800, 400, colors, FlatSlices(), 48000, view);
  // The front plane: baseline at 400 − 34 = 366, depth Round(0.35 × 356) = 125, so
  // 366 − 10 − 125 = 231 pixels for 50 dB; 0 dB at 135, −10 dB at Round(181.2), −20 dB at
  // Round(227.4). The back slice lies 125 higher, the middle one 62.5, to even 62.
  EXPECT_EQ(CurveRows(canvas, colors[common::TDisplayColors::Curve]),
            (std::vector<int>{227 - 125, 181 - 62, 135}));
  // Before each curve, its own columns are cleared down to its floor line.
  const auto fills = canvas.Recorded<RecordingCanvas::Filled>();
  const bool frontCleared = std::any_of(fills.begin(), fills.end(), [](const auto& f) {
    return f.rect.left == 48 && f.rect.right == 49 && f.rect.top == 135 && f.rect.bottom == 366;
  });
  EXPECT_TRUE(frontCleared);
  const auto texts = canvas.Recorded<RecordingCanvas::Text>();
  for (const char* label : {"0 dB", "-50 dB", "100", "1k", "10k", "0 ms", "2 ms", "frequency [Hz]"}) {
    EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [&](const auto& t) { return t.text == label; })) << label;
  }
}

TEST(WaterfallChart, AColumnShowsTheLoudestBinItCovers) {
  // One bin at 0 dB among −40 dB: the front curve touches the 0 dB row in its column.
  std::vector<analysis::WaterfallSlice> slices = {{0, std::vector<double>(513, -40.0)}};
  slices[0].level_db[300] = 0;  // 14062.5 Hz
  const common::TDisplayColors colors = Colors();
  RecordingCanvas canvas(800, 400);
  DrawWaterfall(canvas, 800, 400, colors, slices, 48000, WaterfallView{100, 20000, 50});
  const auto lines = canvas.Recorded<RecordingCanvas::Line>();
  const long peaks = std::count_if(lines.begin(), lines.end(), [&](const auto& l) {
    return l.color == colors[common::TDisplayColors::Curve] && l.to.y == 135;
  });
  EXPECT_EQ(peaks, 1);
}

TEST(WaterfallChart, TheDefaultViewStartsAtOnePeriodOfTheWindow) {
  EXPECT_EQ(DefaultWaterfallView(48000, 480).lowerHz, 100);
  EXPECT_EQ(DefaultWaterfallView(48000, 16384).lowerHz, 20);
  EXPECT_EQ(DefaultWaterfallView(48000, 16384).upperHz, 20000);
  EXPECT_EQ(DefaultWaterfallView(22050, 4096).upperHz, 11025);
}

}  // namespace
}  // namespace quarvel::decaywindow
