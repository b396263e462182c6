#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <random>
#include <utility>

#include "platform/qt/line_raster.h"

namespace quarvel::platform::qt {
namespace {

using Pixel = std::pair<int, int>;

// Every pixel of the runs, with the number of runs that covered it.
std::map<Pixel, int> Rasterise(Point from, Point to, PenStyle style, const PixelArea& area) {
  std::map<Pixel, int> pixels;
  RasterLine(from, to, style, area, [&](const Rect& run) {
    EXPECT_TRUE(run.right - run.left == 1 || run.bottom - run.top == 1) << "runs are one pixel thick";
    for (int y = run.top; y < run.bottom; ++y)
      for (int x = run.left; x < run.right; ++x) ++pixels[{x, y}];
  });
  return pixels;
}

std::map<Pixel, int> Inside(const std::map<Pixel, int>& pixels, const PixelArea& area) {
  std::map<Pixel, int> inside;
  for (const auto& [pixel, count] : pixels) {
    if (pixel.first >= area.left && pixel.first < area.right && pixel.second >= area.top &&
        pixel.second < area.bottom) {
      inside[pixel] = count;
    }
  }
  return inside;
}

// The unclipped raster is the oracle: the clipped one must give exactly its pixels inside
// the area, whatever part of the line the area holds.
TEST(LineRasterClip, RandomLinesAndAreasGiveTheUnclippedPixelsInside) {
  std::mt19937 random(378272);
  std::uniform_int_distribution<int> coordinate(-60, 60);
  std::uniform_int_distribution<int> corner(-25, 25);
  std::uniform_int_distribution<int> extent(0, 20);
  for (int n = 0; n < 3000; ++n) {
    const Point from{coordinate(random), coordinate(random)};
    const Point to{coordinate(random), coordinate(random)};
    const int left = corner(random);
    const int top = corner(random);
    const PixelArea area{left, top, left + extent(random), top + extent(random)};
    const PenStyle style = n % 2 ? PenStyle::Dotted : PenStyle::Solid;
    SCOPED_TRACE(::testing::Message() << "(" << from.x << "," << from.y << ") -> (" << to.x << "," << to.y
                                      << ") in [" << area.left << "," << area.right << ") x [" << area.top << ","
                                      << area.bottom << ")" << (n % 2 ? " dotted" : ""));
    ASSERT_EQ(Rasterise(from, to, style, area), Inside(Rasterise(from, to, style, kEveryPixel), area));
  }
}

// A line along a lattice direction (a, b) has the same pixels wherever along it it starts,
// as long as the starts lie a whole number of (a, b) apart; the dotted phase stays when that
// number of steps is a multiple of the dot period.
TEST(LineRasterClip, FarStartsGiveTheShortLinesPixels) {
  struct Case {
    const char* name;
    Point direction;
    int farRepeats;   // of the direction, either side of the centre
    int nearRepeats;
  };
  const Case cases[] = {
      {"shallow right", {3, 1}, 715827880, 6},
      {"shallow left", {-5, 2}, 429496728, 6},
      {"steep down", {1, 4}, 536870910, 6},
      {"steep up left", {-2, -7}, 306783372, 6},
      {"diagonal", {1, -1}, 2147483640, 12},
      {"horizontal", {1, 0}, 2147483640, 30},
  };
  const Point centre{4, 3};
  const PixelArea area{-8, -6, 14, 12};
  for (const Case& c : cases) {
    for (const PenStyle style : {PenStyle::Solid, PenStyle::Dotted}) {
      SCOPED_TRACE(::testing::Message() << c.name << (style == PenStyle::Dotted ? " dotted" : ""));
      const auto along = [&](int repeats) {
        return Point{centre.x + repeats * c.direction.x, centre.y + repeats * c.direction.y};
      };
      const auto majorSteps = [&](int repeats) {
        return static_cast<long long>(repeats) * std::max(std::abs(c.direction.x), std::abs(c.direction.y));
      };
      ASSERT_EQ((majorSteps(c.farRepeats) - majorSteps(c.nearRepeats)) % kDotPeriod, 0) << "phase kept";
      const auto nearPixels = Inside(Rasterise(along(-c.nearRepeats), along(c.nearRepeats), style, kEveryPixel), area);
      ASSERT_FALSE(nearPixels.empty());
      EXPECT_EQ(Rasterise(along(-c.farRepeats), along(c.farRepeats), style, area), nearPixels);
    }
  }
}

TEST(LineRasterClip, DottedPhaseCountsFromTheFarStart) {
  // Three steps further out, the pattern inside turns over: on where it was off.
  const PixelArea area{0, 0, 30, 1};
  const auto far = Rasterise({-2000000001, 0}, {40, 0}, PenStyle::Dotted, area);
  ASSERT_FALSE(far.empty());
  for (int x = 0; x < 30; ++x) {
    SCOPED_TRACE(x);
    const long long step = static_cast<long long>(x) + 2000000001;
    EXPECT_EQ(far.contains({x, 0}), step % kDotPeriod < kDotOn);
  }
}

TEST(LineRasterClip, SaturatedEndsFinishWithTheirPixelsInside) {
  struct Case {
    Point from, to;
    std::size_t pixels;  // inside the 20 × 10 area
  };
  const Case cases[] = {
      {{5, 5}, {INT_MAX, 5}, 15},
      {{5, 5}, {INT_MIN, 5}, 6},
      {{5, 5}, {5, INT_MIN}, 6},
      {{5, 5}, {5, INT_MAX}, 5},
      {{INT_MIN, INT_MIN}, {INT_MAX, INT_MAX}, 10},
      {{INT_MAX, INT_MIN + 20}, {INT_MIN + 20, INT_MAX}, 10},
      {{INT_MIN, 3}, {INT_MAX, 3}, 20},
      {{INT_MIN, 50}, {INT_MAX, 50}, 0},
  };
  const PixelArea area{0, 0, 20, 10};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "(" << c.from.x << "," << c.from.y << ") -> (" << c.to.x << "," << c.to.y
                                      << ")");
    const auto pixels = Rasterise(c.from, c.to, PenStyle::Solid, area);
    EXPECT_EQ(pixels.size(), c.pixels);
    for (const auto& [pixel, count] : pixels) EXPECT_EQ(count, 1);
  }
}

TEST(LineRasterClip, EmptyAreaDrawsNothing) {
  EXPECT_TRUE(Rasterise({0, 0}, {10, 3}, PenStyle::Solid, PixelArea{}).empty());
  EXPECT_TRUE(Rasterise({0, 0}, {10, 3}, PenStyle::Solid, PixelArea{5, 0, 5, 10}).empty());
}

}  // namespace
}  // namespace quarvel::platform::qt
