// The time view of a 128 k response with the Full window (16 k samples in the trace) on a
// 1200 × 400 view, beside a plain QPainter polyline of the same samples on the same images.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPolygon>
#include <cmath>
#include <random>

#include "common/color_style.h"
#include "mainwindow/display/time_view_drawing.h"
#include "mainwindow/time_view_commands.h"
#include "platform/qt/qt_canvas.h"
#include "bench/ratio_reporter.h"

namespace {

namespace mw = quarvel::mainwindow;
using quarvel::common::TDisplayColors;

constexpr int kWidth = 1200;
constexpr int kOverviewHeight = 51;
// 400 - 51 - 7 = 342 rows: the two images and a gap of 7 make up the view's full height.
constexpr int kTraceHeight = 400 - kOverviewHeight - 7;
constexpr std::int32_t kSamples = 131072;
constexpr std::int32_t kFftSize = 16384;

// A room: a peak after 400 samples, a decaying ringing tail and a noise floor.
quarvel::measure::TTimeData Response() {
  quarvel::measure::TTimeData data;
  data.BlockSize = kSamples;
  data.ImpulseResponse.resize(kSamples);
  std::mt19937 random(17);
  std::normal_distribution<double> noise(0.0, 3.0);
  for (std::int32_t i = 0; i < kSamples; ++i) {
    // Held at 0 before the peak, so the decay starts from exp(0) = 1 at index 400.
    const double t = std::max(i - 400, 0);
    data.ImpulseResponse[static_cast<std::size_t>(i)] =
        (i >= 400 ? 8000.0 * std::exp(-t / 3000.0) * std::cos(t * 0.07) : 0.0) + noise(random);
  }
  data.Peak = 8000.0;
  // Positions count from 1: the ringing starts at index 400, which is position 401.
  data.PeakPosition = 401;
  data.DataValid = true;
  return data;
}

// Everything both benchmarks draw from, so they work on the same samples, window and image sizes.
// The member initialisers run before the constructor body, so data.PeakPosition is already set
// when SetFullWindow takes it.
struct Scene {
  quarvel::measure::TTimeData data = Response();
  mw::TTimeView view;
  TDisplayColors colors;
  QImage overview{kWidth, kOverviewHeight, QImage::Format_RGB32};
  QImage trace{kWidth, kTraceHeight, QImage::Format_RGB32};

  Scene() {
    quarvel::common::ApplyColorStyle(quarvel::common::ColorStyle::Brenvo, colors);
    mw::SetFullWindow(view, {kSamples, 44100, data.PeakPosition, kFftSize});
  }
};

void BM_RedrawTimeView(benchmark::State& state) {
  Scene s;
  mw::TimeViewScene scene{s.view, s.data, 44100, 343.3, s.colors, '.', {}};
  for (auto _ : state) {
    // The canvases are made anew in each iteration, as the reference does with its QPainter, so
    // both timings include setting up and ending the painting.
    quarvel::platform::qt::QtCanvas overview(s.overview);
    quarvel::platform::qt::QtCanvas trace(s.trace);
    mw::RedrawTimeView(scene, overview, trace);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_RedrawTimeView)->Unit(benchmark::kMillisecond);

// The reference: each view's samples as one QPainter polyline, as the time view maps them.
void BM_ReferenceQPainterPolyline(benchmark::State& state) {
  Scene s;
  const auto& x = s.data.ImpulseResponse;
  const std::int32_t length = s.view.CutRight - s.view.CutLeft;
  // One point more than there are samples: point 0 sits at the left edge at mid-height, and point
  // i shows sample i - 1.
  QPolygon overview(kSamples + 1);
  QPolygon trace(length + 1);
  for (auto _ : state) {
    const double ox = static_cast<double>(kWidth) / kSamples;
    // Scales ±Peak to the full height: oy = 51 / 16000, so a sample of 8000 lands at 25.5 - 25.5 =
    // 0, the top row, and -8000 at 51. Across, 131072 samples share 1200 pixels, about 109 to a
    // column.
    const double oy = kOverviewHeight / (2.0 * s.data.Peak);
    overview[0] = QPoint(0, kOverviewHeight / 2);
    for (std::int32_t i = 1; i <= kSamples; ++i) {
      overview[i] = QPoint(static_cast<int>(std::lrint(i * ox)),
                           static_cast<int>(std::lrint(kOverviewHeight * 0.5 - x[static_cast<std::size_t>(i - 1)] * oy)));
    }
    const double tx = static_cast<double>(kWidth) / length;
    const double ty = kTraceHeight / (2.0 * s.data.Peak);
    trace[0] = QPoint(0, kTraceHeight / 2);
    for (std::int32_t i = 1; i <= length; ++i) {
      trace[i] = QPoint(static_cast<int>(std::lrint(i * tx)),
                        static_cast<int>(std::lrint(kTraceHeight * 0.5 - x[static_cast<std::size_t>(i - 1)] * ty)));
    }
    // Mapping the points is timed along with the drawing. Each painter ends with its pass of the
    // loop, before the next image is opened.
    for (auto [image, line] : {std::pair{&s.overview, &overview}, std::pair{&s.trace, &trace}}) {
      QPainter painter(image);
      painter.fillRect(image->rect(), Qt::black);
      // Width 0 makes a cosmetic pen, which stays one pixel wide under any transform.
      painter.setPen(QPen(Qt::cyan, 0));
      painter.drawPolyline(*line);
    }
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_ReferenceQPainterPolyline)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // Fonts need the GUI application; the offscreen platform needs no display.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  // Qt takes argc by reference and may remove arguments it recognises. A count of 1 shows it only
  // the program name and leaves the benchmark flags for RunBenchmarks. The variable has to outlive
  // app, so it is declared first.
  int qtArgc = 1;
  QGuiApplication app(qtArgc, argv);
  return quarvel::bench::RunBenchmarks(argc, argv, {{"BM_RedrawTimeView", "BM_ReferenceQPainterPolyline"}});
}
