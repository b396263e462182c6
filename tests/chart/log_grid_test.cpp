/*
 * Draws the logarithmic chart grid on a RecordingCanvas and checks the calls, lines, texts and pen
 * moves it stored, so positions are compared as numbers and not as images. The helpers sort the
 * records by geometry: full-width lines are level lines, full-height ones belong to the frequency
 * or band grid, and a text's position or escapement tells its kind. Expected columns follow ln(f /
 * lower limit) × xScale, rounded. LogChart keeps the lower limit and the labels of its latest
 * grid, so the tests that call DrawFreqLine, DrawBandEdge or DrawGridLabels directly first draw a
 * grid with the same chart.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "chart/decade_grid.h"
#include "chart/log_chart.h"
#include "chart/third_octave.h"
#include "tests/chart/chart_test_util.h"
#include "tests/support/recording_canvas.h"

namespace quarvel::chart {
namespace {

using platform::PenStyle;
using testing::RecordingCanvas;
using testutil::ChartColors;
using testutil::DrawGrid;
using testutil::GridArgs;
using testutil::Scales;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::UnorderedElementsAre;
using ::testing::UnorderedElementsAreArray;

// Rows come back in drawing order with duplicates kept, so a caller can check both the sequence
// and that no line is drawn twice. Lines that do not span the whole width are left out.
std::vector<int> HorizontalLineRows(const RecordingCanvas& canvas, int width) {
  std::vector<int> rows;
  for (const auto& line : canvas.lines()) {
    if (line.from.y == line.to.y && line.from.x == 0 && line.to.x == width - 1) rows.push_back(line.from.y);
  }
  return rows;
}

// Columns of the full-height grid lines (the markers reach one row further).
std::vector<int> VerticalLineColumns(const RecordingCanvas& canvas, int height) {
  // Duplicates are kept here too: the size of the result counts the lines drawn, not the distinct
  // columns.
  std::vector<int> columns;
  for (const auto& line : canvas.lines()) {
    if (line.from.x == line.to.x && line.from.y == 0 && line.to.y == height - 1) columns.push_back(line.from.x);
  }
  return columns;
}

// The level labels: written at the left edge, a blank either side.
std::vector<RecordingCanvas::Text> LevelLabels(const RecordingCanvas& canvas) {
  std::vector<RecordingCanvas::Text> labels;
  for (const auto& text : canvas.texts()) {
    // The blank is what separates the two kinds of label: a frequency label such as "50" starts
    // with a digit, so it is not taken for a level even if it touches the left edge. front() needs
    // a non-empty text.
    if (text.at.x == 0 && text.text.front() == ' ') labels.push_back(text);
  }
  return labels;
}

std::vector<std::string> FrequencyLabels(const RecordingCanvas& canvas, int height) {
  std::vector<std::string> labels;
  for (const auto& text : canvas.texts()) {
    // 11 is the pixel height of the label font on the plain recorder, so a label on the bottom
    // edge of a 400-pixel chart has its top at 388. For a taller font the caller must pass a
    // smaller height to make up the difference.
    if (text.at.y == height - 1 - 11) labels.push_back(text.text);
  }
  return labels;
}

TEST(DrawLogGrid, LevelLinesAndLabelsStopShortOfTheRange) {
  struct Case {
    const char* name;
    std::uint16_t height;
    std::uint16_t rangeDb;
    std::uint16_t gapDb;
    std::vector<int> rows;          // 0 dB, the lines below, the lines above
    std::vector<std::string> texts;  // in the same order
    std::vector<int> textRows;       // centred by half the -11 px font height, ties to even
  };
  // A level L belongs at height / 2 - L × height / (2 × rangeDb). For 20/5 on 400 pixels that is
  // 10 pixels per dB, so -5 dB lies at 250 and its label starts at 250 - 5.5 = 244.5, rounded to
  // 244. On 301 pixels a dB is 7.525 pixels and -10 dB lies at 150.5 + 75.25 = 225.75, row 226;
  // counting from the 0 dB line's own row 150 would give 225. The levels ±rangeDb themselves would
  // fall on the chart's edges and get no line.
  const Case cases[] = {
      {"20/5", 400, 20, 5, {200, 250, 300, 350, 150, 100, 50},
       {" 0 ", " -5 ", " -10 ", " -15 ", " 5 ", " 10 ", " 15 "}, {194, 244, 294, 344, 144, 94, 44}},
      {"gap equals range", 400, 20, 20, {200}, {" 0 "}, {194}},
      {"gap above range", 400, 20, 25, {200}, {" 0 "}, {194}},
      {"10/3", 400, 10, 3, {200, 260, 320, 380, 140, 80, 20},
       {" 0 ", " -3 ", " -6 ", " -9 ", " 3 ", " 6 ", " 9 "}, {194, 254, 314, 374, 134, 74, 14}},
      // Odd height: the 0 dB line sits at height div 2, its label around height / 2.
      {"odd height", 301, 20, 5, {150, 188, 226, 263, 113, 75, 38},
       {" 0 ", " -5 ", " -10 ", " -15 ", " 5 ", " 10 ", " 15 "}, {145, 183, 220, 258, 107, 70, 32}},
      // A gap of 0 would never reach the range.
      {"gap 0", 400, 20, 0, {200}, {" 0 "}, {194}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GridArgs args;
    args.height = c.height;
    args.rangeDb = c.rangeDb;
    args.linesGapDb = c.gapDb;
    RecordingCanvas canvas(args.width, args.height);
    LogChart chart;
    const auto scales = DrawGrid(chart, canvas, args);
    EXPECT_DOUBLE_EQ(scales.y, c.height / (2.0 * c.rangeDb));
    EXPECT_THAT(HorizontalLineRows(canvas, args.width), ElementsAreArray(c.rows));
    const auto labels = LevelLabels(canvas);
    // Fatal on a mismatch, because the loop indexes the expected texts and rows by the label's
    // position.
    ASSERT_EQ(labels.size(), c.texts.size());
    for (std::size_t i = 0; i < labels.size(); ++i) {
      EXPECT_EQ(labels[i].text, c.texts[i]);
      EXPECT_EQ(labels[i].at.y, c.textRows[i]) << labels[i].text;
      EXPECT_EQ(labels[i].font.name, "Arial");
      EXPECT_EQ(labels[i].font.size, 8);
      EXPECT_EQ(labels[i].font.color, ChartColors()[TDisplayColors::Text]);
      EXPECT_EQ(labels[i].background, ChartColors()[TDisplayColors::Background]);
    }
  }
}

TEST(DrawLogGrid, FillsFirstAndLeavesTheCanvasAsDocumented) {
  GridArgs args;
  RecordingCanvas canvas(args.width, args.height);
  LogChart chart;
  const auto colors = ChartColors();
  DrawGrid(chart, canvas, args);

  const auto& calls = canvas.calls();
  // The background must be filled before anything else is drawn, or it would erase the grid. The
  // fatal checks on the variant come first because std::get throws when the call is of another
  // kind.
  ASSERT_GE(calls.size(), 2u);
  ASSERT_TRUE(std::holds_alternative<RecordingCanvas::BrushColorSet>(calls[0]));
  EXPECT_EQ(std::get<RecordingCanvas::BrushColorSet>(calls[0]).color, colors[TDisplayColors::Background]);
  ASSERT_TRUE(std::holds_alternative<RecordingCanvas::Filled>(calls[1]));
  const auto fill = std::get<RecordingCanvas::Filled>(calls[1]);
  EXPECT_EQ(fill.rect.left, 0);
  EXPECT_EQ(fill.rect.top, 0);
  // The fill rectangle excludes its right and bottom edges: 458 and 400 are the full size, while
  // the last column and row are 457 and 399.
  EXPECT_EQ(fill.rect.right, 458);
  EXPECT_EQ(fill.rect.bottom, 400);

  for (const auto& line : canvas.lines()) EXPECT_EQ(line.color, colors[TDisplayColors::Grid]);
  EXPECT_EQ(canvas.CurrentFont().name, "Arial");
  EXPECT_EQ(canvas.CurrentFont().size, 8);
  EXPECT_FALSE(canvas.CurrentFont().sizeInPixels);
  EXPECT_EQ(canvas.CurrentFont().color, colors[TDisplayColors::Text]);
  EXPECT_EQ(canvas.BrushColor(), colors[TDisplayColors::Background]);
  // The pen keeps the grid colour only because no markers are drawn here; with markers it ends up
  // in the marker colour.
  EXPECT_EQ(canvas.penColor(), colors[TDisplayColors::Grid]);
  // The chart remembers these two values from the draw. DrawFreqLine and DrawBandEdge take no
  // lower limit as an argument, so their results depend on the grid drawn last.
  EXPECT_DOUBLE_EQ(chart.GridBinWidth(), 10.0);
  EXPECT_DOUBLE_EQ(chart.GridLnMinFreq(), std::log(20.0));
}

TEST(DrawLogGrid, ChartOf458PixelsFrom20HzTo20kHz) {
  GridArgs args;  // 20 Hz … 20 kHz on 458 pixels
  RecordingCanvas canvas(args.width, args.height);
  LogChart chart;
  const auto scales = DrawGrid(chart, canvas, args);
  // 458 / ln(20000 / 20) = 458 / 6.908 = 66.30, below the 70 at which level B begins.
  EXPECT_NEAR(scales.x, 66.30, 0.005);
  EXPECT_EQ(SelectDecadeGridLevel(scales.x), DecadeGridLevel::A);

  // 20 Hz is the lower limit itself and level A has no 20 kHz line.
  EXPECT_THAT(FrequencyLabels(canvas, args.height), ElementsAre("50", "100", "500", "1k", "5k", "10k", "15k"));
  // 1 kHz lies at ln(50) × 66.30 = 259.4 and 10 kHz at ln(500) × 66.30 = 412.0. The 23 lines are
  // one fewer than level A has on a chart from 10 Hz, where 20 Hz is inside the chart and gets its
  // line.
  const auto columns = VerticalLineColumns(canvas, args.height);
  EXPECT_THAT(columns, ::testing::Contains(259));  // 1 kHz
  EXPECT_THAT(columns, ::testing::Contains(412));  // 10 kHz
  EXPECT_THAT(columns, ::testing::Not(::testing::Contains(0)));
  EXPECT_THAT(columns, ::testing::Not(::testing::Contains(458)));
  EXPECT_EQ(columns.size(), 23u);

  // "1k" is 2 × 5 pixels wide in the recorder, centred on its line, on the bottom edge.
  for (const auto& text : canvas.texts()) {
    // The label list checked above proves that "1k" was written, so this loop cannot pass by
    // finding nothing. The expected position is 259 - 5 = 254 across and 400 - 1 - 11 = 388 down.
    if (text.text == "1k") {
      EXPECT_EQ(text.at.x, 254);
      EXPECT_EQ(text.at.y, 388);
    }
  }
}

// A zoomed chart labels only the lines it shows: none of beyond its right edge is pulled in.
TEST(DrawLogGrid, AZoomedChartLabelsNoLineBeyondItsEdges) {
  // The scale is 820 / ln(1070 / 140), about 403, which is level D. That level labels "2k", whose
  // column would be ln(2000 / 140) × 403 = 1072, far outside the 820 pixels; moving it inside
  // would put a wrong frequency at the edge. "100" fails on the other side, where its logarithm
  // against 140 Hz is negative.
  GridArgs args;
  args.width = 820;
  args.lowerBin = 14;  // 140 Hz … 1.07 kHz at 10 Hz a bin
  args.upperBin = 107;
  RecordingCanvas canvas(args.width, args.height);
  LogChart chart;
  DrawGrid(chart, canvas, args);
  const std::vector<std::string> labels = FrequencyLabels(canvas, args.height);
  EXPECT_THAT(labels, ::testing::Contains("1k"));
  for (const char* outside : {"100", "2k", "5k", "10k"}) EXPECT_THAT(labels, ::testing::Not(::testing::Contains(outside)));
}

// The grid on 10 Hz … 20 kHz (lower bin 1) drawn at a given width.
struct DecadeChart {
  // Members are initialised in the order of their declaration, so args must stay declared before
  // canvas, which takes its size from it. The chart itself is local: what remains is the recording
  // and the scales, and tests that need the chart's remembered state have to draw for themselves.
  explicit DecadeChart(std::uint16_t width) : args(WithWidth(width)), canvas(args.width, args.height) {
    LogChart chart;
    scales = DrawGrid(chart, canvas, args);
  }
  // Static, because it runs in the initialiser list while no member exists yet.
  static GridArgs WithWidth(std::uint16_t width) {
    GridArgs a;
    a.width = width;
    a.lowerBin = 1;
    return a;
  }
  GridArgs args;
  RecordingCanvas canvas;
  Scales scales;
};

TEST(DrawLogGrid, EachDensityLevelDrawsItsLinesInOrder) {
  struct Case {
    const char* name;
    std::uint16_t width;  // on 10 Hz … 20 kHz: xScale = width / ln 2000
    DecadeGridLevel level;
    std::vector<std::string> labels;
    std::size_t lines;
  };
  // With ln 2000 = 7.601 the widths give scales of about 60, 100, 200 and 400, each well inside
  // its level. For "20k" at width 3040: the label is 15 pixels wide and, pushed inside, covers
  // 3025 to 3040, while "19k" is centred on column 3019 and reaches to about 3027. The later label
  // gives way, but its line still counts among the 37.
  const Case cases[] = {
      {"A", 456, DecadeGridLevel::A, {"20", "50", "100", "500", "1k", "5k", "10k", "15k"}, 24},
      {"B", 760, DecadeGridLevel::B,
       {"20", "30", "50", "100", "300", "500", "1k", "3k", "5k", "7k", "10k", "15k", "700"}, 24},
      {"C", 1520, DecadeGridLevel::C,
       {"20", "30", "40", "50", "100", "200", "300", "400", "500", "1k", "2k", "3k", "4k", "5k", "6k", "7k", "8k", "9k",
        "10k", "15k", "600", "700", "800", "900"},
       24},
      {"D", 3040, DecadeGridLevel::D,
       {"20",  "30",  "40",  "50",  "60",  "70",  "80",  "90",  "100", "200", "300", "400", "500",
        "1k",  "2k",  "3k",  "4k",  "5k",  "6k",  "7k",  "8k",  "9k",  "10k", "11k", "12k", "13k",
        "14k", "15k", "16k", "17k", "18k", "19k"},  // "20k" at the right edge, moved inside, meets "19k"
       37},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const DecadeChart drawn(c.width);
    const GridArgs& args = drawn.args;
    const RecordingCanvas& canvas = drawn.canvas;
    const Scales& scales = drawn.scales;
    // Fatal, since labels and line counts of the wrong level would only add misleading failures.
    ASSERT_EQ(SelectDecadeGridLevel(scales.x), c.level);
    EXPECT_THAT(FrequencyLabels(canvas, args.height), UnorderedElementsAreArray(c.labels));
    EXPECT_EQ(VerticalLineColumns(canvas, args.height).size(), c.lines);
  }
}

TEST(DrawLogGrid, DensityLevelChangesAtTheThresholdWidths) {
  // On 10 Hz … 20 kHz xScale = width / ln 2000: the last width below each threshold and the
  // first at or above it. The labels tell the level: "30" from B, "40" from C, "60" at D.
  struct Case {
    std::uint16_t width;
    double threshold;
    DecadeGridLevel level;
    bool has30, has40, has60;
  };
  // The scales are 69.99 and 70.12, then 179.98 and 180.11, then 299.96 and 300.10, so each pair
  // of neighbouring widths straddles one threshold.
  const Case cases[] = {
      {532, 70, DecadeGridLevel::A, false, false, false},  {533, 70, DecadeGridLevel::B, true, false, false},
      {1368, 180, DecadeGridLevel::B, true, false, false}, {1369, 180, DecadeGridLevel::C, true, true, false},
      {2280, 300, DecadeGridLevel::C, true, true, false},  {2281, 300, DecadeGridLevel::D, true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    const DecadeChart drawn(c.width);
    const GridArgs& args = drawn.args;
    const RecordingCanvas& canvas = drawn.canvas;
    const Scales& scales = drawn.scales;
    // One pixel of width changes xScale by 1 / 7.601, about 0.13. Staying within 0.15 of the
    // threshold therefore confirms that the widths in the table are the ones right next to it.
    EXPECT_NEAR(scales.x, c.threshold, 0.15);
    EXPECT_EQ(SelectDecadeGridLevel(scales.x), c.level);
    const auto labels = FrequencyLabels(canvas, args.height);
    const auto has = [&](const char* label) { return std::find(labels.begin(), labels.end(), label) != labels.end(); };
    EXPECT_EQ(has("30"), c.has30);
    EXPECT_EQ(has("40"), c.has40);
    EXPECT_EQ(has("60"), c.has60);
  }
}

// A page at 300 dpi: its 8 pt labels are three times the screen's pixels (the recorder's
// text extents follow the font height).
class PaperCanvas : public RecordingCanvas {
 public:
  using RecordingCanvas::RecordingCanvas;
  // 33 pixels in place of 11 for the 8 pt font. This is the one thing that differs from the plain
  // recorder, so whatever the grid does differently on paper follows from the font height and the
  // text extents derived from it.
  int FontHeight() const override { return 3 * RecordingCanvas::FontHeight(); }
};

// The boxes of the labels written straight (not the rotated band labels).
std::vector<platform::Rect> LabelBoxes(const RecordingCanvas& canvas) {
  std::vector<platform::Rect> boxes;
  for (const auto& text : canvas.texts()) {
    // TextExtent describes unrotated text, so a box built from it would be wrong for a label that
    // runs upwards.
    if (text.font.escapement != 0) continue;
    // TextExtent is given no font and measures with the state the canvas was left in. This works
    // because drawing ends with the label font selected; a test that sets another font before
    // calling this would get wrong boxes.
    const platform::Size extent = canvas.TextExtent(text.text);
    boxes.push_back({text.at.x, text.at.y, text.at.x + extent.cx, text.at.y + extent.cy});
  }
  return boxes;
}

// Every label lies within the chart and apart from every other one.
void ExpectWholeLabels(const RecordingCanvas& canvas, int width, int height) {
  // Boxes are half-open: a label may end exactly at the chart's width or height, and two labels
  // may touch. One spanning 10 to 20 and the next starting at 20 do not overlap. A canvas without
  // straight labels passes, so callers must check separately that there are some.
  const auto boxes = LabelBoxes(canvas);
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    const platform::Rect& a = boxes[i];
    EXPECT_TRUE(a.left >= 0 && a.right <= width && a.top >= 0 && a.bottom <= height) << canvas.texts()[i].text;
    for (std::size_t j = i + 1; j < boxes.size(); ++j) {
      const platform::Rect& b = boxes[j];
      EXPECT_FALSE(a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom)
          << canvas.texts()[i].text << " over " << canvas.texts()[j].text;
    }
  }
}

TEST(DrawLogGrid, PaperTakesTheLevelTheScreenWouldShowAndKeepsEveryLabelWhole) {
  // An A4 landscape chart at 300 dpi, 3308 pixels from 20 Hz to 20 kHz: xScale 479 would be
  // level D, where "10k" … "20k" run into each other; the same 11 inches on a 96-dpi screen
  // are 1058 pixels, level B.
  GridArgs args;
  args.width = 3308;
  args.height = 2280;
  PaperCanvas paper(args.width, args.height);
  LogChart chart;
  const auto scales = DrawGrid(chart, paper, args);
  // The returned scale is still that of the real pixels, 3308 / 6.908 = 478.9, so columns computed
  // from it stay right. Only the choice of labels follows the screen: the list below is that of
  // level B, without the "40" or "2k" of the denser levels.
  ASSERT_EQ(SelectDecadeGridLevel(scales.x), DecadeGridLevel::D);
  // FrequencyLabels takes off 11 pixels itself, so the remaining 22 come off here: 2280 - 22 - 1 -
  // 11 = 2246, which equals 2280 - 1 - 33.
  const auto labels = FrequencyLabels(paper, args.height - 22);  // the paper font's 33 pixels
  EXPECT_THAT(labels, UnorderedElementsAre("30", "50", "100", "300", "500", "700", "1k", "3k", "5k", "7k", "10k",
                                           "15k"));
  ExpectWholeLabels(paper, args.width, args.height);
}

// Beyond 20 kHz every line of the tens of kHz is drawn at every level; "30k" and "50k" are
// labelled from level A, "70k" from B, the others from C, all whole.
TEST(DrawLogGrid, AChartBeyondTwentyKilohertzDrawsAndLabelsTheTensOfKilohertz) {
  struct Case {
    const char* name;
    std::uint16_t width;
    bool paper;
    DecadeGridLevel level;
    std::vector<std::string> labels;  // those beyond 20 kHz
  };
  const std::vector<std::string> all{"30k", "40k", "50k", "60k", "70k", "80k", "90k"};
  // The chart spans ln(96000 / 20) = 8.476, which gives scales of about 59, 118, 236 and 354. The
  // paper case is 3000 pixels wide with a font three times as tall; a third of the width gives 118
  // again, so its labels must match those of case B although the scale itself is level D.
  const Case cases[] = {
      {"A", 500, false, DecadeGridLevel::A, {"30k", "50k"}},
      {"B", 1000, false, DecadeGridLevel::B, {"30k", "50k", "70k"}},
      {"C", 2000, false, DecadeGridLevel::C, all},
      {"D", 3000, false, DecadeGridLevel::D, all},
      {"paper at the screen's level B", 3000, true, DecadeGridLevel::D, {"30k", "50k", "70k"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GridArgs args;  // 20 Hz … 96 kHz at 10 Hz a bin: 192 kHz, N = 19200
    args.width = c.width;
    args.height = c.paper ? 2000 : 400;
    args.sampleRate = 192000;
    args.halfSize = 9600;
    args.upperBin = 9600;
    // Held through the base type so that one loop serves both canvases; the override of FontHeight
    // still takes effect because it is virtual.
    std::unique_ptr<RecordingCanvas> canvas = c.paper ? std::make_unique<PaperCanvas>(args.width, args.height)
                                                      : std::make_unique<RecordingCanvas>(args.width, args.height);
    LogChart chart;
    const auto scales = DrawGrid(chart, *canvas, args);
    ASSERT_EQ(SelectDecadeGridLevel(scales.x), c.level);
    std::vector<std::string> beyond;
    // Labels up to 20 kHz are left out here, as their set differs from level to level and is
    // covered by the density tests.
    for (const std::string& label : FrequencyLabels(*canvas, args.height - (c.paper ? 22 : 0))) {
      if (std::find(all.begin(), all.end(), label) != all.end()) beyond.push_back(label);
    }
    EXPECT_THAT(beyond, UnorderedElementsAreArray(c.labels));
    // ln(f / 20 Hz) × xScale for 30 … 90 kHz.
    std::vector<int> columns;
    for (const int khz : {30, 40, 50, 60, 70, 80, 90}) {
      columns.push_back(static_cast<int>(std::lround(std::log(khz * 1000.0 / 20.0) * scales.x)));
    }
    const auto drawn = VerticalLineColumns(*canvas, args.height);
    for (const int x : columns) EXPECT_THAT(drawn, ::testing::Contains(x));
    // columns starts with 30 kHz, so exactly the six lines for 40 to 90 kHz may lie to its right.
    // This catches a duplicate or an extra line in between, which the Contains checks would let
    // through.
    EXPECT_EQ(std::count_if(drawn.begin(), drawn.end(), [&](int x) { return x > columns.front(); }), 6);
    ExpectWholeLabels(*canvas, args.width, args.height);
  }
}

TEST(DrawLogGrid, LabelsNeverCoverOneAnotherOrLeaveTheChart) {
  struct Case {
    const char* name;
    std::uint16_t width;
    std::uint16_t height;
    std::uint16_t lowerBin;
    bool thirdOctave;
  };
  // The low chart has 60 / 40 = 1.5 pixels per dB, so its level lines are 7.5 pixels apart while a
  // label is 11 pixels tall. Not every label can be written there, and the test holds only if some
  // are dropped. On the band chart the comparison covers the level labels, as the rotated ones
  // have no box.
  const Case cases[] = {
      {"level D at its threshold up to 20 kHz", 2072, 400, 2, false},
      {"level C at its threshold", 1244, 400, 2, false},
      {"a lower limit just below 20 Hz", 458, 400, 1, false},
      {"a low chart: the bottom labels meet the dB labels", 300, 60, 2, false},
      {"bands on a narrow chart", 300, 300, 2, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GridArgs args;
    args.width = c.width;
    args.height = c.height;
    args.lowerBin = c.lowerBin;
    args.thirdOctave = c.thirdOctave;
    RecordingCanvas canvas(args.width, args.height);
    LogChart chart;
    DrawGrid(chart, canvas, args);
    // Without this a chart that wrote nothing at all would pass, since there would be no boxes to
    // compare.
    EXPECT_FALSE(canvas.texts().empty());
    ExpectWholeLabels(canvas, args.width, args.height);
  }
}

TEST(DrawGridLabels, WritesTheLatestGridsLabelsAgainInItsFontAndColours) {
  GridArgs args;
  RecordingCanvas canvas(args.width, args.height);
  LogChart chart;
  DrawGrid(chart, canvas, args);
  const auto first = canvas.texts();
  RecordingCanvas again(args.width, args.height);
  // A foreign brush and font are set first, so the checks below can succeed only if DrawGridLabels
  // selects its own and does not rely on what the canvas holds. It also leaves them selected
  // afterwards, as DrawLogGrid does.
  again.SetBrushColor(1);
  again.SetFont({.name = "Other", .size = 20, .color = 2});
  chart.DrawGridLabels(again);
  // The same canvas size is used for both, and nothing but the chart links them: texts and
  // positions have to come from what the chart kept of the grid.
  ASSERT_EQ(again.texts().size(), first.size());
  for (std::size_t i = 0; i < first.size(); ++i) {
    EXPECT_EQ(again.texts()[i].text, first[i].text);
    EXPECT_EQ(again.texts()[i].at.x, first[i].at.x);
    EXPECT_EQ(again.texts()[i].at.y, first[i].at.y);
    EXPECT_EQ(again.texts()[i].font.color, ChartColors()[TDisplayColors::Text]);
    EXPECT_EQ(again.texts()[i].background, ChartColors()[TDisplayColors::Background]);
  }
  EXPECT_EQ(again.CurrentFont().name, "Arial");
  EXPECT_EQ(again.BrushColor(), ChartColors()[TDisplayColors::Background]);
}

TEST(SelectDecadeGridLevel, ThresholdsBelongToTheDenserLevel) {
  struct Case {
    double xScale;
    DecadeGridLevel level;
  };
  // The ranges include their lower end and exclude their upper one: A below 70, B from 70, C from
  // 180, D from 300 without a limit. The values just below each threshold show that the scale is
  // not rounded before it is compared.
  const Case cases[] = {{0.0, DecadeGridLevel::A},    {69.999, DecadeGridLevel::A},  {70.0, DecadeGridLevel::B},
                        {179.999, DecadeGridLevel::B}, {180.0, DecadeGridLevel::C},  {299.999, DecadeGridLevel::C},
                        {300.0, DecadeGridLevel::D},   {5000.0, DecadeGridLevel::D}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.xScale);
    EXPECT_EQ(SelectDecadeGridLevel(c.xScale), c.level);
  }
}

TEST(DrawLogGrid, LineExactlyAtTheLowerLimitIsNotDrawn) {
  GridArgs args;
  args.sampleRate = 20480;
  args.halfSize = 512;  // 20 Hz per bin
  // The limit must be exceeded, not merely reached. At ln 1 = 0 the 1 kHz line would fall on
  // column 0, so neither that line nor its label appears and "3k" is the first label.
  args.lowerBin = 50;   // 1000 Hz exactly
  args.upperBin = 1000;
  RecordingCanvas canvas(args.width, args.height);
  LogChart chart;
  const auto scales = DrawGrid(chart, canvas, args);
  ASSERT_EQ(SelectDecadeGridLevel(scales.x), DecadeGridLevel::B);
  EXPECT_THAT(FrequencyLabels(canvas, args.height), UnorderedElementsAre("3k", "5k", "7k", "10k", "15k"));
  EXPECT_THAT(VerticalLineColumns(canvas, args.height), ::testing::Not(::testing::Contains(0)));

  // A fresh canvas keeps the grid's own calls out of the way. A refused line returns false and
  // must leave no trace, not even a pen or font change, hence the check on all calls.
  RecordingCanvas direct(args.width, args.height);
  EXPECT_FALSE(chart.DrawFreqLine(direct, args.height, "1k", scales.x, 1000.0));
  EXPECT_FALSE(chart.DrawBandEdge(direct, args.height, scales.x, 1000.0));
  EXPECT_FALSE(chart.DrawBandEdge(direct, args.height, scales.x, 999.0));
  EXPECT_TRUE(direct.calls().empty());
  // The frequency is compared before rounding: 1000.001 Hz lies 0.00015 pixels right of the edge,
  // rounds to column 0 and is still drawn.
  EXPECT_TRUE(chart.DrawBandEdge(direct, args.height, scales.x, 1000.001));
  EXPECT_THAT(VerticalLineColumns(direct, args.height), ElementsAre(0));
}

TEST(DrawFreqLine, EmptyTextDrawsTheLineAlone) {
  GridArgs args;
  RecordingCanvas canvas(args.width, args.height);
  LogChart chart;
  const auto scales = DrawGrid(chart, canvas, args);
  RecordingCanvas direct(args.width, args.height);
  // The fresh canvas starts without the grid's font, so it is copied over; a label is centred by
  // its measured width.
  direct.SetFont(canvas.CurrentFont());
  EXPECT_TRUE(chart.DrawFreqLine(direct, args.height, "", scales.x, 1000.0));
  EXPECT_TRUE(direct.texts().empty());
  EXPECT_THAT(VerticalLineColumns(direct, args.height), ElementsAre(259));
  // No test against the upper limit: beyond the right edge goes to the canvas as it is.
  EXPECT_TRUE(chart.DrawFreqLine(direct, args.height, "40k", scales.x, 40000.0));
  // ln(40000 / 20) × 66.30 = 504, on a chart 458 pixels wide. Keeping lines inside the right edge
  // is up to the caller.
  EXPECT_EQ(VerticalLineColumns(direct, args.height).back(), 504);
}

TEST(DrawLogGrid, ThirdOctaveWritesRotatedBandLabelsOnly) {
  GridArgs args;
  args.width = 600;
  args.height = 300;
  args.sampleRate = 40960;
  args.halfSize = 4096;  // 5 Hz per bin
  args.lowerBin = 1;     // 5 Hz: below every band edge
  args.upperBin = 4000;  // 20 kHz
  args.thirdOctave = true;
  RecordingCanvas canvas(args.width, args.height);
  LogChart chart;
  const auto scales = DrawGrid(chart, canvas, args);
  const auto colors = ChartColors();

  std::vector<std::string> bandTexts;
  for (const auto& text : canvas.texts()) {
    // With bands shown no decade labels may appear, so every straight text has to be a level
    // label, known by its leading blank.
    if (text.font.escapement == 0) {
      EXPECT_EQ(text.text.front(), ' ') << "only level labels are written unrotated: " << text.text;
      continue;
    }
    bandTexts.push_back(text.text);
    EXPECT_EQ(text.font.name, "ARIAL");
    EXPECT_EQ(text.font.size, 12);
    EXPECT_TRUE(text.font.sizeInPixels);
    EXPECT_EQ(text.font.escapement, 900);
    EXPECT_EQ(text.font.weight, 300);
    EXPECT_EQ(text.font.color, colors[TDisplayColors::Text]);
    EXPECT_EQ(text.background, colors[TDisplayColors::Background]);
    // 6 pixels a character in the recorder: the label runs up from y = its length.
    EXPECT_EQ(text.at.y, static_cast<int>(text.text.size()) * 6);
  }
  // The first entry, "16 Hz", is skipped: the lowest edge lies between 16 and 20 Hz and opens the
  // 20 Hz band, so no drawn edge begins the 16 Hz band.
  EXPECT_THAT(bandTexts, ElementsAreArray(ThirdOctaveLabels.begin() + 1, ThirdOctaveLabels.end()));
  EXPECT_THAT(bandTexts, ::testing::Not(::testing::Contains("16 Hz")));

  // "1 kHz" centred on ln(1000 / 5) × 600 / ln 4000 = 383.29, less half its 12 px height.
  for (const auto& text : canvas.texts()) {
    if (text.text == "1 kHz") {
      EXPECT_EQ(text.at.x, 377);
    }
  }
  // One edge per band, between each pair of nominal centres: 35.5 Hz between 31.5 and 40.
  const auto columns = VerticalLineColumns(canvas, args.height);
  ASSERT_EQ(columns.size(), 31u);
  // An edge is the geometric mean of its two neighbouring centres. The edges start with 17.9, 22.4
  // and 28.1 Hz, so index 3 is √(31.5 × 40) = 35.5 Hz, at ln(35.5 / 5) × 72.34 = 141.8, column
  // 142.
  EXPECT_EQ(columns[3], static_cast<int>(std::lrint(std::log(std::sqrt(31.5 * 40) / 5) * scales.x)));

  // The previous font is back afterwards.
  EXPECT_EQ(canvas.CurrentFont().name, "Arial");
  EXPECT_EQ(canvas.CurrentFont().escapement, 0);
  EXPECT_EQ(canvas.CurrentFont().color, colors[TDisplayColors::Text]);
}

TEST(DrawLogGrid, BandWhoseLowerEdgeIsNotDrawnIsNotLabelled) {
  GridArgs args;  // lower limit 20 Hz: the 20 Hz band's edge (17.9 Hz) lies below it
  args.thirdOctave = true;
  RecordingCanvas canvas(args.width, args.height);
  LogChart chart;
  DrawGrid(chart, canvas, args);
  std::vector<std::string> bandTexts;
  for (const auto& text : canvas.texts()) {
    if (text.font.escapement == 900) bandTexts.push_back(text.text);
  }
  // Fatal, because front() on an empty vector is undefined.
  ASSERT_FALSE(bandTexts.empty());
  // The next edge, 22.4 Hz, is above the limit and opens the 25 Hz band. One of the 31 bands is
  // lost, and its label goes together with its line, which is why both counts are 30.
  EXPECT_EQ(bandTexts.front(), "25 Hz");
  EXPECT_EQ(bandTexts.size(), 30u);
  EXPECT_EQ(VerticalLineColumns(canvas, args.height).size(), 30u);
}

TEST(DrawLogGrid, BandsAreLabelledFromTheFirstEdgeAboveTheLowerLimit) {
  // 0.5 Hz per bin. The edges near the bottom: 17.89 Hz (16 | 20), 22.36, 28.06, 35.50 (31.5 | 40).
  struct Case {
    std::uint16_t lowerBin;
    const char* firstLabel;
    std::size_t bands;
  };
  // Bin 35 is 17.5 Hz, below the lowest edge, so all 31 bands remain; bin 36 is 18 Hz and costs
  // the first. Bin 70 is 35 Hz and has passed three edges, leaving 28. Bin 71 is 35.5 Hz, just
  // above the edge at 35.496, so the 40 Hz band goes too and 27 are left.
  const Case cases[] = {{35, "20 Hz", 31}, {36, "25 Hz", 30}, {70, "40 Hz", 28}, {71, "50 Hz", 27}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lowerBin / 2.0);
    GridArgs args;
    args.width = 600;
    args.sampleRate = 1000;
    args.halfSize = 1000;
    args.lowerBin = c.lowerBin;
    // Far beyond halfSize, but what counts here is the frequency it stands for: 40000 × 0.5 Hz.
    // The value still fits the 16-bit field.
    args.upperBin = 40000;  // 20 kHz
    args.thirdOctave = true;
    RecordingCanvas canvas(args.width, args.height);
    LogChart chart;
    DrawGrid(chart, canvas, args);
    std::vector<std::string> bandTexts;
    for (const auto& text : canvas.texts()) {
      if (text.font.escapement == 900) bandTexts.push_back(text.text);
    }
    ASSERT_EQ(bandTexts.size(), c.bands);
    EXPECT_EQ(bandTexts.front(), c.firstLabel);
    EXPECT_EQ(bandTexts.back(), "20 kHz");
    EXPECT_EQ(VerticalLineColumns(canvas, args.height).size(), c.bands);
  }
}

TEST(DrawLogGrid, DrawsFillLevelGridFrequencyGridMarkersThenTheLabelsOverThem) {
  GridArgs args;
  args.markersShown = true;
  args.markerX1 = 40;
  args.markerX2 = 80;
  RecordingCanvas canvas(args.width, args.height);
  LogChart chart;
  DrawGrid(chart, canvas, args);
  // 0 fill, 1 level grid, 2 frequency grid, 3 markers, 4 labels: never back to an earlier
  // layer, so no line cuts a label.
  int layer = 0;
  for (const auto& call : canvas.calls()) {
    // Calls that draw nothing, such as colour or font changes and pen moves, keep the current
    // layer and so pass the comparison.
    int at = layer;
    if (std::holds_alternative<RecordingCanvas::Filled>(call)) at = 0;
    if (const auto* line = std::get_if<RecordingCanvas::Line>(&call)) {
      // The style is tested before the direction: a marker is vertical too and would otherwise
      // count as part of the frequency grid.
      at = line->style == PenStyle::Dotted ? 3 : line->from.y == line->to.y ? 1 : 2;
    }
    if (const auto* text = std::get_if<RecordingCanvas::Text>(&call)) {
      at = 4;
      EXPECT_EQ(text->background, ChartColors()[TDisplayColors::Background]) << text->text << " is opaque";
    }
    EXPECT_GE(at, layer);
    layer = at;
  }
  // Reaching layer 4 shows that labels were written at all; the loop alone would accept a drawing
  // that stopped earlier.
  EXPECT_EQ(layer, 4);
}

TEST(DrawLogGrid, MarkersAreDottedFullHeightLines) {
  GridArgs args;
  args.markersShown = true;
  args.markerX1 = 10;
  args.markerX2 = 300;
  RecordingCanvas canvas(args.width, args.height);
  LogChart chart;
  DrawGrid(chart, canvas, args);
  const auto colors = ChartColors();
  const auto lines = canvas.lines();
  ASSERT_GE(lines.size(), 2u);
  // The markers are the last two lines drawn, markerX1 before markerX2. The labels that follow are
  // texts and do not appear among the lines.
  const auto& first = lines[lines.size() - 2];
  const auto& second = lines.back();
  EXPECT_EQ(first.from.x, 10);
  EXPECT_EQ(first.from.y, 0);
  EXPECT_EQ(first.to.x, 10);
  EXPECT_EQ(first.to.y, 400);
  EXPECT_EQ(second.from.x, 300);
  EXPECT_EQ(second.to.y, 400);
  for (const auto* line : {&first, &second}) {
    EXPECT_EQ(line->color, colors[TDisplayColors::Marker]);
    EXPECT_EQ(line->style, PenStyle::Dotted);
  }
  // Written as i + 2 < size, which avoids subtracting from an unsigned size. The style must be
  // solid again after the markers, while the pen colour stays that of the marker.
  for (std::size_t i = 0; i + 2 < lines.size(); ++i) EXPECT_EQ(lines[i].style, PenStyle::Solid);
  EXPECT_EQ(canvas.penStyle(), PenStyle::Solid);
  EXPECT_EQ(canvas.penColor(), colors[TDisplayColors::Marker]);
}

TEST(DrawLogGrid, RefusedMovesAreRetriedForTheCentreAndLowerLines) {
  struct Case {
    const char* name;
    int refused;
    int after;  // moves let through first: 0 dB, -5, -10, -15, then +5 …
    std::vector<int> moveRows;  // the first moves tried, in order
  };
  // A refused move is recorded like any other, so a retry shows up as a repeated row. Two refusals
  // at 0 dB give 200 three times before 250 follows. Eleven attempts are the limit, after which
  // the next line is begun. For +5 dB the first four moves pass, 150 is refused, and 100 comes
  // next without a second try.
  const Case cases[] = {
      {"0 dB refused twice", 2, 0, {200, 200, 200, 250}},
      {"0 dB given up after 11", 11, 0, {200, 200, 200, 200, 200, 200, 200, 200, 200, 200, 200, 250}},
      {"-5 dB refused once", 1, 1, {200, 250, 250, 300}},
      {"+5 dB tried once", 1, 4, {200, 250, 300, 350, 150, 100}},
  };
  // The same chart drawn without refusals supplies the expected number of lines, so the test does
  // not depend on how many the grid happens to have.
  GridArgs args;
  RecordingCanvas unrefused(args.width, args.height);
  LogChart reference;
  DrawGrid(reference, unrefused, args);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingCanvas canvas(args.width, args.height);
    canvas.RefuseMoves(c.refused, c.after);
    LogChart chart;
    DrawGrid(chart, canvas, args);
    const auto moves = canvas.moves();
    ASSERT_GE(moves.size(), c.moveRows.size());
    for (std::size_t i = 0; i < c.moveRows.size(); ++i) EXPECT_EQ(moves[i].to.y, c.moveRows[i]) << i;
    // Drawing goes on regardless, from wherever the pen is.
    EXPECT_EQ(canvas.lines().size(), unrefused.lines().size());
  }
}

}  // namespace
}  // namespace quarvel::chart
