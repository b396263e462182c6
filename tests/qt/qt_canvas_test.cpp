/*
 * Draws lines, fills and text through QtCanvas into small in-memory images and checks the result
 * by exact pixel colour. Line and fill tests turn the image into rows of '#' and '.' and compare
 * them with a literal picture; text tests measure the ink against TextExtent, as glyph shapes
 * depend on the font. Where a canvas sits in a block of its own, it is destroyed before the image
 * is read. Later tests take coordinates to the limits of int, and the last compares random lines
 * with RasterLine.
 */
#include "platform/qt/qt_canvas.h"

#include <gtest/gtest.h>

#include <QFontInfo>
#include <QImage>
#include <climits>
#include <random>
#include <set>
#include <utility>
#include <vector>
#include <string>

#include "platform/qt/line_raster.h"
#include "platform/qt/qt_color.h"

namespace quarvel::platform::qt {
namespace {

constexpr TColor kGreen = common::MakeColor(0, 200, 0);
constexpr TColor kBlue = common::MakeColor(0, 0, 255);
constexpr TColor kRed = common::MakeColor(255, 0, 0);

QImage Blank(int w, int h, TColor color = common::kWhite) {
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(ToQColor(color));
  return image;
}

QImage WithDpi(int w, int h, int dpi) {
  QImage image = Blank(w, h);
  // QImage stores its resolution in dots per metre, so the value is rounded to the nearest whole
  // number: 96 / 0.0254 = 3779.5 becomes 3780, which reads back as 96 dpi.
  const int dotsPerMeter = static_cast<int>(dpi / 0.0254 + 0.5);
  image.setDotsPerMeterX(dotsPerMeter);
  image.setDotsPerMeterY(dotsPerMeter);
  return image;
}

bool Is(const QImage& image, int x, int y, TColor color) { return image.pixel(x, y) == ToQColor(color).rgb(); }

// The image as rows of '#' (pixels of `color`) and '.' (any other).
std::string Picture(const QImage& image, TColor color) {
  std::string picture;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) picture += Is(image, x, y, color) ? '#' : '.';
    picture += '\n';
  }
  return picture;
}

// The bounding box of every pixel that is not `background`; empty when there is none.
Rect InkBox(const QImage& image, TColor background) {
  // The box starts inside out, so the first ink pixel sets all four sides: one pixel at (3, 2) of
  // an 8 by 6 image turns {8, 6, 0, 0} into {3, 2, 4, 3}, with right and bottom exclusive.
  Rect box{image.width(), image.height(), 0, 0};
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (!Is(image, x, y, background)) box = {std::min(box.left, x), std::min(box.top, y),
                                              std::max(box.right, x + 1), std::max(box.bottom, y + 1)};
  return box;
}

TEST(QtCanvas, ReportsTheImageSize) {
  QImage image = Blank(37, 21);
  QtCanvas canvas(image);
  EXPECT_EQ(canvas.Width(), 37);
  EXPECT_EQ(canvas.Height(), 21);
}

// {2, 1, 6, 4} fills columns 2 to 5 and rows 1 to 3, which makes 4 by 3 pixels. The other two
// rectangles would show up in row 5 if an empty or inverted one painted anything.
TEST(QtCanvas, FillRectLeavesOutRightAndBottomEdges) {
  QImage image = Blank(8, 6);
  {
    QtCanvas canvas(image);
    canvas.SetBrushColor(kRed);
    canvas.FillRect({2, 1, 6, 4});
    canvas.FillRect({7, 5, 7, 6});  // empty
    canvas.FillRect({5, 5, 3, 6});  // inverted
  }
  EXPECT_EQ(Picture(image, kRed),
            "........\n"
            "..####..\n"
            "..####..\n"
            "..####..\n"
            "........\n"
            "........\n");
}

// The start pixel belongs to a line and the end pixel does not, so a line has as many pixels as
// the larger of its two distances: (11, 7) to (7, 3) draws (11, 7), (10, 6), (9, 5) and (8, 4).
TEST(QtCanvas, LinesLeaveOutTheirEndPoint) {
  QImage image = Blank(12, 8);
  {
    QtCanvas canvas(image);
    canvas.SetPenColor(kBlue);
    canvas.MoveTo(0, 0);
    canvas.LineTo(5, 0);    // horizontal: (5,0) not drawn
    canvas.MoveTo(7, 5);
    canvas.LineTo(7, 0);    // vertical upward: (7,0) not drawn
    canvas.MoveTo(11, 7);
    canvas.LineTo(7, 3);    // diagonal up-left: (7,3) not drawn
    canvas.MoveTo(2, 4);
    canvas.LineTo(2, 4);    // zero length: nothing
    canvas.MoveTo(0, 6);
    canvas.LineTo(1, 6);    // length one: the start pixel only
  }
  EXPECT_EQ(Picture(image, kBlue),
            "#####.......\n"
            ".......#....\n"
            ".......#....\n"
            ".......#....\n"
            ".......##...\n"
            ".......#.#..\n"
            "#.........#.\n"
            "...........#\n");
}

// LineTo moves the current position to its end point although that pixel stays undrawn, so the
// next line supplies it. The four lines draw 5, 4, 5 and 4 pixels, together the 18 of a 6 by 5
// frame.
TEST(QtCanvas, ClosedPolylineDrawsEveryFramePixelOnce) {
  // The print frame: each corner is the end of one line and the start of the next.
  QImage image = Blank(6, 5);
  {
    QtCanvas canvas(image);
    canvas.SetPenColor(kBlue);
    canvas.MoveTo(0, 0);
    canvas.LineTo(5, 0);
    canvas.LineTo(5, 4);
    canvas.LineTo(0, 4);
    canvas.LineTo(0, 0);
  }
  EXPECT_EQ(Picture(image, kBlue),
            "######\n"
            "#....#\n"
            "#....#\n"
            "#....#\n"
            "######\n");
}

// A dotted line repeats three pixels on and three off, counted from its start. The second dotted
// line would leave marks in the picture if LineTo had not carried the position on to (16, 0).
TEST(QtCanvas, DottedPenAndCurrentPosition) {
  QImage image = Blank(16, 3);
  {
    QtCanvas canvas(image);
    canvas.SetPenColor(kBlue);
    canvas.SetPenStyle(PenStyle::Dotted);
    canvas.MoveTo(0, 0);
    canvas.LineTo(16, 0);
    canvas.LineTo(16, 2);  // continues from (16, 0): off the image, clipped
    canvas.SetPenStyle(PenStyle::Solid);
    canvas.MoveTo(15, 2);
    canvas.LineTo(10, 2);
  }
  EXPECT_EQ(Picture(image, kBlue),
            "###...###...###.\n"
            "................\n"
            "...........#####\n");
}

// The text background is painted with the brush, so the ink must fill exactly the box that
// TextExtent gives from the TextOut position, with no green left inside.
TEST(QtCanvas, TextBoxIsOpaqueInTheBrushColour) {
  QImage image = Blank(120, 40, kGreen);
  Size extent;
  {
    QtCanvas canvas(image);
    canvas.SetFont({.name = "Arial", .size = 10, .color = common::kWhite});
    canvas.SetBrushColor(kBlue);
    extent = canvas.TextExtent("Hg 10");
    canvas.TextOut(5, 7, "Hg 10");
  }
  ASSERT_GT(extent.cx, 0);
  ASSERT_GT(extent.cy, 0);
  const Rect box{5, 7, 5 + extent.cx, 7 + extent.cy};
  EXPECT_EQ(InkBox(image, kGreen).left, box.left);
  EXPECT_EQ(InkBox(image, kGreen).top, box.top);
  EXPECT_EQ(InkBox(image, kGreen).right, box.right);
  EXPECT_EQ(InkBox(image, kGreen).bottom, box.bottom);
  int blue = 0;
  int white = 0;
  for (int y = box.top; y < box.bottom; ++y) {
    for (int x = box.left; x < box.right; ++x) {
      EXPECT_FALSE(Is(image, x, y, kGreen)) << x << "," << y;
      blue += Is(image, x, y, kBlue);
      white += Is(image, x, y, common::kWhite);
    }
  }
  EXPECT_GT(blue, white);
  EXPECT_GT(white, 0);
}

TEST(QtCanvas, RotatedTextRunsUpwardFromItsOrigin) {
  // Ink of a mark at the start of the text and of one at its end, with the box in the
  // background colour: the start lies just above y, the end near y - textWidth.
  const Font labelFont{.name = "ARIAL", .size = 12, .sizeInPixels = true, .escapement = 900, .weight = 300};
  // The three strings have the same length and keep each mark in its place, so a position found
  // with one mark alone also holds for the whole text.
  const std::string text = "I        I";
  const std::string first = "I         ";
  const std::string last = "         I";
  auto draw = [&](const std::string& s, Size* extent) {
    QImage image = Blank(60, 120, kGreen);
    QtCanvas canvas(image);
    canvas.SetFont(labelFont);
    // With the brush in the background colour the opaque box cannot be told from the image, and
    // InkBox sees the glyphs only.
    canvas.SetBrushColor(kGreen);
    *extent = canvas.TextExtent(s);
    canvas.TextOut(20, 100, s);
    return InkBox(image, kGreen);
  };
  Size extent;
  const Rect whole = draw(text, &extent);
  Size unused;
  const Rect start = draw(first, &unused);
  const Rect end = draw(last, &unused);
  // At escapement 900 the extent turns with the text: its height cy lies across the screen, to the
  // right of x, and its width cx goes up from y.
  EXPECT_GE(whole.left, 20);
  EXPECT_LE(whole.right, 20 + extent.cy);
  EXPECT_GE(whole.top, 100 - extent.cx);
  EXPECT_LE(whole.bottom, 100);
  EXPECT_GT(start.top, 100 - extent.cx / 2) << "the first character sits near the origin";
  EXPECT_LT(end.bottom, 100 - extent.cx / 2) << "the last character sits near the top";
  EXPECT_GT(extent.cx, extent.cy) << "extent is along the baseline, not on screen";
}

TEST(QtCanvas, RotatedTextBoxCoversItsRotatedExtent) {
  QImage image = Blank(60, 120, kGreen);
  Size extent;
  {
    QtCanvas canvas(image);
    canvas.SetFont({.name = "Arial", .size = 12, .sizeInPixels = true, .escapement = 900});
    canvas.SetBrushColor(kBlue);
    extent = canvas.TextExtent("1.6k");
    canvas.TextOut(20, 100, "1.6k");
  }
  const Rect box = InkBox(image, kGreen);
  EXPECT_EQ(box.left, 20);
  EXPECT_EQ(box.right, 20 + extent.cy);
  EXPECT_EQ(box.top, 100 - extent.cx);
  EXPECT_EQ(box.bottom, 100);
}

TEST(QtCanvas, FontHeightFollowsThePlatformConvention) {
  // A point size gives a negative height, the em in pixels, rounded to the nearest whole number:
  // 14 points at 600 dpi are 14 * 600 / 72 = 116.67, so -117. A pixel size gives a positive height
  // that the dpi does not change.
  const struct {
    int dpi;
    Font font;
    int height;
  } cases[] = {
      {96, {.name = "Arial", .size = 8}, -11},   // 10.67 pixels
      {120, {.name = "Arial", .size = 8}, -13},  // 13.33
      {96, {.name = "Arial", .size = 9}, -12},   // 12.0
      {600, {.name = "Arial", .size = 14}, -117},
      {72, {.name = "Arial", .size = 8}, -8},
      {96, {.name = "ARIAL", .size = 12, .sizeInPixels = true}, 12},
      {600, {.name = "ARIAL", .size = 12, .sizeInPixels = true}, 12},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.dpi << " dpi, size " << c.font.size);
    QImage image = WithDpi(8, 8, c.dpi);
    QtCanvas canvas(image);
    canvas.SetFont(c.font);
    EXPECT_EQ(canvas.FontHeight(), c.height);
    const int cell = canvas.TextExtent("Ag").cy;
    if (c.font.sizeInPixels) {
      // A pixel size is the whole cell, the same on every device.
      EXPECT_LE(cell, c.height);
      EXPECT_GE(cell, c.height - 2);
      EXPECT_LT(canvas.ResolvedFont().pixelSize(), c.height) << "the em is smaller than the cell";
    } else {
      EXPECT_EQ(canvas.ResolvedFont().pixelSize(), -c.height);
      EXPECT_GE(cell, -c.height);
    }
  }
}

TEST(QtCanvas, FontNamesMapToInstalledFaces) {
  EXPECT_EQ(MapFontFamily("Arial"), "Liberation Sans");
  EXPECT_EQ(MapFontFamily("ARIAL"), "Liberation Sans");
  EXPECT_EQ(MapFontFamily("MS Sans Serif"), "Liberation Sans");
  EXPECT_EQ(MapFontFamily("DejaVu Serif"), "DejaVu Serif");
  QImage image = Blank(8, 8);
  QtCanvas canvas(image);
  canvas.SetFont({.name = "ARIAL", .size = 8});
  EXPECT_EQ(QFontInfo(canvas.ResolvedFont()).family(), "Liberation Sans") << "fonts-liberation is installed";
  // The mapped name stays inside the resolved font; the canvas still reports the name it was
  // given.
  EXPECT_EQ(canvas.CurrentFont().name, "ARIAL");
}

// Both orders of the two calls have to give the same picture: the clip {2, 2, 9, 8} stays where it
// is on the device while the drawing coordinates move by (2, 2).
TEST(QtCanvas, ClipIsInDevicePixelsAndViewportMovesTheOrigin) {
  for (const bool clipFirst : {true, false}) {
    SCOPED_TRACE(clipFirst ? "clip, then origin" : "origin, then clip");
    QImage image = Blank(12, 10);
    {
      QtCanvas canvas(image);
      canvas.SetBrushColor(kRed);
      canvas.SetPenColor(kRed);
      if (clipFirst) canvas.SetClipRect({2, 2, 9, 8});
      canvas.SetViewportOrigin(2, 2);
      if (!clipFirst) canvas.SetClipRect({2, 2, 9, 8});
      canvas.FillRect({1, 1, 20, 3});  // device (3,3)-(22,5), clipped at x 9
      canvas.MoveTo(-5, 5);
      canvas.LineTo(20, 5);  // device row 7 from x -3, clipped to 2..8
      // Columns 10 and 11 lie outside the old clip, so the last fill shows only if ClearClip
      // worked, and at the top right only if the origin is back at (0, 0).
      canvas.ClearClip();
      canvas.SetViewportOrigin(0, 0);
      canvas.FillRect({10, 0, 12, 1});
    }
    EXPECT_EQ(Picture(image, kRed),
              "..........##\n"
              "............\n"
              "............\n"
              "...######...\n"
              "...######...\n"
              "............\n"
              "............\n"
              "..#######...\n"
              "............\n"
              "............\n");
  }
}

// A line along a lattice direction has the same pixels wherever along it it starts, when the
// starts lie a whole number of directions apart (and, dotted, of dot periods): so a line from
// ±2^31 must leave exactly the pixels of a short line on the same path, clip and viewport
// included.
TEST(QtCanvas, FarLineLeavesTheShortLinesPixels) {
  struct Case {
    const char* name;
    Point direction;
    // The far ends still fit an int: 715827880 * 3 = 2147483640, and the centre's 5 makes
    // 2147483645. In the case "shallow on paper" the viewport adds 3 to such an x, which gives
    // 2147483648, one more than INT_MAX, so the shift cannot be done in plain int.
    int farRepeats;  // either side of the centre; (farRepeats − 6) × major steps is a multiple of 6
    PenStyle style;
    bool paper;      // viewport origin (3, 2) and clip (2, 1, 13, 9)
  };
  const Case cases[] = {
      {"shallow", {3, 1}, 715827880, PenStyle::Solid, false},
      {"shallow dotted", {3, 1}, 715827880, PenStyle::Dotted, false},
      {"steep up left", {-2, -7}, 306783372, PenStyle::Solid, false},
      {"steep up left dotted, on paper", {-2, -7}, 306783372, PenStyle::Dotted, true},
      {"shallow on paper", {-5, 2}, 429496728, PenStyle::Solid, true},
      {"diagonal dotted", {1, -1}, 2147483640, PenStyle::Dotted, false},
  };
  const Point centre{5, 4};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto draw = [&](int repeats) {
      QImage image = Blank(16, 12);
      QtCanvas canvas(image);
      if (c.paper) {
        canvas.SetViewportOrigin(3, 2);
        canvas.SetClipRect({2, 1, 13, 9});
      }
      canvas.SetPenColor(kBlue);
      canvas.SetPenStyle(c.style);
      canvas.MoveTo(centre.x - repeats * c.direction.x, centre.y - repeats * c.direction.y);
      canvas.LineTo(centre.x + repeats * c.direction.x, centre.y + repeats * c.direction.y);
      return Picture(image, kBlue);
    };
    // Six repeats already start and end off the image, so near and far lines both cross all of it.
    // The dots agree too, as the far start lies whole periods further back: (715827880 - 6) * 3 =
    // 6 * 357913937.
    const std::string near = draw(6);
    // Two blank pictures would also be equal, so the short line must show some pixels first.
    ASSERT_NE(near.find('#'), std::string::npos);
    EXPECT_EQ(draw(c.farRepeats), near);
  }
}

TEST(QtCanvas, DottedPhaseCountsFromTheFarStart) {
  QImage image = Blank(12, 2);
  {
    QtCanvas canvas(image);
    canvas.SetPenColor(kBlue);
    canvas.SetPenStyle(PenStyle::Dotted);
    canvas.MoveTo(-2000000001, 0);  // 2000000001 steps to x = 0: three into a period
    // The line is 4147483648 steps long, more than an int can count. The phase at x = 0 follows
    // from 2000000001 = 6 * 333333333 + 3, so the row opens with the gap.
    canvas.LineTo(INT_MAX, 0);
    canvas.SetViewportOrigin(0, 1);
    canvas.MoveTo(-2000000004, 0);  // a whole number of periods before x = 0
    canvas.LineTo(12, 0);
  }
  EXPECT_EQ(Picture(image, kBlue),
            "...###...###\n"
            "###...###...\n");
}

// The chart hands over saturated coordinates (a zero frequency, an infinite level): these
// lines must end at once with the pixels they have on the image.
TEST(QtCanvas, LinesToSaturatedCoordinatesFinish) {
  struct Case {
    Point from, to;
    const char* picture;
  };
  // The longest of these lines have 4294967295 steps, too many to walk pixel by pixel. From (4, 2)
  // to (5, INT_MIN) the one step sideways is spread over about 2^31 rows and does not show. The
  // last line lies wholly left of the image and leaves it blank.
  const Case cases[] = {
      {{2, 1}, {INT_MAX, 1}, "......\n..####\n......\n......\n"},
      {{2, 1}, {INT_MIN, 1}, "......\n###...\n......\n......\n"},
      {{4, 2}, {4, INT_MIN}, "....#.\n....#.\n....#.\n......\n"},
      {{4, 2}, {5, INT_MIN}, "....#.\n....#.\n....#.\n......\n"},
      {{1, 1}, {INT_MAX, INT_MAX}, "......\n.#....\n..#...\n...#..\n"},
      {{INT_MIN, INT_MIN}, {INT_MAX, INT_MAX}, "#.....\n.#....\n..#...\n...#..\n"},
      {{INT_MIN, 2}, {INT_MAX, 2}, "......\n......\n######\n......\n"},
      {{INT_MIN, INT_MIN}, {INT_MIN, INT_MAX}, "......\n......\n......\n......\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "(" << c.from.x << "," << c.from.y << ") -> (" << c.to.x << "," << c.to.y
                                      << ")");
    QImage image = Blank(6, 4);
    {
      QtCanvas canvas(image);
      canvas.SetPenColor(kBlue);
      canvas.MoveTo(c.from.x, c.from.y);
      canvas.LineTo(c.to.x, c.to.y);
    }
    EXPECT_EQ(Picture(image, kBlue), c.picture);
  }
}

TEST(QtCanvas, FarReachingFillCoversTheVisibleArea) {
  QImage image = Blank(6, 4);
  {
    QtCanvas canvas(image);
    canvas.SetBrushColor(kRed);
    canvas.SetViewportOrigin(1, 1);
    canvas.SetClipRect({1, 1, 5, 3});
    // Shifting the right edge by the origin passes INT_MAX, yet the fill must neither wrap round
    // nor vanish: it covers the clip, columns 1 to 4 and rows 1 and 2.
    canvas.FillRect({INT_MIN, INT_MIN, INT_MAX, INT_MAX});
  }
  EXPECT_EQ(Picture(image, kRed),
            "......\n"
            ".####.\n"
            ".####.\n"
            "......\n");
}

// Lines written straight into the image, or through the painter on a copy the test holds,
// have the pixels of the raster rule, inside the clip and moved by the viewport origin.
TEST(QtCanvas, EveryLineHasThePixelsOfTheRasterRule) {
  std::mt19937 random(11);
  std::uniform_int_distribution<int> coordinate(-8, 40);
  struct Segment {
    Point from;
    Point to;
    PenStyle style;
  };
  std::vector<Segment> segments;
  for (int i = 0; i < 300; ++i) {
    Point from{coordinate(random), coordinate(random)};
    Point to{coordinate(random), coordinate(random)};
    if (i % 3 == 0) to.x = from.x;  // vertical lines, the usual case of a trace
    segments.push_back({from, to, i % 7 == 0 ? PenStyle::Dotted : PenStyle::Solid});
  }
  constexpr Rect kClip{3, 2, 29, 27};
  constexpr Point kOrigin{2, 1};
  for (const bool shared : {false, true}) {
    for (const Segment& segment : segments) {
      SCOPED_TRACE(::testing::Message() << (shared ? "shared " : "") << segment.from.x << "," << segment.from.y
                                        << " to " << segment.to.x << "," << segment.to.y);
      QImage image = Blank(32, 30);
      QImage copy;
      {
        QtCanvas canvas(image);
        canvas.SetClipRect(kClip);
        canvas.SetViewportOrigin(kOrigin.x, kOrigin.y);
        canvas.SetPenColor(kBlue);
        canvas.SetPenStyle(segment.style);
        // The copy is taken once the canvas is set up and before the line is drawn, and it lives
        // until the pixels are checked, so a second QImage exists throughout the drawing.
        if (shared) copy = image;
        canvas.MoveTo(segment.from.x, segment.from.y);
        canvas.LineTo(segment.to.x, segment.to.y);
      }
      std::set<std::pair<int, int>> expected;
      // Each run is a rectangle in drawing coordinates. Adding the origin gives device pixels, and
      // only then is the clip applied: x = 1 becomes column 3, the first one visible. The clip
      // lies within the image, so no further bound is needed.
      RasterLine(segment.from, segment.to, segment.style, [&](const Rect& run) {
        for (int y = run.top; y < run.bottom; ++y) {
          for (int x = run.left; x < run.right; ++x) {
            const int dx = x + kOrigin.x;
            const int dy = y + kOrigin.y;
            if (dx >= kClip.left && dx < kClip.right && dy >= kClip.top && dy < kClip.bottom) expected.insert({dx, dy});
          }
        }
      });
      int wrong = 0;
      for (int y = 0; y < image.height(); ++y) {
        // Missing and surplus pixels count alike, and one total per segment keeps a failure to a
        // single message.
        for (int x = 0; x < image.width(); ++x) wrong += Is(image, x, y, kBlue) != (expected.count({x, y}) == 1);
      }
      EXPECT_EQ(wrong, 0);
    }
  }
}

}  // namespace
}  // namespace quarvel::platform::qt
