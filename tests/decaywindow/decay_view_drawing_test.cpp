#include "decaywindow/display/decay_view_drawing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/color_style.h"
#include "tests/support/recording_canvas.h"

namespace quarvel::decaywindow {
namespace {

using testing::RecordingCanvas;

DecayPlot OneDecay() {
  DecayPlot plot;
  plot.curves.push_back({.name = "broadband", .stepS = 0.1, .levelDb = {0, -20, -40}, .fit = {}, .fitName = {}});
  plot.endS = 0.2;
  plot.floorDb = -40;
  return plot;
}

BandTable TableOf(std::size_t lines) {
  BandTable table;
  table.captions.fill("c");
  table.captions[0] = "Band [Hz]";
  table.lines.assign(lines, TableLine{});
  for (TableLine& line : table.lines) line.fill("1");
  return table;
}

// The recording canvas writes 9 pt 12 pixels high: a table or note line is 15 pixels, gaps 12,
// the margin 8.
TEST(DecayView, TheChartLeavesRoomForTheTableAndTheNotesDownToTwoFifthsOfTheHeight) {
  struct Case {
    int height;
    std::size_t lines;
    std::size_t notes;
    int captionY;   // 12 below the chart's bottom
    int notesShown;
  };
  const Case cases[] = {
      // 600 − (12 + 3·15 + 12 + 2·15 + 8) = 493 for the chart: everything fits.
      {600, 2, 2, 505, 2},
      // Without notes their gap goes to the chart too: 600 − (12 + 45 + 8) = 535.
      {600, 2, 0, 547, 0},
      // 41 lines do not fit under a chart of two fifths of 400: the table is cut, no notes.
      {400, 40, 3, 172, 0},
  };
  common::TDisplayColors colors;
  common::ApplyColorStyle(common::ColorStyle::Brenvo, colors);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.height);
    std::vector<std::string> notes;
    for (std::size_t i = 0; i < c.notes; ++i) notes.push_back("note " + std::to_string(i));
    RecordingCanvas canvas(800, c.height);
    DrawDecayView(canvas, 800, c.height, colors, OneDecay(), TableOf(c.lines), notes);
    const auto texts = canvas.texts();
    const auto caption = std::find_if(texts.begin(), texts.end(), [](const auto& t) { return t.text == "Band [Hz]"; });
    ASSERT_NE(caption, texts.end());
    EXPECT_EQ(caption->at.y, c.captionY);
    const auto shown = std::count_if(texts.begin(), texts.end(), [](const auto& t) { return t.text.starts_with("note "); });
    EXPECT_EQ(shown, c.notesShown);
    if (c.notesShown > 0) {
      EXPECT_EQ(DecayViewHeight(canvas, TableOf(c.lines), c.notes, c.captionY - 12), c.height);
    }
  }
}

}  // namespace
}  // namespace quarvel::decaywindow
