/*
 * Drives the main window by menu commands, mouse clicks and keys, and checks the resulting time
 * view: the cuts, the markers, the pixel scales and the status readouts. Measurements run on the
 * bench's simulated rig; a command starts the run, and the data is checked after Pump has let it
 * finish. Steps within a test build on each other, since a click is converted with the cuts and
 * the scale that the step before left behind. The expected numbers rest on 44100 samples a second
 * and a block of 4096 samples unless a test changes the size.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLocale>
#include <QTest>

#include "mainwindow/ui/main_window.h"
#include "measure/process_values.h"
#include "platform/memory_settings_store.h"
#include "platform/qt/image_box.h"
#include "platform/qt/qt_color.h"
#include "tests/mainwindow/qt_app.h"
#include "tests/mainwindow/recording_help_viewer.h"
#include "tests/mainwindow/window_bench.h"

namespace quarvel::mainwindow {
namespace {

using platform::MessageResult;

class MainWindowTimeViewTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { testing::QtApp(); }

  void SetUp() override {
    store.WriteInteger("MLSVOL", 16422);  // no help window
    bench = std::make_unique<testing::WindowBench>(store, help);
    window().resize(466 + 442, 335);  // PB2 882 wide
    window().show();
  }
  // The default locale is process-wide and one test makes it German, so it is put back to C for
  // the tests that follow.
  void TearDown() override { QLocale::setDefault(QLocale::c()); }

  TForm1& window() { return *bench->window; }
  const TTimeView& view() { return window().TimeView(); }
  QAction& Act(const char* name) { return bench->Act(name); }
  // One measurement of the room on the rig through the run command `name`.
  void Measure(const char* name) {
    Act(name).trigger();
    bench->Pump();
    // A failed ASSERT returns from this helper only; the calling test goes on.
    ASSERT_TRUE(window().Engine().TimeData().DataValid);
  }
  void Click(platform::qt::ImageBox& box, int x, Qt::MouseButton button = Qt::LeftButton) {
    QTest::mouseClick(&box, button, {}, QPoint(x, box.height() / 2));
  }
  // Stops at the first pixel that has exactly the curve's colour. rgb() gives an opaque value, so
  // the match also needs an opaque pixel.
  bool CurveIn(const QImage& image) {
    const QRgb curve = platform::qt::ToQColor(window().DisplayColors()[common::TDisplayColors::Curve]).rgb();
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < image.width(); ++x) {
        if (image.pixel(x, y) == curve) return true;
      }
    }
    return false;
  }

  platform::MemorySettingsStore store;
  testing::RecordingHelpViewer help;
  std::unique_ptr<testing::WindowBench> bench;
};

TEST_F(MainWindowTimeViewTest, AMeasurementIsShownWithItsReadouts) {
  EXPECT_FALSE(CurveIn(window().PB2().Picture()));
  EXPECT_EQ(window().StatusPanelText(2), "");
  Measure("MLSONLY1");
  EXPECT_TRUE(CurveIn(window().PB2().Picture()));
  EXPECT_TRUE(CurveIn(window().PB().Picture()));
  // MLS ONLY leaves the start-up window 1 ... 1024 and the markers on it.
  EXPECT_EQ(view().CutLeft, 1);
  EXPECT_EQ(view().CutRight, 1024);
  EXPECT_EQ(window().StatusPanelText(2), "0ms 0m");
  // The readout counts from sample 1 as time zero: 1023 / 44100 is 23.2 ms, and at about 343 m/s
  // that is 7.96 m, shown as 8m.
  EXPECT_EQ(window().StatusPanelText(3), "23.2ms 8m");
  EXPECT_EQ(window().StatusPanelText(4), "D: 23.2ms 8m");
  // The trace scale is pixels per step between the cuts, and 1 ... 1024 has 1023 steps. The
  // overview scale spreads the whole block of 4096 instead.
  EXPECT_DOUBLE_EQ(view().TraceXScale, window().PB2().width() / 1023.0);
  EXPECT_DOUBLE_EQ(view().OverviewXScale, window().PB().width() / 4096.0);
}

TEST_F(MainWindowTimeViewTest, RunModesApplyTheirWindowAfterTheMeasurement) {
  Measure("FFT10ms1");
  const std::int32_t peak = window().Engine().TimeData().PeakPosition;
  // The window starts 10 samples before the peak, so a peak at 10 or below would put the left cut
  // before sample 1.
  ASSERT_GT(peak, 10);
  EXPECT_EQ(view().CutLeft, peak - 10);
  // 10 ms at 44100 Hz are 441 samples, counted from the left cut and not from the peak.
  EXPECT_EQ(view().CutRight, peak - 10 + 441);
  EXPECT_EQ(view().Marker1, view().CutLeft);
  EXPECT_EQ(view().Marker2, view().CutRight);
  // 441 / 44100 is 10 ms, which sound covers in 3.43 m.
  EXPECT_EQ(window().StatusPanelText(4), "D: 10ms 3.4m");

  Measure("FFT20ms1");
  // The peak of the first run is used again, since the rig measures the same room. This window
  // leads the peak by 20 samples and spans 882, which is 20 ms.
  EXPECT_EQ(view().CutLeft, peak - 20);
  EXPECT_EQ(view().CutRight, peak - 20 + 882);
  EXPECT_DOUBLE_EQ(view().TraceXScale, window().PB2().width() / 882.0);
}

TEST_F(MainWindowTimeViewTest, TheReadoutsUseTheLocalesSeparator) {
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  Measure("FFT10ms1");
  EXPECT_EQ(window().StatusPanelText(4), "D: 10ms 3,4m");
}

TEST_F(MainWindowTimeViewTest, AnMlsSizeChangeAppliesTheFullWindow) {
  // Changing the size asks a question first, and Yes lets the change go through.
  bench->dialogs.messageAnswers = {MessageResult::Yes};
  Act("N16k1").trigger();
  EXPECT_EQ(view().CutLeft, 1);
  EXPECT_EQ(view().CutRight, 4095);  // FFT size 4096 below 16384 samples
  Act("N16k2").trigger();            // FFT size 16384
  // Narrows the window in between; otherwise a full window already standing could make FULL2 look
  // as if it had worked.
  Act("N10ms100Hz1").trigger();
  Act("FULL2").trigger();
  EXPECT_EQ(view().CutRight, 16383);
  EXPECT_EQ(view().Marker2, 16383);
}

TEST_F(MainWindowTimeViewTest, TheWindowMenuPlacesTheWindowAtThePeak) {
  Measure("MLSONLY1");
  const std::int32_t peak = window().Engine().TimeData().PeakPosition;
  Act("N20ms50Hz1").trigger();
  EXPECT_EQ(view().CutLeft, peak - 20);
  EXPECT_EQ(view().CutRight, peak - 20 + 882);
  Act("N10ms100Hz1").trigger();
  EXPECT_EQ(view().CutRight, peak - 10 + 441);
  Act("Full1").trigger();
  EXPECT_EQ(view().CutLeft, 1);
  // The full window ends one below the FFT size, here 4096 - 1.
  EXPECT_EQ(view().CutRight, 4095);
  // The SMOOTH2 window spans 32768 samples, more than a block of 4096 holds. The item is enabled
  // below, once 64k samples have been measured.
  EXPECT_FALSE(Act("SMOOTH2").isEnabled());

  bench->dialogs.messageAnswers = {MessageResult::Yes};
  Act("N64k1").trigger();
  Measure("MLSONLY1");
  ASSERT_TRUE(Act("SMOOTH2").isEnabled());
  Act("SMOOTH2").trigger();
  // The peak is read again because the longer sequence was a new measurement.
  const std::int32_t peak64 = window().Engine().TimeData().PeakPosition;
  EXPECT_EQ(view().CutLeft, peak64 - 20);
  EXPECT_EQ(view().CutRight, peak64 - 20 + 32768);
}

TEST_F(MainWindowTimeViewTest, ClicksInBothViewsFollowTheClickMode) {
  Measure("MLSONLY1");
  platform::qt::ImageBox& pb = window().PB();
  platform::qt::ImageBox& pb2 = window().PB2();
  const double overviewScale = view().OverviewXScale;

  Click(pb, 100);  // MARKER 1
  // In the overview a pixel turns into a sample by dividing by the scale alone, rounded to the
  // nearest whole number.
  EXPECT_EQ(view().Marker1, static_cast<std::int32_t>(std::lrint(100 / overviewScale)));
  // Only the left button sets a position; had either of these clicks counted, marker 1 would have
  // moved to half its place.
  Click(pb, 50, Qt::RightButton);
  Click(pb, 50, Qt::MiddleButton);
  EXPECT_EQ(view().Marker1, static_cast<std::int32_t>(std::lrint(100 / overviewScale)));

  Act("CUTLEFT1").trigger();
  // Finding the peak belongs to the marker modes, so the item is disabled while clicks set a cut
  // and comes back with MARKER 2 below.
  EXPECT_FALSE(Act("SETMARKERONPEAK1").isEnabled());
  Click(pb, 50);
  const std::int32_t left = static_cast<std::int32_t>(std::lrint(50 / overviewScale));
  EXPECT_EQ(view().CutLeft, left);
  // Setting a cut by click takes its marker along.
  EXPECT_EQ(view().Marker1, left);
  // The right cut is still 1024, so the trace now spreads 1024 - left steps over its width.
  EXPECT_DOUBLE_EQ(view().TraceXScale, pb2.width() / static_cast<double>(1024 - left));

  // In the trace, positions count from the left cut: zooming in.
  Act("CUTRIGHT1").trigger();
  // Read before the click, because moving the right cut changes the scale that the click itself
  // was converted with.
  const double traceScale = view().TraceXScale;
  Click(pb2, 200);
  const std::int32_t right = left + static_cast<std::int32_t>(std::lrint(200 / traceScale));
  EXPECT_EQ(view().CutRight, right);
  EXPECT_EQ(view().Marker2, right);
  Click(pb2, 0);  // onto the left cut: the drawing widens the window to 5 samples
  EXPECT_EQ(view().CutRight, left + 5);

  Act("MARKER21").trigger();
  EXPECT_TRUE(Act("SETMARKERONPEAK1").isEnabled());
  EXPECT_EQ(window().StatusPanelText(0), "MARKER 2");
  // The window is 5 steps wide now, so a fifth of the width is one step: 882 / 5 gives pixel 176,
  // and 176 / 176.4 rounds to 1.
  Click(pb2, pb2.width() / 5);
  EXPECT_EQ(view().Marker2, left + 1);
}

TEST_F(MainWindowTimeViewTest, AResizeDrawsAnewAndClicksUseTheNewScale) {
  Measure("FFT20ms1");
  const std::int32_t left = view().CutLeft;
  // PB2 to 1323 pixels: 1.5 a sample.
  window().resize(window().width() + 1323 - window().PB2().width(), 335);
  // The layout and the redrawing at the new size come through events, so they have to run before
  // the box is measured.
  QApplication::processEvents();
  ASSERT_EQ(window().PB2().width(), 1323);
  EXPECT_EQ(window().PB2().Picture().width(), 1323);
  EXPECT_DOUBLE_EQ(view().TraceXScale, 1.5);
  Click(window().PB2(), 300);
  // The 20 ms window has 882 steps, 1323 / 882 is 1.5, and pixel 300 is therefore 200 steps right
  // of the left cut.
  EXPECT_EQ(view().Marker1, left + 200);
}

TEST_F(MainWindowTimeViewTest, KeysMoveTheSelectedMarkerToTheEdges) {
  Measure("MLSONLY1");
  QTest::keyClick(&window(), Qt::Key_End);
  // End goes to the last sample of the block, past the right cut at 1024.
  EXPECT_EQ(view().Marker1, 4096);
  QTest::keyClick(&window(), Qt::Key_PageUp);
  // Page Up adds 10 samples but is held at the block's end, just as Left is held at sample 1
  // below.
  EXPECT_EQ(view().Marker1, 4096);
  QTest::keyClick(&window(), Qt::Key_Left);
  EXPECT_EQ(view().Marker1, 4095);
  QTest::keyClick(&window(), Qt::Key_Home);
  QTest::keyClick(&window(), Qt::Key_Left);
  EXPECT_EQ(view().Marker1, 1);
  QTest::keyClick(&window(), Qt::Key_PageUp);
  QTest::keyClick(&window(), Qt::Key_Right);
  // From 1, Page Up gives 11 and Right gives 12.
  EXPECT_EQ(view().Marker1, 12);
  EXPECT_EQ(window().StatusPanelText(2), "0.2ms 0.1m");  // the sample of lag 11

  Act("MARKER21").trigger();
  QTest::keyClick(&window(), Qt::Key_PageDown);
  // Marker 2 still stands at 1024 from the start, and Page Down takes 10 off.
  EXPECT_EQ(view().Marker2, 1014);
  EXPECT_EQ(view().Marker1, 12);
  Act("CUTRIGHT1").trigger();
  QTest::keyClick(&window(), Qt::Key_Home);
  // The keys move markers only in a marker mode; with CUT RIGHT chosen, Home changes nothing.
  EXPECT_EQ(view().Marker2, 1014);
}

TEST_F(MainWindowTimeViewTest, ThePopupCutsToTheMarkersAndFindsThePeak) {
  Measure("MLSONLY1");
  const std::int32_t peak = window().Engine().TimeData().PeakPosition;
  QTest::keyClick(&window(), Qt::Key_Home);
  Act("MARKER21").trigger();
  QTest::keyClick(&window(), Qt::Key_End);  // markers 1 and 4096
  Act("CUTRIGHTMARKER1").trigger();
  EXPECT_EQ(view().CutRight, 4096);
  Act("N8k2").trigger();
  Act("SETMARKERONPEAK1").trigger();
  EXPECT_EQ(view().Marker2, peak);
  Act("CUTLEFTMARKER1").trigger();
  // The left cut goes to marker 1, which is still at 1, although marker 2 at the peak is the
  // selected one.
  EXPECT_EQ(view().CutLeft, 1);
  Act("MARKER11").trigger();
  // Three steps of 10 take marker 1 from 1 to 31.
  for (int i = 0; i < 3; ++i) QTest::keyClick(&window(), Qt::Key_PageUp);
  Act("CUTLEFTMARKER1").trigger();
  EXPECT_EQ(view().CutLeft, 31);
  EXPECT_EQ(view().CutRight, 4096);
}

}  // namespace
}  // namespace quarvel::mainwindow
