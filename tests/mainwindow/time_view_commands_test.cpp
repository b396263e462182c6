/*
 * Checks the commands that move the two cuts and two markers of a time view: windows around a
 * peak, cuts taken from markers, a marker set on the peak, mouse clicks and keys. Most tests walk
 * a table whose rows hold a start state, an input and the expected positions; the loop builds a
 * fresh view, runs the command and compares the cuts and markers. Comparing the positions a
 * command should leave alone as well catches side effects. Positions count from 1, and the
 * expected values show where each command clamps, refuses or leaves things unchanged.
 */
#include "mainwindow/time_view_commands.h"

#include <gtest/gtest.h>

namespace quarvel::mainwindow {
namespace {

// Expected window of a command. One pair is enough where the markers must land on the cuts, or
// where they must keep their old values.
struct Span {
  std::int32_t cutLeft;
  std::int32_t cutRight;
};

// Cuts and markers of a view, as set before a command and expected after it.
struct Positions {
  std::int32_t cutLeft, cutRight, marker1, marker2;
};

// Builds the start state of a test. The scales are not set here, so a click test must set the one
// it needs before it clicks.
TTimeView ViewAt(Positions p, TClickMode mode = TClickMode::cmMarker1) {
  TTimeView view;
  view.ClickMode = mode;
  view.CutLeft = p.cutLeft;
  view.CutRight = p.cutRight;
  view.Marker1 = p.marker1;
  view.Marker2 = p.marker2;
  return view;
}

// EXPECT_EQ does not stop at the first mismatch, so one failing row reports every position that is
// wrong.
void ExpectPositions(const TTimeView& view, Positions p) {
  EXPECT_EQ(view.CutLeft, p.cutLeft);
  EXPECT_EQ(view.CutRight, p.cutRight);
  EXPECT_EQ(view.Marker1, p.marker1);
  EXPECT_EQ(view.Marker2, p.marker2);
}

// The window commands must put Marker1 on the left cut and Marker2 on the right cut, so a single
// span checks four fields.
void ExpectWindow(const TTimeView& view, Span span) {
  EXPECT_EQ(view.CutLeft, span.cutLeft);
  EXPECT_EQ(view.CutRight, span.cutRight);
  EXPECT_EQ(view.Marker1, span.cutLeft);
  EXPECT_EQ(view.Marker2, span.cutRight);
}

TEST(TimeViewWindows, TenAndTwentyMillisecondsAtEverySampleRate) {
  struct Case {
    std::uint16_t rate;
    std::int32_t tenMs;
    std::int32_t twentyMs;
  };
  // Lengths are rate / 100 and rate / 50 with the fraction dropped: 11025 Hz gives 110.25 and
  // 220.5, expected as 110 and 220.
  const Case cases[] = {{8000, 80, 160},   {11025, 110, 220}, {22050, 220, 441},
                        {32000, 320, 640}, {44100, 441, 882}, {48000, 480, 960}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rate);
    const TimeViewExtent extent{.blockSize = 65536, .sampleRate = c.rate, .peakPosition = 1000, .fftSize = 4096};
    TTimeView view;
    SetTenMsWindow(view, extent);
    ExpectWindow(view, {990, 990 + c.tenMs});
    // Runs on the view that the 10 ms command has just changed. The start must again come from the
    // peak, 1000 - 20 = 980, and not from the previous window.
    SetTwentyMsWindow(view, extent);
    ExpectWindow(view, {980, 980 + c.twentyMs});
  }
}

TEST(TimeViewWindows, TheWindowsStartBeforeThePeakAndEndInsideTheResponse) {
  struct Case {
    const char* name;
    // The commands share one signature, so rows for different windows can stand in one table.
    void (*command)(TTimeView&, const TimeViewExtent&);
    TimeViewExtent extent;
    Span span;
  };
  // Extents list block size N, sample rate, peak and FFT size F. The 10 ms window starts 10
  // samples before the peak, the 20 ms and SMOOTH windows 20 before, but not below 1: peak 15
  // gives -5, so 1, and the end is 1 + 882 = 883. The short windows end at N at the latest, SMOOTH
  // at N - 1: 80 + 32768 exceeds 32767 in a 32 k block. Full runs from 1 to the smaller of N and
  // F, less 1.
  const Case cases[] = {
      {"20ms at 11025", SetTwentyMsWindow, {4096, 11025, 300, 4096}, {280, 500}},
      {"20ms, peak 15", SetTwentyMsWindow, {4096, 44100, 15, 4096}, {1, 883}},
      {"10ms, peak 15", SetTenMsWindow, {4096, 44100, 15, 4096}, {5, 446}},
      {"10ms, peak 10", SetTenMsWindow, {4096, 44100, 10, 4096}, {1, 442}},
      {"20ms near the end", SetTwentyMsWindow, {4096, 44100, 4066, 4096}, {4046, 4096}},
      {"10ms near the end", SetTenMsWindow, {4096, 48000, 4000, 4096}, {3990, 4096}},
      {"SMOOTH at 64 k", SetSmoothWindow, {65536, 44100, 100, 32768}, {80, 80 + 32768}},
      {"SMOOTH at 32 k", SetSmoothWindow, {32768, 44100, 100, 32768}, {80, 32767}},
      {"SMOOTH, peak 20", SetSmoothWindow, {131072, 44100, 20, 32768}, {1, 32769}},
      {"SMOOTH reaching N - 1", SetSmoothWindow, {65536, 44100, 32789, 32768}, {32769, 65535}},
      {"Full, 4 k of 16 k", SetFullWindow, {4096, 44100, 100, 16384}, {1, 4095}},
      {"Full, 64 k of 16 k", SetFullWindow, {65536, 44100, 100, 16384}, {1, 16383}},
      {"Full, equal", SetFullWindow, {16384, 44100, 100, 16384}, {1, 16383}},
      {"Full, smooth analysis", SetFullWindow, {131072, 44100, 100, 32768}, {1, 32767}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TTimeView view;
    // Values that no row expects, so a command that forgets to set the markers fails.
    view.Marker1 = 7;
    view.Marker2 = 9;
    c.command(view, c.extent);
    ExpectWindow(view, c.span);
  }
}

TEST(TimeViewCuts, CuttingToTheMarkersKeepsTheFftSize) {
  struct Case {
    const char* name;
    // Selects CutRightToMarker when true and CutLeftToMarker when false.
    bool right;
    Positions before;
    std::int32_t fftSize;
    Span span;
  };
  // The right cut takes the larger marker, the left cut the smaller, whichever marker holds it. A
  // window longer than F is shortened at the cut being moved: for the left cut, 30000 - 4096 =
  // 25904 replaces marker 10. Equal markers change nothing. Markers left of the window put the
  // right cut at 30, before the left cut at 500; the command leaves the cuts crossed.
  const Case cases[] = {
      {"right, to the later marker", true, {100, 1000, 400, 300}, 8192, {100, 400}},
      {"right, longer than F", true, {100, 1000, 400, 20000}, 8192, {100, 100 + 8192}},
      {"right, equal markers", true, {100, 1000, 500, 500}, 8192, {100, 1000}},
      {"right, markers left of the window", true, {500, 1000, 20, 30}, 8192, {500, 30}},
      {"left, to the earlier marker", false, {100, 1000, 400, 300}, 8192, {300, 1000}},
      {"left, longer than F", false, {100, 30000, 10, 20}, 4096, {30000 - 4096, 30000}},
      {"left, equal markers", false, {100, 1000, 500, 500}, 8192, {100, 1000}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TTimeView view = ViewAt(c.before);
    (c.right ? CutRightToMarker : CutLeftToMarker)(view, c.fftSize);
    // The markers are only read, so they must come out as they went in.
    ExpectPositions(view, {c.span.cutLeft, c.span.cutRight, c.before.marker1, c.before.marker2});
  }
}

TEST(TimeViewCuts, TheMarkerGoesOnThePeakAndTheWindowHoldsIt) {
  struct Case {
    const char* name;
    TClickMode mode;
    std::int32_t cutLeft, cutRight, peak;
    // The rows write this without inner braces: their last four numbers fill it in the order left
    // cut, right cut, marker 1, marker 2.
    Positions after;
  };
  // N = 4096; the window is CutLeft ... CutRight - 1, the marker on the peak's sample p.
  const Case cases[] = {
      {"peak before the window", TClickMode::cmMarker1, 500, 1000, 12, 1, 1000, 12, 2},
      {"peak 100 before the window", TClickMode::cmMarker2, 500, 1000, 100, 80, 1000, 1, 100},
      {"peak inside", TClickMode::cmMarker2, 100, 1000, 300, 100, 1000, 1, 300},
      {"peak on the left cut", TClickMode::cmMarker1, 300, 1000, 300, 300, 1000, 300, 2},
      {"peak on the last sample", TClickMode::cmMarker1, 100, 500, 499, 100, 500, 499, 2},
      {"peak on the right cut", TClickMode::cmMarker1, 100, 500, 500, 100, 4076, 500, 2},
      {"peak behind the window", TClickMode::cmMarker1, 100, 1000, 3000, 100, 4076, 3000, 2},
      {"peak in the last 20 samples", TClickMode::cmMarker1, 100, 1000, 4090, 100, 4096, 4090, 2},
      {"peak behind, window near the end", TClickMode::cmMarker1, 100, 4080, 4090, 100, 4096, 4090, 2},
      {"cuts crossed by the markers", TClickMode::cmMarker2, 500, 400, 450, 430, 4076, 1, 450},
      {"cut mode moves no marker", TClickMode::cmCutLeft, 500, 1000, 12, 1, 1000, 1, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The markers start at 1 and 2, so these values in a row's result mean that the marker was not
    // moved.
    TTimeView view = ViewAt({c.cutLeft, c.cutRight, 1, 2}, c.mode);
    SetMarkerOnPeak(view, {.blockSize = 4096, .sampleRate = 44100, .peakPosition = c.peak, .fftSize = 4096});
    ExpectPositions(view, c.after);
    // Whatever the start state, even with crossed cuts or in a cut mode, the peak must end up
    // inside the half-open window. For example, cuts 500 and 400 with peak 450 become 430 and
    // 4076: 20 before the peak, and N - 20. A peak at or beyond N - 20 moves the right cut to N
    // instead.
    EXPECT_LE(view.CutLeft, c.peak);
    EXPECT_LT(c.peak, view.CutRight);
  }
}

TEST(TimeViewClicks, OverviewClicksSetPositionsByTheLastScale) {
  struct Case {
    TClickMode mode;
    int x;
    // Expected return value. A refused click must also leave the four positions as they were.
    bool accepted;
    Positions after;
  };
  // 4096 samples on 440 pixels; window 1000 ... 2000; a pixel is 9.309 positions.
  const Case cases[] = {
      {TClickMode::cmCutLeft, 50, true, 465, 2000, 465, 1500},
      {TClickMode::cmCutLeft, 0, true, 1, 2000, 1, 1500},  // left of sample 1's column: sample 1
      {TClickMode::cmMarker1, 0, true, 1000, 2000, 1, 1500},
      {TClickMode::cmCutLeft, 215, false, 1000, 2000, 700, 1500},  // 2001.5 is not before the right cut
      {TClickMode::cmCutLeft, 214, true, 1992, 2000, 1992, 1500},
      {TClickMode::cmCutRight, 300, true, 1000, 2793, 700, 2793},
      {TClickMode::cmCutRight, 107, false, 1000, 2000, 700, 1500},  // 996.1 is not after the left cut
      {TClickMode::cmCutRight, 439, true, 1000, 4087, 700, 4087},
      {TClickMode::cmMarker1, 100, true, 1000, 2000, 931, 1500},
      {TClickMode::cmMarker2, 439, true, 1000, 2000, 700, 4087},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << static_cast<int>(c.mode) << " at " << c.x);
    TTimeView view = ViewAt({1000, 2000, 700, 1500}, c.mode);
    // A click divides x by this scale and rounds to the nearest position: 300 / (440 / 4096) is
    // 2792.7, so 2793. An accepted cut click carries its marker along, Marker1 with the left cut
    // and Marker2 with the right, while a marker click leaves the cuts alone.
    view.OverviewXScale = 440.0 / 4096.0;
    EXPECT_EQ(ClickOverview(view, c.x), c.accepted);
    ExpectPositions(view, c.after);
  }
}

TEST(TimeViewClicks, TraceClicksCountFromTheLeftCut) {
  struct Case {
    TClickMode mode;
    int x;
    bool accepted;
    Positions after;
  };
  // Window 1000 ... 1882 on 441 pixels: two positions a pixel.
  const Case cases[] = {
      {TClickMode::cmCutLeft, 100, true, 1200, 1882, 1200, 1500},
      {TClickMode::cmCutLeft, 441, false, 1000, 1882, 700, 1500},  // on the right cut
      {TClickMode::cmCutLeft, 440, true, 1880, 1882, 1880, 1500},
      {TClickMode::cmCutRight, 100, true, 1000, 1200, 700, 1200},
      {TClickMode::cmCutRight, 0, true, 1000, 1000, 700, 1000},  // widened by the next drawing
      {TClickMode::cmMarker1, 3, true, 1000, 1882, 1006, 1500},
      {TClickMode::cmMarker2, 0, true, 1000, 1882, 700, 1000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << static_cast<int>(c.mode) << " at " << c.x);
    TTimeView view = ViewAt({1000, 1882, 700, 1500}, c.mode);
    // The position is the left cut plus x / 0.5, so x = 3 gives 1000 + 6 = 1006. The left cut must
    // stay below the right one, which refuses x = 441 at 1882, yet the right cut may land exactly
    // on the left one.
    view.TraceXScale = 0.5;
    EXPECT_EQ(ClickTrace(view, c.x), c.accepted);
    ExpectPositions(view, c.after);
  }
}

TEST(TimeViewKeys, KeysMoveTheSelectedMarkerUpToTheEdges) {
  constexpr std::int32_t n = 4096;
  struct Case {
    int key;
    std::int32_t from;
    std::int32_t to;
  };
  // Page keys step by 10, arrows by 1, and Home and End jump to 1 and n. Results are held in 1 ...
  // n: n - 5 plus 10 stops at n, and a marker starting at 0 is brought up to 1. Codes 38 and 65
  // move nothing.
  const Case cases[] = {
      {kVkPageUp, 100, 110},   {kVkPageUp, n - 11, n - 1}, {kVkPageUp, n - 10, n}, {kVkPageUp, n - 5, n},
      {kVkPageDown, 100, 90},  {kVkPageDown, 12, 2},       {kVkPageDown, 11, 1},   {kVkPageDown, 0, 1},
      {kVkEnd, 5, n},          {kVkHome, 3000, 1},         {kVkLeft, 2, 1},        {kVkLeft, 1, 1},
      {kVkRight, n - 1, n},    {kVkRight, n, n},           {38, 500, 500},         {65, 500, 500},
  };
  // Each row runs once per marker, with the other one parked at 777 to show that only the selected
  // marker reacts.
  for (TClickMode mode : {TClickMode::cmMarker1, TClickMode::cmMarker2}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(::testing::Message() << "key " << c.key << " from " << c.from);
      TTimeView view;
      view.ClickMode = mode;
      const bool first = mode == TClickMode::cmMarker1;
      (first ? view.Marker1 : view.Marker2) = c.from;
      (first ? view.Marker2 : view.Marker1) = 777;
      MoveMarkerByKey(view, c.key, n);
      EXPECT_EQ(first ? view.Marker1 : view.Marker2, c.to);
      EXPECT_EQ(first ? view.Marker2 : view.Marker1, 777);
    }
  }
}

TEST(TimeViewKeys, CutModesMoveNothing) {
  for (TClickMode mode : {TClickMode::cmCutLeft, TClickMode::cmCutRight}) {
    TTimeView view;
    view.ClickMode = mode;
    view.Marker1 = 100;
    view.Marker2 = 200;
    MoveMarkerByKey(view, kVkEnd, 4096);
    MoveMarkerByKey(view, kVkLeft, 4096);
    EXPECT_EQ(view.Marker1, 100);
    EXPECT_EQ(view.Marker2, 200);
    // The cuts are not set in this test, so 1 and 1024 are the values a new view starts with.
    // Changing those defaults breaks these two checks.
    EXPECT_EQ(view.CutLeft, 1);
    EXPECT_EQ(view.CutRight, 1024);
  }
}

}  // namespace
}  // namespace quarvel::mainwindow
