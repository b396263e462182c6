/*
 * Checks a centred moving average over magnitudes in its two forms, and the mapping between editor
 * position, smoothing width and panel text. Both forms work in place and average the entries
 * within h of each output, h being half the width rounded down, with fewer entries near the start.
 * They part at the end of the run: the linear form goes on with shrinking windows, while the point
 * form leaves the last h + 1 entries as they were.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "freqwindow/smoothing.h"

namespace quarvel::freqwindow {
namespace {

std::vector<dsp::TMagPhaseBin> Bins(const std::vector<double>& magnitudes) {
  std::vector<dsp::TMagPhaseBin> bins;
  for (std::size_t i = 0; i < magnitudes.size(); ++i) bins.push_back({magnitudes[i], 0.1 * double(i) - 1.0});
  return bins;
}

std::vector<dsp::TFreqPoint> Points(const std::vector<double>& magnitudes) {
  std::vector<dsp::TFreqPoint> points;
  for (std::size_t i = 0; i < magnitudes.size(); ++i) points.push_back({100.0 * double(i + 1), magnitudes[i], -0.2 * double(i)});
  return points;
}

std::vector<double> Magnitudes(const auto& entries) {
  std::vector<double> m;
  for (const auto& e : entries) m.push_back(e.magnitude);
  return m;
}

// For width 5, h is 2: the first output of 3, 6, 9, 12 … is (3 + 6 + 9) / 3 = 6 and the second is
// (3 + 6 + 9 + 12) / 4 = 7.5. A point run of three entries lies wholly within the kept h + 1, so
// it does not change.
struct RunCase {
  const char* name;
  std::int32_t width;
  std::vector<double> in;
  std::vector<double> linear;  // every entry an output
  std::vector<double> points;  // the last h + 1 entries keep their values
};

// Expected values worked out by hand from the windows each output sees.
const RunCase kRunCases[] = {
    {"S = 1 changes nothing", 1, {4, 1, 7, 2}, {4, 1, 7, 2}, {4, 1, 7, 2}},
    {"S = 3 over 1 … 6", 3, {1, 2, 3, 4, 5, 6}, {1.5, 2, 3, 4, 5, 5.5}, {1.5, 2, 3, 4, 5, 6}},
    {"S = 5 (LOW): growing windows of 3 and 4, then centred",
     5,
     {3, 6, 9, 12, 15, 18, 21, 24},
     {6, 7.5, 9, 12, 15, 18, 19.5, 21},
     {6, 7.5, 9, 12, 15, 18, 21, 24}},
    {"S = 3, run of exactly S entries", 3, {2, 4, 9}, {3, 5, 6.5}, {3, 4, 9}},
    {"S = 5, run shorter than S: linear means of what lies within h", 5, {2, 4, 6},
     {4, 4, 4}, {2, 4, 6}},
    {"S = 3, one entry", 3, {7}, {7}, {7}},
};

TEST(Smoothing, LinearAndPointRunsAsTabled) {
  for (const RunCase& c : kRunCases) {
    SCOPED_TRACE(c.name);
    auto bins = Bins(c.in);
    SmoothLinearRun(bins, c.width);
    // Exact equality works here because the tabled means are multiples of 0.5, which a double
    // holds without rounding.
    EXPECT_EQ(Magnitudes(bins), c.linear);
    auto points = Points(c.in);
    SmoothPointRun(points, c.width);
    EXPECT_EQ(Magnitudes(points), c.points);
  }
}

TEST(Smoothing, PhasesAndFrequenciesStayAsTheyWere) {
  const std::vector<double> in{5, 1, 8, 3, 9, 2, 7, 4, 6, 0};
  auto bins = Bins(in);
  auto points = Points(in);
  const auto binsBefore = bins;
  const auto pointsBefore = points;
  SmoothLinearRun(bins, 5);
  SmoothPointRun(points, 5);
  for (std::size_t i = 0; i < in.size(); ++i) {
    EXPECT_EQ(bins[i].phase, binsBefore[i].phase) << i;
    EXPECT_EQ(points[i].phase, pointsBefore[i].phase) << i;
    EXPECT_EQ(points[i].frequency, pointsBefore[i].frequency) << i;
  }
}

// Against the direct mean of each centred window over a long run with the widest width.
TEST(Smoothing, UltraMatchesTheDirectCentredMean) {
  std::vector<double> in;
  // The values stay at 700 or more, so the relative tolerance below cannot shrink towards zero.
  for (int i = 0; i < 400; ++i) in.push_back(1000.0 + 300.0 * std::sin(0.05 * i) + (i % 7));
  auto bins = Bins(in);
  SmoothLinearRun(bins, 21);
  auto points = Points(in);
  SmoothPointRun(points, 21);
  const int h = 10;
  const int n = static_cast<int>(in.size());
  for (int k = 0; k < n; ++k) {
    const int first = std::max(0, k - h);
    const int last = std::min(n - 1, k + h);
    long double sum = 0;
    for (int i = first; i <= last; ++i) sum += in[std::size_t(i)];
    const double want = static_cast<double>(sum / (last - first + 1));
    EXPECT_NEAR(bins[std::size_t(k)].magnitude, want, 1e-12 * want) << "linear bin " << k;
    // With 400 entries and h = 10, points 0 … 388 are averaged and 389 … 399 keep their input
    // exactly. Point 389 keeps its value although its window, 379 … 399, still fits the run.
    if (k <= n - h - 2) {
      EXPECT_NEAR(points[std::size_t(k)].magnitude, want, 1e-12 * want) << "point " << k;
    } else {
      EXPECT_EQ(points[std::size_t(k)].magnitude, in[std::size_t(k)]) << "point " << k;
    }
  }
}

TEST(Smoothing, HalfWidthAndWidth) {
  struct Case {
    std::int32_t width, half;
  };
  for (const Case c : {Case{1, 0}, Case{3, 1}, Case{5, 2}, Case{9, 4}, Case{21, 10}}) {
    // The width is 2 · half + 1 and the position is the half width, so the two functions undo each
    // other on these odd widths.
    EXPECT_EQ(SmoothHalfWidth(c.width), c.half) << c.width;
    EXPECT_EQ(SmoothWidthOfPosition(c.half), c.width) << c.half;
  }
}

TEST(Smoothing, PresetsSetWidthAndPanelText) {
  struct Case {
    const char* caption;
    std::int32_t width;
    const char* panel;
  };
  const Case cases[] = {{"NO", 1, "Smooth: 0"}, {"LOW", 5, "Smooth: 2"}, {"MID", 9, "Smooth: 4"},
                        {"HIGH", 13, "Smooth: 6"}, {"ULTRA", 21, "Smooth: 10"}};
  ASSERT_EQ(kSmoothPresets.size(), std::size(cases));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].caption);
    EXPECT_EQ(kSmoothPresets[i].Caption, cases[i].caption);
    // No preset has width 7, so the check below passes only if the call writes the new width
    // through its argument.
    std::int32_t width = 7;
    EXPECT_EQ(ApplySmoothingPosition(width, kSmoothPresets[i].Position), cases[i].panel);
    EXPECT_EQ(width, cases[i].width);
  }
}

TEST(Smoothing, EditorModeShowsHalfWidthInItsRange) {
  const TSmoothingEditor editor = SmoothingEditor(9);
  EXPECT_EQ(editor.PanelText, "SMOOTH FAKTOR:");
  EXPECT_EQ(editor.Value, 4);
  EXPECT_EQ(editor.Minimum, 0);
  EXPECT_EQ(editor.Maximum, 10);
  EXPECT_EQ(editor.Increment, 1);
  EXPECT_EQ(SmoothPanelText(9), "Smooth: 4");
}

TEST(Smoothing, PositionOutsideTheEditorRangeIsHeldToIt) {
  std::int32_t width = 1;
  // Position 11 is held to 10, giving 2 · 10 + 1 = 21, and −1 is held to 0, giving 1. The width is
  // overwritten in both cases; an outside position is not ignored.
  EXPECT_EQ(ApplySmoothingPosition(width, 11), "Smooth: 10");
  EXPECT_EQ(width, 21);
  EXPECT_EQ(ApplySmoothingPosition(width, -1), "Smooth: 0");
  EXPECT_EQ(width, 1);
}

}  // namespace
}  // namespace quarvel::freqwindow
