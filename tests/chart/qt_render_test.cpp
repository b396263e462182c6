#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <cmath>
#include <limits>
#include <vector>

#include "chart/log_chart.h"
#include "platform/qt/qt_canvas.h"
#include "tests/chart/chart_test_util.h"

namespace quarvel::chart {
namespace {

using testutil::ChartColors;
using testutil::GridArgs;

QColor Pixel(const QImage& image, int x, int y) { return image.pixelColor(x, y); }

QColor Of(TColor color) { return QColor(common::RedOf(color), common::GreenOf(color), common::BlueOf(color)); }

class ChartOnImage : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    static int argc = 1;
    static char name[] = "chart_qt_tests";
    static char* argv[] = {name, nullptr};
    static QGuiApplication app(argc, argv);
  }

  // The 458 × 400 chart of 20 Hz … 20 kHz with a marker at x = 300, a flat +12 dB curve and a
  // phase of 1 rad.
  QImage Render(bool thirdOctave) {
    GridArgs args;
    args.markersShown = true;
    args.markerX1 = 300;
    args.markerX2 = 300;
    args.thirdOctave = thirdOctave;
    QImage image(args.width, args.height, QImage::Format_RGB32);
    image.fill(Qt::black);
    {
      platform::qt::QtCanvas canvas(image);
      LogChart chart;
      const auto scales = testutil::DrawGrid(chart, canvas, args, colors_);
      const std::vector<dsp::TMagPhaseBin> bins(2001, {std::pow(10.0, 12.0 / 20.0), 1.0});
      chart.PlotBinCurve(canvas, bins, colors_[TDisplayColors::Curve], colors_[TDisplayColors::Phase], 1.0, false, 0.0,
                         2, 2, 2000, args.height, true, scales.x, scales.y);
    }
    return image;
  }

  TDisplayColors colors_ = ChartColors();
};

TEST_F(ChartOnImage, GridCurveAndPhaseLandOnTheirPixels) {
  const QImage image = Render(false);
  const QColor background = Of(colors_[TDisplayColors::Background]);
  const QColor grid = Of(colors_[TDisplayColors::Grid]);
  EXPECT_EQ(Pixel(image, 120, 120), background);             // between lines
  EXPECT_EQ(Pixel(image, 130, 200), grid);                   // 0 dB line
  EXPECT_EQ(Pixel(image, 130, 150), grid);                   // +5 dB line
  EXPECT_EQ(Pixel(image, 259, 120), grid);                   // 1 kHz line
  EXPECT_EQ(Pixel(image, 412, 120), grid);                   // 10 kHz line
  EXPECT_EQ(Pixel(image, 1, 200), background);               // the " 0 " label blanks its line
  EXPECT_EQ(Pixel(image, 130, 80), Of(colors_[TDisplayColors::Curve]));   // +12 dB
  EXPECT_EQ(Pixel(image, 130, 81), background);
  EXPECT_EQ(Pixel(image, 130, 136), Of(colors_[TDisplayColors::Phase]));  // 1 rad: 200 − 200 / π
  // Dotted marker: three on, three off, from the top.
  const QColor marker = Of(colors_[TDisplayColors::Marker]);
  EXPECT_EQ(Pixel(image, 300, 0), marker);
  EXPECT_EQ(Pixel(image, 300, 2), marker);
  EXPECT_EQ(Pixel(image, 300, 3), background);
  EXPECT_EQ(Pixel(image, 300, 6), marker);
}

// Bin 0 (0 Hz) lies at x = −∞ and an infinite magnitude at y = −∞: both reach the canvas as
// the far end of the int range, and the picture must come out at once with the curve going
// straight up off the top.
TEST_F(ChartOnImage, SaturatedCoordinatesDrawTheirVisiblePart) {
  GridArgs args;
  QImage image(args.width, args.height, QImage::Format_RGB32);
  {
    platform::qt::QtCanvas canvas(image);
    LogChart chart;
    const auto scales = testutil::DrawGrid(chart, canvas, args, colors_);
    std::vector<dsp::TMagPhaseBin> bins(2001, {std::pow(10.0, 12.0 / 20.0), 1.0});
    bins[100].magnitude = std::numeric_limits<double>::infinity();  // 1 kHz
    chart.PlotBinCurve(canvas, bins, colors_[TDisplayColors::Curve], colors_[TDisplayColors::Phase], 1.0, false, 0.0,
                       0, 2, 2000, args.height, true, scales.x, scales.y);
  }
  const QColor curve = Of(colors_[TDisplayColors::Curve]);
  // Up from bin 99 (x 259) and down to bin 101 (x 260).
  for (const int y : {0, 40, 79}) {
    EXPECT_EQ(Pixel(image, 259, y), curve) << y;
    EXPECT_EQ(Pixel(image, 260, y), curve) << y;
  }
  EXPECT_EQ(Pixel(image, 130, 80), curve);
  EXPECT_EQ(Pixel(image, 0, 80), curve) << "the curve from bin 0 starts at the left edge";
  EXPECT_EQ(Pixel(image, 130, 136), Of(colors_[TDisplayColors::Phase]));
}

TEST_F(ChartOnImage, BandLabelsAtTheTopNoneAtTheBottom) {
  const auto labelled = [&](const QImage& image, int top, int bottom) {
    const QColor background = Of(colors_[TDisplayColors::Background]);
    const QColor grid = Of(colors_[TDisplayColors::Grid]);
    const QColor marker = Of(colors_[TDisplayColors::Marker]);
    int count = 0;
    for (int y = top; y < bottom; ++y) {
      for (int x = 20; x < image.width(); ++x) {
        const QColor c = Pixel(image, x, y);
        count += c != background && c != grid && c != marker;
      }
    }
    return count;
  };
  const QImage decade = Render(false);
  const QImage bands = Render(true);
  // The bottom rows hold the decade labels only; curve and phase stay far above them.
  EXPECT_GT(labelled(decade, 390, 400), 0);
  EXPECT_EQ(labelled(bands, 390, 400), 0);
  EXPECT_GT(labelled(bands, 0, 40), labelled(decade, 0, 40));
}

}  // namespace
}  // namespace quarvel::chart
