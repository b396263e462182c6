/*
 * Checks RasterLine, which passes a line to a callback as rectangles one pixel thick. Rasterise
 * gathers these into a map of pixels and cover counts, and ExpectGdiLine holds the map against the
 * ideal line in floating point. Named and random lines go through that check, while the axis test
 * reads the runs directly and the dotted test uses the solid line as its reference.
 */
#include "platform/qt/line_raster.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <random>
#include <set>
#include <utility>

namespace quarvel::platform::qt {
namespace {

using Pixel = std::pair<int, int>;

// Every pixel of the runs, with the number of runs that covered it.
std::map<Pixel, int> Rasterise(Point from, Point to, PenStyle style) {
  std::map<Pixel, int> pixels;
  RasterLine(from, to, style, [&](const Rect& run) {
    EXPECT_TRUE(run.right - run.left == 1 || run.bottom - run.top == 1) << "runs are one pixel thick";
    // Right and bottom are exclusive, as in the runs themselves. Counting instead of just marking
    // lets the caller see runs that overlap.
    for (int y = run.top; y < run.bottom; ++y)
      for (int x = run.left; x < run.right; ++x) ++pixels[{x, y}];
  });
  return pixels;
}

// One pixel per step along the major axis, the start drawn, the end not, each within half a
// pixel of the ideal line: an oracle independent of how the stepping is done.
void ExpectGdiLine(Point from, Point to) {
  SCOPED_TRACE(::testing::Message() << "(" << from.x << "," << from.y << ") -> (" << to.x << "," << to.y << ")");
  const auto pixels = Rasterise(from, to, PenStyle::Solid);
  const int dx = to.x - from.x;
  const int dy = to.y - from.y;
  const bool xMajor = std::abs(dx) >= std::abs(dy);
  const int major = std::max(std::abs(dx), std::abs(dy));
  ASSERT_EQ(pixels.size(), static_cast<std::size_t>(major));
  // A zero-length line has no start pixel to look for, and the division for t below would be by
  // zero.
  if (major == 0) return;
  EXPECT_TRUE(pixels.contains({from.x, from.y}));
  EXPECT_FALSE(pixels.contains({to.x, to.y}));
  for (const auto& [pixel, count] : pixels) {
    EXPECT_EQ(count, 1) << "pixel drawn twice";
    // The signed dx or dy keeps t between 0 and 1 in either direction: for (9,3) to (0,0), the
    // pixel at x = 6 gives -3 / -9 = 1/3, and the ideal y is 3 - 1 = 2.
    const double t = xMajor ? double(pixel.first - from.x) / dx : double(pixel.second - from.y) / dy;
    EXPECT_GE(t, 0.0);
    EXPECT_LT(t, 1.0);
    const double idealMinor = xMajor ? from.y + t * dy : from.x + t * dx;
    const int minor = xMajor ? pixel.second : pixel.first;
    // The limit includes 0.5 so that a tie may round either way: from (0,0) to (-3,10), row 5 has
    // its ideal x at -1.5, and both -2 and -1 pass.
    EXPECT_LE(std::abs(minor - idealMinor), 0.5);
  }
}

TEST(LineRaster, NamedDirectionsLeaveOutTheEndPoint) {
  const struct {
    Point from, to;
  } cases[] = {
      {{0, 0}, {9, 0}},  {{9, 0}, {0, 0}},  {{3, 0}, {3, 7}},   {{3, 7}, {3, 0}},   {{0, 0}, {5, 5}},
      {{5, 5}, {0, 0}},  {{0, 5}, {5, 0}},  {{5, 0}, {0, 5}},   {{0, 0}, {1, 0}},   {{0, 0}, {1, 1}},
      {{0, 0}, {0, -1}}, {{0, 0}, {9, 3}},  {{9, 3}, {0, 0}},   {{0, 0}, {-3, 10}}, {{-4, -4}, {4, 4}},
  };
  for (const auto& c : cases) ExpectGdiLine(c.from, c.to);
}

TEST(LineRaster, RandomLinesKeepTheRules) {
  // The fixed seed repeats the same lines on each run with the same standard library, so a failure
  // can be reproduced.
  std::mt19937 random(378272);
  std::uniform_int_distribution<int> coordinate(-40, 40);
  for (int i = 0; i < 500; ++i) {
    ExpectGdiLine({coordinate(random), coordinate(random)}, {coordinate(random), coordinate(random)});
  }
}

TEST(LineRaster, ZeroLengthDrawsNothing) {
  EXPECT_TRUE(Rasterise({4, 4}, {4, 4}, PenStyle::Solid).empty());
  EXPECT_TRUE(Rasterise({4, 4}, {4, 4}, PenStyle::Dotted).empty());
}

TEST(LineRaster, AxisLinesAreSingleRuns) {
  int runs = 0;
  RasterLine({2, 1}, {40, 1}, PenStyle::Solid, [&](const Rect& run) {
    ++runs;
    EXPECT_EQ(run.left, 2);
    EXPECT_EQ(run.right, 40);
  });
  EXPECT_EQ(runs, 1);
  runs = 0;
  // Drawn upwards, the line has its start at row 40 and leaves out row 1. That makes rows 2 to 40,
  // or top 2 and bottom 41 with the exclusive edge.
  RasterLine({2, 40}, {2, 1}, PenStyle::Solid, [&](const Rect& run) {
    ++runs;
    EXPECT_EQ(run.top, 2);
    EXPECT_EQ(run.bottom, 41);
  });
  EXPECT_EQ(runs, 1);
}

TEST(LineRaster, DottedPenIsThreeOnThreeOffFromTheStart) {
  for (const auto& [from, to] : {std::pair{Point{0, 0}, Point{20, 0}}, std::pair{Point{20, 0}, Point{0, 0}},
                                 std::pair{Point{0, 20}, Point{0, 0}}, std::pair{Point{0, 0}, Point{20, 20}}}) {
    SCOPED_TRACE(::testing::Message() << "to (" << to.x << "," << to.y << ")");
    const auto solid = Rasterise(from, to, PenStyle::Solid);
    const auto dotted = Rasterise(from, to, PenStyle::Dotted);
    for (const auto& [pixel, count] : solid) {
      // The larger distance from the start is the step number in any direction: from (20,0) to
      // (0,0), x = 17 is step 3, the first one off.
      const int step = std::max(std::abs(pixel.first - from.x), std::abs(pixel.second - from.y));
      EXPECT_EQ(dotted.contains(pixel), step % 6 < 3) << "step " << step;
    }
    // The loop above visits only solid pixels, so this count is what catches dotted pixels off the
    // line.
    EXPECT_EQ(dotted.size(), 11u);  // steps 0-2, 6-8, 12-14, 18-19
  }
}

}  // namespace
}  // namespace quarvel::platform::qt
