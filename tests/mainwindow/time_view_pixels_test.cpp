/*
 * Draws the time view through QtCanvas into images and checks the pixels that result. Two tests
 * compare whole images: random polylines drawn directly and through ColumnMergingCanvas, and the
 * overview of a long response against a reference that draws a line for every sample. The last
 * test probes single pixels of the trace and the overview for curve, grid, markers and label. Each
 * canvas lives in a block of its own, so it is gone before its image is read.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "mainwindow/display/column_merging_canvas.h"
#include "mainwindow/display/time_view_drawing.h"
#include "platform/qt/qt_canvas.h"
#include "platform/qt/qt_color.h"
#include "tests/mainwindow/qt_app.h"

namespace quarvel::mainwindow {
namespace {

using common::MakeColor;
using common::TColor;
using common::TDisplayColors;
using platform::Canvas;
using platform::PenStyle;
using platform::qt::QtCanvas;
using platform::qt::ToQColor;

constexpr TColor kBackground = MakeColor(0, 0, 0);
constexpr TColor kCurve = MakeColor(0, 255, 255);
constexpr TColor kGrid = MakeColor(128, 128, 128);
constexpr TColor kText = MakeColor(255, 0, 0);
constexpr TColor kMarker = MakeColor(255, 0, 255);

class TimeViewPixels : public ::testing::Test {
 protected:
  // Runs once before the first test of the fixture, since Qt needs its application object before
  // it can draw text.
  static void SetUpTestSuite() { testing::QtApp(); }
};

QImage Blank(int w, int h) {
  // A new QImage has undefined pixels; without the fill, two images could differ where nothing was
  // drawn.
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(ToQColor(kBackground));
  return image;
}

// The match is exact, so it suits unsmoothed lines but not the blended edges of text.
bool Is(const QImage& image, int x, int y, TColor color) { return image.pixel(x, y) == ToQColor(color).rgb(); }

// "same" or where the two images first differ.
std::string Compare(const QImage& a, const QImage& b) {
  // The bounds come from the first image, so both must have the same size.
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) {
      if (a.pixel(x, y) != b.pixel(x, y)) return "differ at " + std::to_string(x) + ", " + std::to_string(y);
    }
  }
  return "same";
}

// One vertex of a test polyline and the pen it is drawn in.
struct Vertex {
  int x;
  int y;
  TColor color;
  PenStyle style;
  // True starts a new polyline here without drawing a line to this point.
  bool move;
};

void Draw(Canvas& canvas, const std::vector<Vertex>& path) {
  for (const Vertex& v : path) {
    // The pen is set before every vertex, even when unchanged, so a segment has the pen of the
    // vertex it ends on.
    canvas.SetPenColor(v.color);
    canvas.SetPenStyle(v.style);
    if (v.move) {
      canvas.MoveTo(v.x, v.y);
    } else {
      canvas.LineTo(v.x, v.y);
    }
  }
}

TEST_F(TimeViewPixels, MergedColumnsGiveThePixelsOfEveryLine) {
  struct Case {
    const char* name;
    // Sets the spacing in X: at 40 the vertices 21 to 59 all fall on column 1, while at 0.5
    // neighbouring vertices are two columns apart.
    double verticesPerColumn;
    int yLow;
    int yHigh;
    double colourChange;  // chance per vertex
    double dotted;
  };
  // Few distinct Y values give repeats, zero-length lines and ties at the extremes; a range
  // beyond the image gives clipped runs.
  const Case cases[] = {
      {"dense, few values", 40.0, 10, 14, 0.02, 0.0},
      {"dense, wide", 100.0, -40, 140, 0.01, 0.0},
      {"some per column", 3.0, 0, 99, 0.05, 0.0},
      {"sparse", 0.5, 0, 99, 0.05, 0.0},
      {"mixed pens", 10.0, 20, 30, 0.1, 0.2},
  };
  const TColor palette[] = {kCurve, kGrid, kMarker};
  for (const Case& c : cases) {
    for (unsigned seed = 1; seed <= 4; ++seed) {
      SCOPED_TRACE(::testing::Message() << c.name << ", seed " << seed);
      // A fixed seed repeats the same path in each run, so a failure can be reproduced from the
      // case name and seed in the trace message.
      std::mt19937 random(seed);
      std::uniform_int_distribution<int> yOf(c.yLow, c.yHigh);
      std::uniform_real_distribution<double> chance(0.0, 1.0);
      std::vector<Vertex> path{{0, yOf(random), kCurve, PenStyle::Solid, true}};
      TColor color = kCurve;
      const int vertices = static_cast<int>(200 * c.verticesPerColumn);
      for (int i = 1; i <= vertices; ++i) {
        // A colour stays until the next change, which gives runs of one colour, whereas the style
        // is drawn afresh for each vertex.
        if (chance(random) < c.colourChange) color = palette[random() % 3];
        const PenStyle style = chance(random) < c.dotted ? PenStyle::Dotted : PenStyle::Solid;
        const bool move = chance(random) < 0.002;
        // The last vertex lands on X = 200, one column past the image, so clipping at the right
        // edge is covered too.
        path.push_back({static_cast<int>(std::lrint(i / c.verticesPerColumn)), yOf(random), color, style, move});
      }
      QImage direct = Blank(200, 100);
      QImage merged = Blank(200, 100);
      {
        QtCanvas canvas(direct);
        Draw(canvas, path);
      }
      {
        QtCanvas target(merged);
        // Declared after its target and therefore destroyed before it, so the target is still
        // there for the whole life of the merging canvas.
        ColumnMergingCanvas canvas(target);
        Draw(canvas, path);
      }
      EXPECT_EQ(Compare(merged, direct), "same");
    }
  }
}

TEST_F(TimeViewPixels, TheOverviewOfA128kResponseIsThePictureOfEverySample) {
  constexpr int n = 131072;
  constexpr int w = 1200;
  constexpr int h = 51;
  measure::TTimeData data;
  data.BlockSize = n;
  data.ImpulseResponse.resize(n);
  std::mt19937 random(7);
  std::normal_distribution<double> noise(0.0, 1.0);
  for (int i = 0; i < n; ++i) {
    // The sine fades out over the first part and leaves noise around 0. The zero line is at 25.5
    // and one unit is only 0.0085 pixels, so the noise tips the tail between rows 25 and 26. A
    // line lost in merging would show there.
    data.ImpulseResponse[static_cast<std::size_t>(i)] = 3000.0 * std::exp(-i / 4000.0) * std::sin(i * 0.05) + noise(random);
  }
  data.Peak = 3000.0;
  data.DataValid = true;
  TTimeView view;
  view.CutLeft = 1000;
  view.CutRight = 17384;
  const TDisplayColors colors = [] {
    TDisplayColors c;
    c[TDisplayColors::Curve] = kCurve;
    c[TDisplayColors::Grid] = kGrid;
    c[TDisplayColors::Marker] = kMarker;
    return c;
  }();
  TimeViewScene scene{view, data, 44100, 343.3, colors, '.', {}};
  QImage drawn = Blank(w, h);
  {
    QtCanvas canvas(drawn);
    DrawOverview(scene, canvas);
  }

  // Every sample its own line, as the strip is defined.
  QImage reference = Blank(w, h);
  {
    QtCanvas canvas(reference);
    const double xScale = static_cast<double>(w) / n;
    const double yScale = h / (2.0 * data.Peak);
    // The markers come before the curve, so the curve covers them where they cross. Changing the
    // order would change the pixels.
    for (std::int32_t marker : {view.Marker1, view.Marker2}) {
      canvas.SetPenColor(kMarker);
      canvas.SetPenStyle(marker == view.Marker1 ? PenStyle::Solid : PenStyle::Dotted);
      canvas.MoveTo(static_cast<int>(std::lrint(marker * xScale)), 0);
      canvas.LineTo(static_cast<int>(std::lrint(marker * xScale)), h - 1);
    }
    // The last marker may have left the pen dotted, and the curve has to be solid.
    canvas.SetPenStyle(PenStyle::Solid);
    canvas.MoveTo(0, h / 2);
    for (int i = 1; i <= n; ++i) {
      // The window is half open: position 1000 is in the curve's colour, 17384 is already in the
      // grid's. About 109 positions share a column, so both colours can meet in one.
      canvas.SetPenColor(i >= view.CutLeft && i < view.CutRight ? kCurve : kGrid);
      canvas.LineTo(static_cast<int>(std::lrint(i * xScale)),
                    static_cast<int>(std::lrint(h * 0.5 - data.ImpulseResponse[static_cast<std::size_t>(i - 1)] * yScale)));
    }
  }
  EXPECT_EQ(Compare(drawn, reference), "same");
}

TEST_F(TimeViewPixels, TheTraceAndItsMarkersReachTheImage) {
  measure::TTimeData data;
  data.BlockSize = 4096;
  data.ImpulseResponse.assign(4096, 0.0);
  data.ImpulseResponse[99] = 1.0;  // sample 100
  data.Peak = 1.0;
  data.PeakPosition = 100;
  data.DataValid = true;
  TTimeView view;
  view.CutLeft = 1;
  view.CutRight = 442;  // 441 samples on 882 pixels: two a sample
  view.Marker1 = 300;
  view.Marker2 = 400;
  TDisplayColors colors;
  colors[TDisplayColors::Background] = kBackground;
  colors[TDisplayColors::Curve] = kCurve;
  colors[TDisplayColors::Grid] = kGrid;
  colors[TDisplayColors::Text] = kText;
  colors[TDisplayColors::Marker] = kMarker;
  TimeViewScene scene{view, data, 44100, 343.3, colors, '.', {}};
  QImage overview = Blank(882, 51);
  QImage trace = Blank(882, 200);
  {
    QtCanvas overviewCanvas(overview);
    QtCanvas traceCanvas(trace);
    RedrawTimeView(scene, overviewCanvas, traceCanvas);
  }

  // Sample 100 is drawn at position 100: X = 198, at the top; the zero line is at 100.
  EXPECT_TRUE(Is(trace, 198, 0, kCurve) || Is(trace, 198, 1, kCurve));
  // The flank climbs 100 rows within two columns, so either column may hold the pixel at this
  // height.
  EXPECT_TRUE(Is(trace, 197, 5, kCurve) || Is(trace, 198, 5, kCurve));
  // The zero samples lie on the grid's zero line, and the curve is drawn over it.
  EXPECT_TRUE(Is(trace, 600, 100, kCurve));
  EXPECT_TRUE(Is(trace, 0, 150, kBackground));
  // Marker 1 (selected) solid at X = 598, marker 2 dotted at X = 798, three on, three off.
  for (int y = 20; y < 199; ++y) {
    // The curve runs along row 100 and covers both markers there.
    if (y == 100) continue;
    EXPECT_TRUE(Is(trace, 598, y, kMarker)) << y;
    // The pattern counts from row 0: rows 24 to 26 are drawn, and 27 to 29 show the background.
    EXPECT_TRUE(Is(trace, 798, y, y % 6 < 3 ? kMarker : kBackground)) << y;
  }
  EXPECT_TRUE(Is(trace, 598, 199, kBackground));  // the end point is left out
  // The divisions of 1 ms every 88 pixels, the label in Text over them at the top right.
  EXPECT_TRUE(Is(trace, 88, 150, kGrid));
  // A division is 44.1 samples or 88.2 pixels, so the second stands at 176.4, rounded to 176.
  EXPECT_TRUE(Is(trace, 176, 150, kGrid));
  int labelPixels = 0;  // the text is smoothed: red, of any strength
  for (int y = 0; y < 15; ++y) {
    for (int x = 882 - 80; x < 882; ++x) {
      const QColor pixel = trace.pixelColor(x, y);
      // Curve, grid and marker colours all contain green or blue, so only the text can be counted.
      labelPixels += pixel.red() > 60 && pixel.green() == 0 && pixel.blue() == 0 ? 1 : 0;
    }
  }
  EXPECT_GT(labelPixels, 20);

  // The overview: sample 100 at X = Round(100 * 882 / 4096) = 22 reaches the top, in Curve.
  EXPECT_TRUE(Is(overview, 22, 0, kCurve));
  // Position 2322 is outside the window and therefore grey. Half of 51 rows is 25.5, so either
  // middle row is accepted.
  EXPECT_TRUE(Is(overview, 500, 25, kGrid) || Is(overview, 500, 26, kGrid));
  EXPECT_TRUE(Is(overview, 65, 10, kMarker));  // marker 1 at Round(300 * 882 / 4096)
}

}  // namespace
}  // namespace quarvel::mainwindow
