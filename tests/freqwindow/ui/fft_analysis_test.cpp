#include <gtest/gtest.h>

#include <QAction>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <cmath>

#include "freqwindow/analysis_curves.h"
#include "freqwindow/display/response_chart.h"
#include "freqwindow/ui/fft_display.h"
#include "freqwindow/ui/status_panels.h"
#include "platform/qt/image_box.h"
#include "tests/freqwindow/ui/fake_frequency_host.h"
#include "tests/mainwindow/qt_app.h"
#include "tests/support/fake_dialogs.h"

namespace quarvel::freqwindow::ui {
namespace {

using common::TDisplayColors;

QColor Of(common::TColor color) { return QColor(common::RedOf(color), common::GreenOf(color), common::BlueOf(color)); }

class FftAnalysisTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { testing::QtApp(); }

  void SetUp() override {
    // A direct sound at position 100 and a reflection of half its height 40 samples later.
    host.samples[99] = 1000.0;
    host.samples[139] = 500.0;
    host.colors[TDisplayColors::Marker] = common::MakeColor(255, 0, 255);
  }
  void TearDown() override {
    if (window) window->close();
  }
  TFFTDISPLAY& Open() {
    window = new TFFTDISPLAY(nullptr, host, dialogs);
    window->resize(700, 400);
    window->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
    return *window;
  }
  QAction& Act(const char* name) {
    QAction* action = window->Action(QString::fromLatin1(name));
    EXPECT_NE(action, nullptr) << name;
    return *action;
  }
  const QImage& Picture() { return window->PBFFT().Picture(); }
  // The rows of `slot`'s colour in column x.
  std::vector<int> Rows(int x, TDisplayColors::Slot slot) {
    std::vector<int> rows;
    const QColor colour = Of(host.colors[slot]);
    for (int y = 0; y < Picture().height(); ++y) {
      if (Picture().pixelColor(x, y) == colour) rows.push_back(y);
    }
    return rows;
  }
  // The bin drawn in column x of the chart.
  int BinAt(int x) {
    const TChartView& v = window->View();
    const double binWidth = host.sampleRate / static_cast<double>(host.fftSize);
    const double f = v.LowerBin * binWidth * std::exp(x / v.XScale);
    return static_cast<int>(std::lround(f / binWidth));
  }

  testing::FakeFrequencyHost host;
  testing::FakeDialogs dialogs;
  QPointer<TFFTDISPLAY> window;
};

// A pure delay's group delay is flat: on its own scale, centred on the delay to a tenth of the
// scale, it lies near the chart's middle row whether it is a flight time or a tweeter's
// fraction of a millisecond.
TEST_F(FftAnalysisTest, GroupDelayWithoutPhaseRePeakReadsOnItsOwnScale) {
  host.samples[139] = 0.0;
  host.cutRight = 1000;
  for (const int delay : {573, 9}) {  // 12.99 ms and 0.2 ms at 44.1 kHz
    SCOPED_TRACE(delay);
    host.samples.assign(host.samples.size(), 0.0);
    host.samples[static_cast<std::size_t>(delay)] = 1000.0;
    TFFTDISPLAY& w = Open();
    Act("GROUPDELAY1").trigger();
    ASSERT_EQ(w.Analysis().extra, TExtraCurve::GroupDelay);
    const int middle = w.View().ClientHeight / 2;
    const auto first = Rows(40, TDisplayColors::Marker);
    ASSERT_FALSE(first.empty());
    EXPECT_LE(std::abs(first.front() - middle), w.View().ClientHeight / 20 + 1);
    for (int x = 40; x < Picture().width() - 100; x += 29) {
      SCOPED_TRACE(x);
      const auto rows = Rows(x, TDisplayColors::Marker);
      ASSERT_FALSE(rows.empty());
      EXPECT_LE(std::abs(rows.front() - first.front()), 1);
      EXPECT_LE(std::abs(rows.back() - first.front()), 1);
    }
    window->close();
  }
}

TEST_F(FftAnalysisTest, StatusPanelZeroNamesTheOctaveFractionWhileOneIsChosen) {
  TFFTDISPLAY& w = Open();
  EXPECT_EQ(w.StatusPanelText(0), "Smooth: 0");
  Act("OCTAVE61").trigger();
  EXPECT_EQ(w.StatusPanelText(0), "Smooth: 1/6 oct");
  // The N-bin smoothing set meanwhile is not what the curve shows.
  Act("SMOOTHING1").trigger();
  w.Werte().setText(QStringLiteral("4"));
  EXPECT_EQ(w.StatusPanelText(0), "Smooth: 1/6 oct");
  Act("OCTAVEVAR1").trigger();
  EXPECT_EQ(w.StatusPanelText(0), "Smooth: var oct");
  Act("OCTAVE481").trigger();
  const QLabel& panel = w.Panels().Panel(0);
  EXPECT_EQ(panel.text(), "Smooth: 1/48 oct");
  EXPECT_GE(panel.contentsRect().width(), panel.fontMetrics().horizontalAdvance(panel.text()));
  Act("OCTAVENONE1").trigger();
  EXPECT_EQ(w.StatusPanelText(0), "Smooth: 4");
}

TEST_F(FftAnalysisTest, MinimumPhaseIsDrawnOnThePhaseScale) {
  TFFTDISPLAY& w = Open();
  Act("MINIMUMPHASE1").trigger();
  TAnalysisChoice choice;
  choice.extra = TExtraCurve::MinimumPhase;
  const auto expected = ComputeAnalysisCurves(w.Document(), host.sampleRate, choice);
  ASSERT_TRUE(expected);
  const double middle = w.View().ClientHeight / 2.0;
  for (int x = 40; x < Picture().width() - 5; x += 37) {
    SCOPED_TRACE(x);
    const double phase = expected->extra[static_cast<std::size_t>(BinAt(x))];
    const int y = static_cast<int>(std::lround(middle - phase * middle / std::numbers::pi));
    const auto rows = Rows(x, TDisplayColors::Marker);
    ASSERT_FALSE(rows.empty());
    EXPECT_LE(rows.front(), y + 3);
    EXPECT_GE(rows.back(), y - 3);
  }
}

TEST_F(FftAnalysisTest, OctaveSmoothingDrawsTheSmoothedLevelAndNoneBringsTheDefaultBack) {
  TFFTDISPLAY& w = Open();
  const QImage before = Picture().copy();
  // The comb of the reflection spans 20·log10(0.5) … 20·log10(1.5) dB; a 1/1-octave band
  // averages many of its 1102 Hz periods at high frequencies, so the curve lies near its
  // power mean, 10·log10(1.25) re the mean magnitude.
  Act("OCTAVE11").trigger();
  ASSERT_TRUE(w.Analysis().octave);
  EXPECT_EQ(w.Analysis().octave->n, 1);
  EXPECT_NE(Picture(), before);
  TAnalysisChoice choice;
  choice.octave = analysis::OctaveFraction{.n = 1};
  const auto expected = ComputeAnalysisCurves(w.Document(), host.sampleRate, choice);
  ASSERT_TRUE(expected);
  const int x = Picture().width() - 40;
  const double level = expected->bins[static_cast<std::size_t>(BinAt(x))].magnitude;
  const auto curve = Rows(x, TDisplayColors::Curve);
  ASSERT_FALSE(curve.empty());
  EXPECT_LE(curve.back() - curve.front(), 3);  // smooth: no comb across the column
  // The smoothed level within the curve's rows, on the default curve's reference.
  double sum = 0.0;
  int count = 0;
  for (std::int32_t k = w.Document().FirstBin; k <= w.View().UpperBin; ++k) {
    if (w.Document().LinRaw[static_cast<std::size_t>(k)].magnitude > 0) {
      sum += w.Document().LinRaw[static_cast<std::size_t>(k)].magnitude;
      ++count;
    }
  }
  const double db = 20.0 * std::log10(level / (sum / count)) + w.View().GainDb;
  const int y = static_cast<int>(std::lround(w.View().ClientHeight / 2.0 - db * w.View().YScale));
  EXPECT_LE(curve.front(), y + 2);
  EXPECT_GE(curve.back(), y - 2);
  Act("OCTAVENONE1").trigger();
  EXPECT_EQ(Picture(), before);
}

TEST_F(FftAnalysisTest, PhaseReThePeakOfAPureDelayIsFlatAtZero) {
  host.samples[139] = 0.0;
  TFFTDISPLAY& w = Open();
  Act("PHASERESPONSE1").trigger();
  Act("PHASEREPEAK1").trigger();
  EXPECT_TRUE(w.Analysis().phaseRePeak);
  const int middle = w.View().ClientHeight / 2;
  for (int x = 60; x < Picture().width() - 5; x += 41) {
    SCOPED_TRACE(x);
    const auto rows = Rows(x, TDisplayColors::Phase);
    ASSERT_FALSE(rows.empty());
    EXPECT_LE(std::abs(rows.front() - middle), 1);
    EXPECT_LE(std::abs(rows.back() - middle), 1);
  }
}

TEST_F(FftAnalysisTest, TheSmoothModeOffersNoAnalysis) {
  host.smooth = true;
  host.fftSize = 32768;
  Open();
  for (const char* item : {"OCTAVESMOOTHING1", "PHASEREPEAK1", "UNWRAPPHASE1", "ANALYSISCURVE1"}) {
    EXPECT_FALSE(Act(item).isEnabled()) << item;
  }
}

}  // namespace
}  // namespace quarvel::freqwindow::ui
