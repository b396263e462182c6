// The chart engine drawing a full screen chart through the Qt canvas, beside plain QPainter
// drawing the same polylines on the same image, and beside the engine on a canvas that draws
// nothing (its own arithmetic alone); and the frequency window's whole repaint of such a chart.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QLine>
#include <QPainter>
#include <cmath>
#include <numbers>
#include <vector>

#include "chart/log_chart.h"
#include "freqwindow/display/response_chart.h"
#include "platform/qt/qt_canvas.h"
#include "bench/ratio_reporter.h"

namespace {

using quarvel::chart::LogChart;
using quarvel::common::MakeColor;
using quarvel::common::TDisplayColors;
namespace platform = quarvel::platform;

constexpr std::uint16_t kWidth = 1200;
constexpr std::uint16_t kHeight = 600;
constexpr std::uint16_t kHalfSize = 8192;
constexpr std::uint16_t kSampleRate = 44100;
constexpr std::uint16_t kLowerBin = 1;
constexpr std::uint16_t kUpperBin = 7430;  // 20 kHz

TDisplayColors Colors() {
  TDisplayColors c;
  c[TDisplayColors::Background] = MakeColor(255, 255, 255);
  c[TDisplayColors::Curve] = MakeColor(0, 0, 255);
  c[TDisplayColors::Grid] = MakeColor(192, 192, 192);
  c[TDisplayColors::Text] = MakeColor(0, 0, 0);
  c[TDisplayColors::Phase] = MakeColor(255, 0, 0);
  c[TDisplayColors::Marker] = MakeColor(0, 128, 0);
  return c;
}

// A ripple of a few dB and the wrapped phase of a 1 ms delay: many long phase lines.
std::vector<quarvel::dsp::TMagPhaseBin> Spectrum() {
  std::vector<quarvel::dsp::TMagPhaseBin> bins(kHalfSize + 1);
  for (std::size_t e = 0; e < bins.size(); ++e) {
    const double f = static_cast<double>(e) * kSampleRate / (2.0 * kHalfSize);
    bins[e] = {1000.0 * (1.0 + 0.5 * std::sin(static_cast<double>(e) * 0.05)),
               std::remainder(-2.0 * std::numbers::pi * f * 1e-3, 2.0 * std::numbers::pi)};
  }
  return bins;
}

void DrawChart(platform::Canvas& canvas, const std::vector<quarvel::dsp::TMagPhaseBin>& bins) {
  const TDisplayColors colors = Colors();
  LogChart chart;
  double xScale = 0;
  double yScale = 0;
  chart.DrawLogGrid(canvas, kWidth, kHeight, colors, kUpperBin, kLowerBin, 5, 20, kSampleRate, kHalfSize, true, 100,
                    900, false, xScale, yScale);
  chart.PlotBinCurve(canvas, bins, colors[TDisplayColors::Curve], colors[TDisplayColors::Phase], 1000.0, false, 0.0,
                     kLowerBin, kLowerBin, kHalfSize, kHeight, true, xScale, yScale);
}

QGuiApplication& App() {
  // Images need no display.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static int argc = 1;
  static char name[] = "chart_bench";
  static char* argv[] = {name, nullptr};
  static QGuiApplication app(argc, argv);
  return app;
}

void BM_ChartThroughQtCanvas(benchmark::State& state) {
  App();
  const auto bins = Spectrum();
  QImage image(kWidth, kHeight, QImage::Format_RGB32);
  for (auto _ : state) {
    quarvel::platform::qt::QtCanvas canvas(image);
    DrawChart(canvas, bins);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_ChartThroughQtCanvas)->Unit(benchmark::kMillisecond);

// The same magnitude and phase polylines, precomputed, as plain QPainter lines.
void BM_ReferenceQPainterLines(benchmark::State& state) {
  App();
  const auto bins = Spectrum();
  const double xScale = kWidth / std::log(static_cast<double>(kUpperBin) / kLowerBin);
  const double yScale = kHeight / 40.0;
  const double binWidth = kSampleRate / (2.0 * kHalfSize);
  const double lnMin = std::log(kLowerBin * binWidth);
  const double yc = kHeight * 0.5;
  std::vector<QPoint> magnitude;
  std::vector<QPoint> phase;
  for (std::size_t e = kLowerBin; e < bins.size(); ++e) {
    const int x = static_cast<int>(std::lrint((std::log(static_cast<double>(e) * binWidth) - lnMin) * xScale));
    magnitude.emplace_back(x, static_cast<int>(std::lrint(yc - 20 * std::log10(bins[e].magnitude / 1000.0) * yScale)));
    phase.emplace_back(x, static_cast<int>(std::lrint(yc - bins[e].phase * yc / std::numbers::pi)));
  }
  QImage image(kWidth, kHeight, QImage::Format_RGB32);
  for (auto _ : state) {
    QPainter painter(&image);
    painter.fillRect(0, 0, kWidth, kHeight, Qt::white);
    painter.setPen(QPen(Qt::blue, 0));
    for (std::size_t i = 1; i < magnitude.size(); ++i) painter.drawLine(magnitude[i - 1], magnitude[i]);
    painter.setPen(QPen(Qt::red, 0));
    for (std::size_t i = 1; i < phase.size(); ++i) painter.drawLine(phase[i - 1], phase[i]);
    painter.end();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_ReferenceQPainterLines)->Unit(benchmark::kMillisecond);

// A canvas that keeps only the pen position: the engine's own cost.
class NullCanvas : public platform::Canvas {
 public:
  int Width() const override { return kWidth; }
  int Height() const override { return kHeight; }
  void SetPenColor(platform::TColor) override {}
  void SetPenStyle(platform::PenStyle) override {}
  void SetBrushColor(platform::TColor) override {}
  platform::TColor BrushColor() const override { return 0; }
  void SetFont(const platform::Font& font) override { font_ = font; }
  const platform::Font& CurrentFont() const override { return font_; }
  void FillRect(const platform::Rect&) override {}
  bool MoveTo(int x, int y) override {
    sum_ += x + y;
    return true;
  }
  void LineTo(int x, int y) override { sum_ += x + y; }
  void TextOut(int, int, std::string_view) override {}
  platform::Size TextExtent(std::string_view text) const override { return {static_cast<int>(text.size()) * 6, 13}; }
  int FontHeight() const override { return -11; }
  void SetClipRect(const platform::Rect&) override {}
  void ClearClip() override {}
  void SetViewportOrigin(int, int) override {}
  long long sum() const { return sum_; }

 private:
  platform::Font font_;
  long long sum_ = 0;
};

void BM_EngineOnNullCanvas(benchmark::State& state) {
  const auto bins = Spectrum();
  NullCanvas canvas;
  for (auto _ : state) {
    DrawChart(canvas, bins);
    benchmark::DoNotOptimize(canvas.sum());
  }
}
BENCHMARK(BM_EngineOnNullCanvas)->Unit(benchmark::kMillisecond);

// The frequency window's repaint of a 16384-point linear response on a 1200 × 600 chart:
// the display curve prepared with smoothing 21 (the widest), grid, curve and phase drawn into
// the chart bitmap, and the one copy of the bitmap to the paint box.
void BM_RepaintResponse(benchmark::State& state) {
  App();
  namespace fw = quarvel::freqwindow;
  fw::TResponseData doc(2 * kHalfSize);
  doc.LinRaw = Spectrum();
  doc.LinDisplay.assign(doc.LinRaw.size(), {});
  doc.LinCalData.assign(doc.LinRaw.size(), {});
  doc.FirstBin = 38;  // a 10 ms window at N = 16384
  doc.SmoothWidth = 21;
  doc.Marks.PhaseResponse = true;
  fw::TChartView view;
  fw::CompleteFirstComputation(doc, view, kSampleRate);
  const TDisplayColors colors = Colors();
  LogChart chart;
  QImage chartBitmap(kWidth, kHeight, QImage::Format_RGB32);
  QImage paintBox;
  for (auto _ : state) {
    {
      quarvel::platform::qt::QtCanvas canvas(chartBitmap);
      fw::RenderResponse(canvas, chart, kWidth, kHeight, colors, kSampleRate, doc, view);
    }
    paintBox = chartBitmap.copy();
    benchmark::DoNotOptimize(paintBox.constBits());
  }
}
BENCHMARK(BM_RepaintResponse)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return quarvel::bench::RunBenchmarks(argc, argv,
                                       {{"BM_ChartThroughQtCanvas", "BM_ReferenceQPainterLines"},
                                        {"BM_EngineOnNullCanvas", "BM_ReferenceQPainterLines"},
                                        {"BM_RepaintResponse", "BM_ReferenceQPainterLines"}});
}
