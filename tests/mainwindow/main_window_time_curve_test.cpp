/*
 * Checks that the trace picture follows the chosen time curve by comparing it pixel for pixel with
 * a picture that the test draws through DrawTrace. SetUp takes one measurement, and both pictures
 * come from that data and from the window's current view. The menu items triggered afterwards
 * therefore have to redraw from the data already held.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QImage>

#include "mainwindow/display/time_view_drawing.h"
#include "mainwindow/ui/main_window.h"
#include "platform/memory_settings_store.h"
#include "platform/qt/image_box.h"
#include "platform/qt/qt_canvas.h"
#include "tests/mainwindow/qt_app.h"
#include "tests/mainwindow/recording_help_viewer.h"
#include "tests/mainwindow/window_bench.h"

namespace quarvel::mainwindow {
namespace {

class MainWindowTimeCurveTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { testing::QtApp(); }

  void SetUp() override {
    store.WriteInteger("MLSVOL", 16422);  // no help window
    bench = std::make_unique<testing::WindowBench>(store, help);
    // PB2 becomes 882 pixels wide, so the 441 sample steps of the 10 ms window take 2 pixels each.
    bench->window->resize(466 + 442, 335);
    bench->window->show();
    bench->Act("FFT10ms1").trigger();
    bench->Pump();
    // A fatal failure in SetUp makes gtest skip the test body, which would otherwise compare
    // pictures without data.
    ASSERT_TRUE(bench->window->Engine().TimeData().DataValid);
  }
  // The trace as the drawing draws `curve` of the window's data on a box of the trace's size.
  QImage Expected(TTimeCurve curve) {
    TForm1& w = *bench->window;
    // QImage compares unequal when size or pixel format differ, so both have to match the window's
    // picture.
    QImage image(w.PB2().Picture().size(), QImage::Format_RGB32);
    // This is a copy, so whatever a drawing adjusts in it stays out of the window's own view.
    TTimeView view = w.TimeView();
    platform::qt::QtCanvas canvas(image);
    TimeViewScene scene{view, w.Engine().TimeData(), 44100, 343.0, w.DisplayColors(), '.', {}, curve};
    DrawTrace(scene, canvas);
    return image;
  }

  platform::MemorySettingsStore store;
  testing::RecordingHelpViewer help;
  std::unique_ptr<testing::WindowBench> bench;
};

TEST_F(MainWindowTimeCurveTest, TimeViewItemsDrawTheirCurveAndImpulseBringsTheTraceBack) {
  TForm1& w = *bench->window;
  EXPECT_TRUE(bench->Act("IMPULSERESPONSE1").isChecked());
  // The deep copy keeps the first picture for the last check while the window draws other curves.
  const QImage impulse = w.PB2().Picture().copy();
  EXPECT_EQ(impulse, Expected(TTimeCurve::Impulse));
  const struct {
    const char* item;
    TTimeCurve curve;
  } cases[] = {{"STEPRESPONSE1", TTimeCurve::Step}, {"ETC1", TTimeCurve::Etc}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.item);
    bench->Act(c.item).trigger();
    EXPECT_EQ(w.TimeCurve(), c.curve);
    // Without this check, an item that left the old picture standing would be harder to tell from
    // one that drew a wrong curve.
    EXPECT_NE(w.PB2().Picture(), impulse);
    EXPECT_EQ(w.PB2().Picture(), Expected(c.curve));
  }
  bench->Act("IMPULSERESPONSE1").trigger();
  EXPECT_EQ(w.PB2().Picture(), impulse);
}

}  // namespace
}  // namespace quarvel::mainwindow
