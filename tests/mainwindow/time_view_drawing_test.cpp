#include "mainwindow/display/time_view_drawing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <variant>
#include <string>
#include <vector>

#include "mainwindow/time_view_commands.h"
#include "tests/support/recording_canvas.h"

namespace quarvel::mainwindow {
namespace {

using common::MakeColor;
using common::TDisplayColors;
using platform::PenStyle;
using testing::RecordingCanvas;

// The five colours must differ, because LinesIn tells curve, grid and markers apart by colour
// alone.
constexpr common::TColor kBackground = MakeColor(1, 1, 1);
constexpr common::TColor kCurve = MakeColor(0, 255, 255);
constexpr common::TColor kGrid = MakeColor(128, 128, 128);
constexpr common::TColor kText = MakeColor(255, 0, 0);
constexpr common::TColor kMarker = MakeColor(255, 0, 255);

TDisplayColors Colors() {
  TDisplayColors colors;
  colors[TDisplayColors::Background] = kBackground;
  colors[TDisplayColors::Curve] = kCurve;
  colors[TDisplayColors::Grid] = kGrid;
  colors[TDisplayColors::Text] = kText;
  colors[TDisplayColors::Marker] = kMarker;
  return colors;
}

// A valid response of `n` samples, 0.5 at sample 100 (counted from 1) and small elsewhere.
measure::TTimeData Response(std::int32_t n) {
  measure::TTimeData data;
  data.BlockSize = n;
  data.ImpulseResponse.assign(static_cast<std::size_t>(n), 0.0);
  // Values from -0.03 to 0.03 repeat every 7 samples, so the 0.5 set below is the one peak and the
  // height of another sample can be worked out by hand.
  for (std::int32_t i = 0; i < n; ++i) data.ImpulseResponse[static_cast<std::size_t>(i)] = (i % 7 - 3) * 0.01;
  data.ImpulseResponse[99] = 0.5;
  data.Peak = 0.5;
  data.PeakPosition = 100;
  data.DataValid = true;
  return data;
}

struct Bench {
  explicit Bench(measure::TTimeData d) : data(std::move(d)) {}

  // The scene works on the view of this Bench, so scales and cuts changed by drawing can be read
  // from it afterwards. The callback holds a pointer to the Bench, which must therefore outlive
  // the scene.
  TimeViewScene Scene() {
    return {view, data, rate, 343.3, colors, separator,
            [this](int panel, const std::string& text) { panels[panel] = text; }};
  }
  void Overview(RecordingCanvas& canvas) {
    TimeViewScene scene = Scene();
    DrawOverview(scene, canvas);
  }
  void Trace(RecordingCanvas& canvas) {
    TimeViewScene scene = Scene();
    DrawTrace(scene, canvas);
  }

  TTimeView view;
  measure::TTimeData data;
  std::uint16_t rate = 44100;
  char separator = '.';
  TDisplayColors colors = Colors();
  std::map<int, std::string> panels;
};

// Keeps the order of drawing, so tests can index the result: marker 1 comes before marker 2, and
// curve segments run from left to right.
std::vector<RecordingCanvas::Line> LinesIn(const RecordingCanvas& canvas, common::TColor color) {
  std::vector<RecordingCanvas::Line> out;
  for (const auto& line : canvas.lines()) {
    if (line.color == color) out.push_back(line);
  }
  return out;
}

TEST(TimeViewDrawing, TwentyMillisecondsOn440PixelsDivideIntoMilliseconds) {
  Bench bench(Response(4096));
  bench.view.CutLeft = 1;
  bench.view.CutRight = 883;
  RecordingCanvas canvas(440, 212);
  bench.Trace(canvas);
  EXPECT_DOUBLE_EQ(bench.view.TraceXScale, 440.0 / 882.0);

  const auto texts = canvas.texts();
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].text, "Teilung: 1 ms");
  EXPECT_EQ(texts[0].at.x, 440 - canvas.TextExtent("Teilung: 1 ms").cx - 2);
  EXPECT_EQ(texts[0].at.y, 0);
  EXPECT_EQ(texts[0].font.color, kText);
  EXPECT_EQ(texts[0].background, kBackground);

  // Grid: the zero line, then a division every 22 pixels from the left cut.
  const auto grid = LinesIn(canvas, kGrid);
  ASSERT_EQ(grid.size(), 1u + 19u);
  EXPECT_EQ(grid[0].from.x, 0);
  EXPECT_EQ(grid[0].from.y, 106);
  EXPECT_EQ(grid[0].to.x, 439);
  EXPECT_EQ(grid[0].to.y, 106);
  for (int j = 1; j <= 19; ++j) {
    SCOPED_TRACE(j);
    EXPECT_EQ(grid[static_cast<std::size_t>(j)].from.x, 22 * j);
    EXPECT_EQ(grid[static_cast<std::size_t>(j)].to.x, 22 * j);
    EXPECT_EQ(grid[static_cast<std::size_t>(j)].from.y, 0);
    EXPECT_EQ(grid[static_cast<std::size_t>(j)].to.y, 211);
  }
}

// A sixth of 440 pixels is 73.3. For 4095 samples at 8000 per second, 100 ms takes 86 pixels and
// is too wide, so 10 ms is chosen. In the first row a full second would take just 26.9 pixels, yet
// the division stays at 100 ms.
TEST(TimeViewDrawing, TheDivisionIsTheLargestDecadeBelowASixthOfTheWidth) {
  struct Case {
    std::int32_t cutRight;  // from 1
    std::uint16_t rate;
    int width;
    const char* label;
  };
  const Case cases[] = {
      {131072, 8000, 440, "Teilung: 100 ms"},  // 131071 samples: 100 ms is 2.7 px
      {4096, 8000, 440, "Teilung: 10 ms"},     // 4095 samples: 100 ms is 86 px, 10 ms 8.6 px
      {442, 44100, 440, "Teilung: 1 ms"},    // 10 ms: 1 ms is 44 px
      {442, 44100, 200, "Teilung: 1 ms"},    // 1 ms is 20 px, just below 33.3
      {6, 48000, 440, "Teilung: 10 us"},     // 5 samples: 10 us is 42 px
      {45, 44100, 440, "Teilung: 100 us"},   // 44 samples: 100 us is 44 px
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Bench bench(Response(131072));
    bench.rate = c.rate;
    bench.view.CutRight = c.cutRight;
    RecordingCanvas canvas(c.width, 100);
    bench.Trace(canvas);
    ASSERT_EQ(canvas.texts().size(), 1u);
    EXPECT_EQ(canvas.texts()[0].text, c.label);
  }
}

TEST(TimeViewDrawing, ReadoutsGiveTimeAndDistanceInTheLocalesNumbers) {
  struct Case {
    char separator;
    const char* marker1;
    const char* marker2;
    const char* difference;
  };
  const Case cases[] = {{'.', "10ms 3.4m", "12.2ms 4.2m", "D: 2.2ms 0.8m"},
                        {',', "10ms 3,4m", "12,2ms 4,2m", "D: 2,2ms 0,8m"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.separator);
    Bench bench(Response(4096));
    bench.separator = c.separator;
    bench.view.Marker1 = 442;  // the sample of lag 441
    bench.view.Marker2 = 541;  // lag 540: 12.24 ms, 4.20 m; 99 positions: 2.24 ms, 0.77 m
    RecordingCanvas overview(440, 51);
    RecordingCanvas trace(440, 212);
    TimeViewScene scene = bench.Scene();
    RedrawTimeView(scene, overview, trace);
    EXPECT_EQ(bench.panels[2], c.marker1);
    EXPECT_EQ(bench.panels[3], c.marker2);
    EXPECT_EQ(bench.panels[4], c.difference);
  }
}

TEST(TimeViewDrawing, TheDifferenceIsAMagnitude) {
  Bench bench(Response(4096));
  bench.view.Marker1 = 541;
  bench.view.Marker2 = 100;
  RecordingCanvas trace(440, 212);
  bench.Trace(trace);
  EXPECT_EQ(bench.panels[4], "D: 10ms 3.4m");
  // The text function itself drops the sign, so the markers may be subtracted in either order.
  EXPECT_EQ(TimeDistanceText(-441, 44100, 343.3, '.'), "10ms 3.4m");
}

TEST(TimeViewDrawing, WithoutAResponseOnlyBackgroundGridLabelAndMarkersAreDrawn) {
  Bench bench(Response(4096));
  bench.data.DataValid = false;
  bench.view.Marker2 = 500;
  RecordingCanvas overview(440, 51);
  RecordingCanvas trace(440, 212);
  TimeViewScene scene = bench.Scene();
  RedrawTimeView(scene, overview, trace);
  EXPECT_TRUE(bench.panels.empty());
  EXPECT_TRUE(LinesIn(overview, kCurve).empty());
  EXPECT_TRUE(LinesIn(trace, kCurve).empty());
  EXPECT_EQ(LinesIn(overview, kMarker).size(), 2u);
  EXPECT_EQ(LinesIn(trace, kMarker).size(), 2u);  // on the first sample and inside
  EXPECT_EQ(trace.texts().size(), 1u);
}

TEST(TimeViewDrawing, MarkersOnTheCutsOrTheEndsAreLeftOut) {
  struct Case {
    std::int32_t marker1;
    std::int32_t marker2;
    std::size_t inOverview;
    std::size_t inTrace;
  };
  // Window 100 ... 299 of 4096 samples: the trace shows a marker on each of its samples.
  const Case cases[] = {
      {100, 300, 2, 1},  // on the first sample and just past the last
      {99, 299, 2, 1},   // just before the first and on the last
      {0, 4096, 0, 0},   // at the ends of the response
      {1, 4095, 2, 0},
      {50, 200, 2, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.marker1 << ", " << c.marker2);
    Bench bench(Response(4096));
    bench.view.CutLeft = 100;
    bench.view.CutRight = 300;
    bench.view.Marker1 = c.marker1;
    bench.view.Marker2 = c.marker2;
    RecordingCanvas overview(440, 51);
    RecordingCanvas trace(400, 212);
    TimeViewScene scene = bench.Scene();
    RedrawTimeView(scene, overview, trace);
    EXPECT_EQ(LinesIn(overview, kMarker).size(), c.inOverview);
    EXPECT_EQ(LinesIn(trace, kMarker).size(), c.inTrace);
  }
}

TEST(TimeViewDrawing, TheMarkerNotSelectedIsDotted) {
  struct Case {
    TClickMode mode;
    PenStyle marker1;
    PenStyle marker2;
  };
  const Case cases[] = {{TClickMode::cmMarker1, PenStyle::Solid, PenStyle::Dotted},
                        {TClickMode::cmMarker2, PenStyle::Dotted, PenStyle::Solid},
                        {TClickMode::cmCutLeft, PenStyle::Dotted, PenStyle::Dotted},
                        {TClickMode::cmCutRight, PenStyle::Dotted, PenStyle::Dotted}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    Bench bench(Response(4096));
    bench.view.ClickMode = c.mode;
    bench.view.CutLeft = 1;
    bench.view.CutRight = 401;
    bench.view.Marker1 = 101;
    bench.view.Marker2 = 201;
    // 4096 pixels for 4096 samples make x equal to the position in the overview. The trace has 400
    // pixels for 400 positions and counts from the left cut, so marker 1 at 101 is drawn at 101 -
    // 1 = 100.
    RecordingCanvas overview(4096, 51);
    RecordingCanvas trace(400, 212);
    TimeViewScene scene = bench.Scene();
    RedrawTimeView(scene, overview, trace);
    for (const RecordingCanvas* canvas : {&overview, &trace}) {
      const auto markers = LinesIn(*canvas, kMarker);
      ASSERT_EQ(markers.size(), 2u);
      EXPECT_EQ(markers[0].style, c.marker1);
      EXPECT_EQ(markers[1].style, c.marker2);
      EXPECT_EQ(markers[0].from.y, 0);
      EXPECT_EQ(markers[0].to.y, canvas->Height() - 1);
      // Everything after the markers is solid again.
      EXPECT_EQ(canvas->penStyle(), PenStyle::Solid);
    }
    EXPECT_EQ(LinesIn(overview, kMarker)[0].from.x, 101);
    EXPECT_EQ(LinesIn(trace, kMarker)[0].from.x, 100);
    EXPECT_EQ(LinesIn(trace, kMarker)[1].from.x, 200);
  }
}

TEST(TimeViewDrawing, TheTraceWidensANarrowWindowAfterTheOverviewShowedIt) {
  Bench bench(Response(4096));
  bench.view.CutLeft = 1000;
  bench.view.CutRight = 1002;
  RecordingCanvas overview(4096, 51);  // one pixel per position
  RecordingCanvas trace(500, 212);
  TimeViewScene scene = bench.Scene();
  RedrawTimeView(scene, overview, trace);
  EXPECT_EQ(bench.view.CutLeft, 1000);
  EXPECT_EQ(bench.view.CutRight, 1005);
  EXPECT_DOUBLE_EQ(bench.view.TraceXScale, 100.0);
  EXPECT_EQ(LinesIn(overview, kCurve).size(), 2u);  // the segments ending at 1000 and 1001
  EXPECT_EQ(LinesIn(trace, kCurve).size(), 4u);     // between the 5 samples
}

TEST(TimeViewDrawing, TheMinimumWidthKeepsTheWindowInsideTheResponse) {
  struct Case {
    std::int32_t cutLeft;
    std::int32_t cutRight;
    std::int32_t left;
    std::int32_t right;
  };
  const Case cases[] = {
      {4094, 4094, 4091, 4096},  // within 5 samples of the end: moved left, not past N
      {4091, 4093, 4091, 4096},
      {300, 200, 300, 305},      // both markers outside: 5 samples from the left cut
      {0, 0, 0, 5},              // a left cut at 0: samples 1 ... 4 only
      {1, 5000, 1, 4096},        // a window longer than the response ends at N
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.cutLeft << ", " << c.cutRight);
    Bench bench(Response(4096));
    bench.view.CutLeft = c.cutLeft;
    bench.view.CutRight = c.cutRight;
    RecordingCanvas trace(5000, 212);  // over a pixel per position: one line each
    bench.Trace(trace);
    EXPECT_EQ(bench.view.CutLeft, c.left);
    EXPECT_EQ(bench.view.CutRight, c.right);
    // One line between each two samples of the window.
    EXPECT_EQ(LinesIn(trace, kCurve).size(), static_cast<std::size_t>(c.right - std::max(c.left, 1) - 1));
  }
}

TEST(TimeViewDrawing, AnAllZeroResponseLiesOnTheZeroLine) {
  Bench bench(Response(4096));
  std::fill(bench.data.ImpulseResponse.begin(), bench.data.ImpulseResponse.end(), 0.0);
  bench.data.Peak = 0.0;
  bench.data.PeakPosition = 0;
  bench.view.CutRight = 883;
  RecordingCanvas overview(440, 50);
  RecordingCanvas trace(440, 212);
  TimeViewScene scene = bench.Scene();
  RedrawTimeView(scene, overview, trace);
  // Scaling to a peak of 0 would divide by zero, so both vertical scales are 1.0 instead. The data
  // is still valid and the curve is drawn flat at half the canvas height: 50 / 2 = 25 and 212 / 2
  // = 106.
  EXPECT_EQ(bench.view.OverviewYScale, 1.0);
  EXPECT_EQ(bench.view.TraceYScale, 1.0);
  const auto overviewLines = overview.lines();
  const auto traceCurve = LinesIn(trace, kCurve);
  ASSERT_FALSE(traceCurve.empty());
  for (const auto& line : traceCurve) {
    EXPECT_EQ(line.from.y, 106);
    EXPECT_EQ(line.to.y, 106);
  }
  for (const auto& line : overviewLines) {
    // Markers are vertical lines, so the height check does not apply to them.
    if (line.color == kMarker) continue;
    EXPECT_EQ(line.from.y, 25);
    EXPECT_EQ(line.to.y, 25);
  }
  EXPECT_EQ(LinesIn(trace, kCurve).back().to.x, 440);
}

TEST(TimeViewDrawing, TheOverviewHighlightsTheWindowAndTheTraceShowsItsSamples) {
  Bench bench(Response(4096));
  bench.view.CutLeft = 95;
  bench.view.CutRight = 105;
  RecordingCanvas overview(4096, 100);  // one pixel per position
  RecordingCanvas trace(100, 100);      // ten pixels per position
  TimeViewScene scene = bench.Scene();
  RedrawTimeView(scene, overview, trace);

  const auto curve = LinesIn(overview, kCurve);
  ASSERT_EQ(curve.size(), 10u);
  EXPECT_EQ(curve.front().to.x, 95);
  EXPECT_EQ(curve.back().to.x, 104);
  // Sample 100 (0.5, the peak) at position 100 goes to the top; the strip is 2 * Peak high.
  EXPECT_EQ(curve[5].to.x, 100);
  EXPECT_EQ(curve[5].to.y, 0);
  EXPECT_EQ(LinesIn(overview, kGrid).size(), 4096u - 10u);

  // The trace draws sample 100 at position 100, where a marker on it stands: ten pixels per
  // position from the left cut, the first sample of the window on the first column.
  const auto traced = LinesIn(trace, kCurve);
  ASSERT_EQ(traced.size(), 9u);
  EXPECT_EQ(traced[0].from.x, 0);
  EXPECT_EQ(traced[0].from.y, 50);  // sample 95, 0.0
  EXPECT_EQ(traced[4].to.x, 50);
  EXPECT_EQ(traced[4].to.y, 0);
  EXPECT_EQ(traced[3].to.y, 53);  // sample 99, -0.03
  EXPECT_EQ(traced.back().to.x, 90);  // sample 104, the last of the window
}

// The column where a view drew the vertex of the highest sample.
int PeakColumn(const RecordingCanvas& canvas) {
  const auto curve = LinesIn(canvas, kCurve);
  auto top = curve.front();
  for (const auto& line : curve) {
    if (line.to.y < top.to.y) top = line;
  }
  return top.to.x;
}

// One sample, one time: whichever command or view puts a marker on a sample, it stands where
// both views draw that sample and reads the sample's lag.
TEST(TimeViewDrawing, AMarkerOnASampleReadsItsLagFromEveryCommandAndStandsOnItInBothViews) {
  Bench bench(Response(4096));
  bench.rate = 8000;
  std::fill(bench.data.ImpulseResponse.begin(), bench.data.ImpulseResponse.end(), 0.0);
  bench.data.ImpulseResponse[299] = 0.5;  // lag 299: 37.375 ms
  bench.data.PeakPosition = 300;
  bench.view.CutLeft = 1;
  bench.view.CutRight = 801;
  RecordingCanvas overview(4096, 51);  // one pixel per position
  RecordingCanvas trace(1600, 212);    // two pixels per position
  TimeViewScene scene = bench.Scene();
  RedrawTimeView(scene, overview, trace);
  const int inOverview = PeakColumn(overview);
  const int inTrace = PeakColumn(trace);

  bench.view.ClickMode = TClickMode::cmMarker1;
  SetMarkerOnPeak(bench.view, {.blockSize = 4096, .sampleRate = 8000, .peakPosition = 300, .fftSize = 4096});
  bench.view.ClickMode = TClickMode::cmMarker2;
  ASSERT_TRUE(ClickOverview(bench.view, inOverview));
  EXPECT_EQ(bench.view.Marker1, bench.view.Marker2);
  RecordingCanvas overview2(4096, 51);
  RecordingCanvas trace2(1600, 212);
  RedrawTimeView(scene, overview2, trace2);
  EXPECT_EQ(bench.panels[2], "37.4ms 12.8m");
  EXPECT_EQ(bench.panels[3], "37.4ms 12.8m");
  EXPECT_EQ(bench.panels[4], "D: 0ms 0m");
  for (const auto& line : LinesIn(overview2, kMarker)) EXPECT_EQ(line.from.x, inOverview);
  for (const auto& line : LinesIn(trace2, kMarker)) EXPECT_EQ(line.from.x, inTrace);
  EXPECT_EQ(LinesIn(trace2, kMarker).size(), 2u);

  bench.view.ClickMode = TClickMode::cmMarker1;
  bench.view.Marker1 = 1;
  ASSERT_TRUE(ClickTrace(bench.view, inTrace));
  EXPECT_EQ(bench.view.Marker1, bench.view.Marker2);
  // The first sample has lag 0.
  bench.view.Marker1 = 1;
  RedrawTimeView(scene, overview2, trace2);
  EXPECT_EQ(bench.panels[2], "0ms 0m");
}

// Drawn after the curve on its own background: a dense signal does not hide it.
TEST(TimeViewDrawing, TheDivisionLabelIsDrawnOverTheCurve) {
  Bench bench(Response(4096));
  bench.view.CutRight = 4096;
  RecordingCanvas trace(440, 212);
  bench.Trace(trace);
  const auto& calls = trace.calls();
  const auto isText = [](const RecordingCanvas::Call& call) {
    return std::holds_alternative<RecordingCanvas::Text>(call);
  };
  const auto text = std::find_if(calls.begin(), calls.end(), isText);
  ASSERT_NE(text, calls.end());
  for (auto it = text + 1; it != calls.end(); ++it) {
    EXPECT_FALSE(std::holds_alternative<RecordingCanvas::Line>(*it));
  }
  EXPECT_EQ(std::get<RecordingCanvas::Text>(*text).background, kBackground);
}

// 441 samples on 441 pixels, the peak at sample index 99: a rectangular left half of 1 ms and a
// Hann right half of 5 ms (220.5 samples) from 0 on the bottom row to 1 on the top row.
TEST(TimeViewDrawing, TheShapedWindowsGainRunsFromTheBottomToTheTopOverTheCurve) {
  Bench bench(Response(4096));
  bench.view.CutLeft = 1;
  bench.view.CutRight = 442;
  RecordingCanvas canvas(441, 212);
  bench.Trace(canvas);
  EXPECT_TRUE(LinesIn(canvas, common::kWhite).empty());

  TimeViewScene scene = bench.Scene();
  scene.shapedWindow = TShapedWindowCurve{
      .window = {.left = {.widthMs = 1.0, .shape = analysis::WindowShape::Rectangular},
                 .right = {.widthMs = 5.0, .shape = analysis::WindowShape::Hann}},
      .reference = 99.0};
  RecordingCanvas shaped(441, 212);
  DrawTrace(scene, shaped);
  const auto lines = LinesIn(shaped, common::kWhite);
  // Whether a white line passes pixel (x, y), a line's own end included.
  const auto passes = [&](int x, int y) {
    return std::any_of(lines.begin(), lines.end(), [&](const RecordingCanvas::Line& l) {
      const int x0 = std::min(l.from.x, l.to.x);
      const int x1 = std::max(l.from.x, l.to.x);
      if (x < x0 || x > x1) return false;
      if (x0 == x1) return y >= std::min(l.from.y, l.to.y) && y <= std::max(l.from.y, l.to.y);
      const double t = static_cast<double>(x - l.from.x) / (l.to.x - l.from.x);
      return std::lround(l.from.y + t * (l.to.y - l.from.y)) == y;
    });
  };
  struct Case {
    int column;
    int row;
  };
  // Hann at 110/220.5 of the half: 0.5 + 0.5·cos(π·0.49887) = 0.50178, row 211·(1 − g) = 105.
  for (const Case c : {Case{0, 211}, Case{54, 211}, Case{56, 0}, Case{99, 0}, Case{209, 105}, Case{320, 211},
                       Case{440, 211}}) {
    SCOPED_TRACE(c.column);
    EXPECT_TRUE(passes(c.column, c.row));
    EXPECT_FALSE(passes(c.column, c.row == 0 ? 211 : 0));
  }
  // Over the curve: the window's lines come after the last line of the curve.
  const auto& calls = shaped.calls();
  std::size_t lastCurve = 0;
  std::size_t firstWindow = calls.size();
  common::TColor pen = 0;
  for (std::size_t i = 0; i < calls.size(); ++i) {
    if (const auto* set = std::get_if<RecordingCanvas::PenColorSet>(&calls[i])) pen = set->color;
    if (std::holds_alternative<RecordingCanvas::Line>(calls[i])) {
      if (pen == kCurve) lastCurve = i;
      if (pen == common::kWhite) firstWindow = std::min(firstWindow, i);
    }
  }
  EXPECT_LT(lastCurve, firstWindow);
}

}  // namespace
}  // namespace quarvel::mainwindow
