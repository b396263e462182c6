/*
 * Triggers the main window's menu actions and checks what a frequency window finds when it is
 * created, which FFT size and capture count the commands leave behind, and which open window gets
 * later recompute and repaint calls. The fixture's factory creates a fake window, notes it in
 * windows and hands it back to the main window. Tests that need data measure first, then trigger
 * FFT2 or OVERLAY1 and look at the newest fake. Some set engine state by hand beforehand, so that
 * a changed value can only come from the command.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QPointer>
#include <QWidget>
#include <vector>

#include "mainwindow/ui/main_window.h"
#include "measure/process_values.h"
#include "platform/memory_settings_store.h"
#include "platform/qt/image_box.h"
#include "tests/mainwindow/qt_app.h"
#include "tests/mainwindow/recording_help_viewer.h"
#include "tests/mainwindow/window_bench.h"
#include "tests/support/fake_application.h"

namespace quarvel::mainwindow {
namespace {

// A frequency window that records what it was handed and what it was asked.
class FakeFrequencyWindow : public QWidget, public FrequencyWindowPort {
 public:
  // Both values are read while the factory runs, so they show the state at the moment of opening.
  // A size set after that does not reach fftSizeSeen.
  FakeFrequencyWindow(QWidget& owner, const TForm1& main)
      : QWidget(&owner, Qt::Window), seen(main.GetAnalysisWindow()), fftSizeSeen(measure::GetFftSize()) {
    setAttribute(Qt::WA_DeleteOnClose);
    show();
  }
  void ComputeResponse() override { ++computes; }
  void RepaintResponse() override { ++repaints; }

  TAnalysisWindow seen;
  std::int32_t fftSizeSeen;
  int computes = 0;
  int repaints = 0;
};

class FrequencyHandOffTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { testing::QtApp(); }

  FrequencyHandOffTest() {
    window->SetFrequencyWindowFactory([this](QWidget& owner) {
      auto* opened = new FakeFrequencyWindow(owner, *window);
      windows.emplace_back(opened);
      // The one object fills both fields, as the widget and as the port.
      return OpenedFrequencyWindow{opened, opened};
    });
  }

  QAction& Act(const char* name) { return bench.Act(name); }
  measure::MeasurementEngine& Engine() { return window->Engine(); }
  // Null when nothing was opened, and also when the last opened window has been destroyed; it does
  // not fall back to an older one.
  FakeFrequencyWindow* Newest() { return windows.empty() ? nullptr : windows.back().data(); }
  void Measure() {
    Act("MLSONLY1").trigger();
    bench.Pump();
    ASSERT_TRUE(Engine().TimeData().DataValid);
  }

  // bench is built with store and help, so they stand before it and are destroyed after it. window
  // is only another name for bench.window and has to follow bench.
  platform::MemorySettingsStore store = testing::NotFirstStartStore();
  testing::RecordingHelpViewer help;
  testing::WindowBench bench{store, help};
  std::unique_ptr<TForm1>& window = bench.window;
  std::vector<QPointer<FakeFrequencyWindow>> windows;
};

TEST_F(FrequencyHandOffTest, FftOpensAWindowOnTheAnalysisWindowAndStartsTheAverageAgain) {
  Measure();
  Engine().TimeData().CapturesDone = 3;
  Act("FFT2").trigger();
  ASSERT_EQ(windows.size(), 1u);
  const TAnalysisWindow& seen = Newest()->seen;
  // Equal addresses show that the window looks into the engine's own buffer and not into a copy.
  EXPECT_EQ(seen.samples.data(), Engine().TimeData().ImpulseResponse.data());
  EXPECT_EQ(seen.samples.size(), 4096u);
  EXPECT_EQ(seen.CutLeft, window->TimeView().CutLeft);
  EXPECT_EQ(seen.CutRight, window->TimeView().CutRight);
  EXPECT_FALSE(seen.SmoothAnalysis);
  EXPECT_EQ(Newest()->fftSizeSeen, 4096);
  EXPECT_EQ(Engine().TimeData().CapturesDone, 0);
  EXPECT_EQ(window->CurrentFrequencyWindow(), Newest());
}

TEST_F(FrequencyHandOffTest, SmoothFftSetsItsOwnSizeAndRepeatAndFftThenRestoresSixteenK) {
  Act("N64k1").trigger();
  // QAction ignores a trigger while it is disabled, so this tells a disabled command apart from
  // one that opened nothing.
  ASSERT_TRUE(Act("OVERLAY1").isEnabled());
  Measure();
  Engine().TimeData().CapturesDone = 2;
  Act("OVERLAY1").trigger();
  ASSERT_EQ(windows.size(), 1u);
  EXPECT_TRUE(Newest()->seen.SmoothAnalysis);
  EXPECT_EQ(Newest()->fftSizeSeen, 32768);
  EXPECT_EQ(Engine().TimeData().CapturesDone, 0);
  EXPECT_EQ(Engine().RepeatTimer().Interval(), 30);
  // The FFT SIZE menu and its stored value keep the old choice.
  EXPECT_TRUE(Act("N4k2").isChecked());
  EXPECT_FALSE(Act("N16k2").isChecked());
  EXPECT_EQ(store.ReadInteger("FFT SIZE"), 4096);
  EXPECT_EQ(measure::GetFftSize(), 32768);

  Act("FFT2").trigger();
  ASSERT_EQ(windows.size(), 2u);
  // FFT finds 32768 and sets 16384. The size is recorded in the fake's constructor, so the change
  // has to come before the factory call. Unlike after OVERLAY1, the menu and the stored value
  // follow.
  EXPECT_EQ(Newest()->fftSizeSeen, 16384) << "16k before the window is created";
  EXPECT_FALSE(Newest()->seen.SmoothAnalysis);
  EXPECT_TRUE(Act("N16k2").isChecked());
  EXPECT_EQ(store.ReadInteger("FFT SIZE"), 16384);
  EXPECT_TRUE(windows[0]) << "a window opened before stays open";

  // Below 32768 "FFT" leaves the size alone.
  Act("N8k2").trigger();
  Act("FFT2").trigger();
  EXPECT_EQ(Newest()->fftSizeSeen, 8192);
  EXPECT_TRUE(Act("N8k2").isChecked());
}

TEST_F(FrequencyHandOffTest, ATooLowLevelOpensNothingAndEndsTheLiveWindow) {
  Act("N64k1").trigger();
  Measure();
  // OVERLAY1 comes last, so the checks after the loop see the analysis and the size it chose.
  for (const char* command : {"FFT2", "OVERLAY1"}) {
    SCOPED_TRACE(command);
    Engine().TimeData().LevelTooLow = true;
    // Set anew in each round, because the command before has already cleared the flag and the
    // count.
    Engine().RunState().FreqWindowLive = true;
    Engine().TimeData().CapturesDone = 5;
    Act(command).trigger();
    EXPECT_TRUE(windows.empty());
    EXPECT_FALSE(Engine().RunState().FreqWindowLive);
    EXPECT_EQ(Engine().TimeData().CapturesDone, 0);
  }
  EXPECT_TRUE(window->TimeView().SmoothAnalysis) << "SMOOTH FFT chose its analysis all the same";
  EXPECT_EQ(measure::GetFftSize(), 32768);
}

TEST_F(FrequencyHandOffTest, OnlyTheNewestOpenWindowIsRecomputedAndRepainted) {
  window->show();
  Measure();
  Act("FFT2").trigger();
  Act("FFT2").trigger();
  ASSERT_EQ(windows.size(), 2u);
  measure::MeasureHost& host = *window;
  host.ComputeResponse();
  EXPECT_EQ(windows[0]->computes, 0);
  EXPECT_EQ(windows[1]->computes, 1);

  Act("VESTRIKSTYLE1").trigger();
  EXPECT_EQ(windows[0]->repaints, 0);
  EXPECT_EQ(windows[1]->repaints, 1);
  // One pixel is enough to tell the styles apart: 0, 255, 255 here and 0, 0, 0 after BRENVOSTYLE1
  // below.
  EXPECT_EQ(window->PB().Picture().pixelColor(3, 3), QColor(0, 255, 255)) << "the time view redrawn too";

  windows[1]->close();
  // WA_DeleteOnClose only posts the deletion. No event loop runs here, so the posted event is
  // delivered by hand, and the QPointer turns null.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_FALSE(windows[1]) << "the fake is destroyed on close";
  EXPECT_EQ(window->CurrentFrequencyWindow(), nullptr);
  host.ComputeResponse();
  Act("BRENVOSTYLE1").trigger();
  // windows[0] is still open at this point, so its zero counts show that the calls were dropped
  // and not passed down to it.
  EXPECT_EQ(windows[0]->computes, 0) << "an older window does not become current again";
  EXPECT_EQ(windows[0]->repaints, 0);
  EXPECT_EQ(window->PB().Picture().pixelColor(3, 3), QColor(0, 0, 0));
}

TEST_F(FrequencyHandOffTest, AWindowHiddenByItsCloseIsNoLongerCurrent) {
  window->SetFrequencyWindowFactory([this](QWidget& owner) {
    auto* opened = new FakeFrequencyWindow(owner, *window);
    // close() now merely hides the window. The object stays alive, so a null current window cannot
    // be explained by its destruction.
    opened->setAttribute(Qt::WA_DeleteOnClose, false);
    windows.emplace_back(opened);
    return OpenedFrequencyWindow{opened, opened};
  });
  Measure();
  Act("FFT2").trigger();
  ASSERT_EQ(windows.size(), 1u);
  windows[0]->close();
  ASSERT_TRUE(windows[0]);
  EXPECT_EQ(window->CurrentFrequencyWindow(), nullptr);
  static_cast<measure::MeasureHost&>(*window).ComputeResponse();
  EXPECT_EQ(windows[0]->computes, 0);
}

TEST_F(FrequencyHandOffTest, ARepeatedFftRunOpensOneWindowAndRecomputesItAfterEveryMeasurement) {
  Act("REPEAT1").trigger();
  Act("FFT10ms1").trigger();
  bench.Pump();
  ASSERT_EQ(windows.size(), 1u);
  // Opening the window is not counted as a recompute; the count starts with the next measurement.
  EXPECT_EQ(windows[0]->computes, 0);
  EXPECT_TRUE(Engine().RunState().FreqWindowLive);
  testing::FakeTimer* repeat = nullptr;
  // Comparing addresses finds the engine's repeat timer as a FakeTimer, the type that has Fire().
  for (testing::FakeTimer* timer : bench.app.timers()) {
    if (timer == &Engine().RepeatTimer()) repeat = timer;
  }
  ASSERT_NE(repeat, nullptr);
  for (int run = 1; run <= 3; ++run) {
    repeat->Fire();
    bench.Pump();
    // One more for each firing: 1, 2, 3, while the number of windows stays at one.
    EXPECT_EQ(windows[0]->computes, run);
  }
  EXPECT_EQ(windows.size(), 1u);
  // Ends the repetition, which would otherwise still be on when the fixture is torn down.
  Engine().StopRun();
}

TEST_F(FrequencyHandOffTest, WithoutAFactoryTheRulesStillApplyAndNothingOpens) {
  window->SetFrequencyWindowFactory(nullptr);
  Act("N64k1").trigger();
  Act("OVERLAY1").trigger();
  // The size rules do not depend on a window: OVERLAY1 sets 32768, and FFT2 then brings it down to
  // 16384.
  EXPECT_EQ(measure::GetFftSize(), 32768);
  Act("FFT2").trigger();
  EXPECT_EQ(measure::GetFftSize(), 16384);
  EXPECT_EQ(window->CurrentFrequencyWindow(), nullptr);
  EXPECT_TRUE(windows.empty());
}

}  // namespace
}  // namespace quarvel::mainwindow
