/*
 * Runs the main window with the frequency windows that DesktopFrequencyWindows makes and checks
 * the traffic both ways. Menu commands, recomputation and colour styles go to the current window;
 * its own actions and its closing act back on the engine, the shared colours and the settings
 * store. Tests choose an analysis span, trigger FFT2 and look for the same numbers in the window's
 * Document(). Measurements started by an action are finished in bench.Pump(), so results are read
 * after it.
 */
#include "mainwindow/ui/frequency_window_wiring.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

#include "freqwindow/ui/fft_display.h"
#include "mainwindow/ui/impulse_window_dialog.h"
#include "mainwindow/ui/main_window.h"
#include "platform/memory_settings_store.h"
#include "platform/qt/image_box.h"
#include "tests/mainwindow/qt_app.h"
#include "tests/mainwindow/recording_help_viewer.h"
#include "tests/mainwindow/window_bench.h"

namespace quarvel::mainwindow {
namespace {

using freqwindow::ui::TFFTDISPLAY;

class FrequencyWindowWiringTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { testing::QtApp(); }

  FrequencyWindowWiringTest() {
    window->SetFrequencyWindowFactory(DesktopFrequencyWindows(*window, store, bench.dialogs));
    window->show();
  }

  QAction& Act(const char* name) { return bench.Act(name); }
  // Null when there is no current window or when it is of another type, so tests assert on the
  // result before using it.
  TFFTDISPLAY* Current() { return dynamic_cast<TFFTDISPLAY*>(window->CurrentFrequencyWindow()); }
  void Measure() {
    Act("MLSONLY1").trigger();
    bench.Pump();
    ASSERT_TRUE(window->Engine().TimeData().DataValid);
  }

  platform::MemorySettingsStore store = testing::NotFirstStartStore();
  testing::RecordingHelpViewer help;
  testing::WindowBench bench{store, help};
  std::unique_ptr<TForm1>& window = bench.window;
};

TEST_F(FrequencyWindowWiringTest, FftOpensAComputedFrequencyWindowOnTheAnalysisWindow) {
  Measure();
  window->SetAnalysisSpan({101, 542});
  Act("FFT2").trigger();
  TFFTDISPLAY* display = Current();
  ASSERT_NE(display, nullptr);
  EXPECT_EQ(display->parent(), window.get());
  EXPECT_TRUE(display->isVisible());
  EXPECT_TRUE(display->Document().Computed);
  EXPECT_EQ(display->Document().WindowStart, 101);
  EXPECT_EQ(display->Document().WindowEnd, 542);
  // Half of the FFT size of 4096.
  EXPECT_EQ(display->Document().HalfSize, 2048);
  EXPECT_EQ(display->Document().Samples.data(), window->Engine().TimeData().ImpulseResponse.data());

  // A repeated run's recomputation reads the analysis window anew.
  window->SetAnalysisSpan({201, 642});
  static_cast<measure::MeasureHost&>(*window).ComputeResponse();
  EXPECT_EQ(display->Document().WindowStart, 201);
  EXPECT_EQ(display->Document().WindowEnd, 642);
}

// AGAIN in the window after "MLS ONLY" measures and shows the new response there, on the
// analysis window as it stands; the next "FFT 10ms" opens a window of its own.
TEST_F(FrequencyWindowWiringTest, AgainAfterMlsOnlyShowsTheNewMeasurementInTheWindow) {
  Measure();
  window->SetAnalysisSpan({101, 542});
  Act("FFT2").trigger();
  // Held in a QPointer, so that a window destroyed by the commands below would show as null and
  // not dangle.
  QPointer<TFFTDISPLAY> display = Current();
  ASSERT_TRUE(display);
  // Moved after the window was opened on 101, so a start of 201 can only come from the computation
  // that AGAIN sets off.
  window->SetAnalysisSpan({201, 642});
  display->Action(QStringLiteral("STOP1"))->trigger();
  bench.Pump();
  EXPECT_EQ(display->Document().WindowStart, 201);
  EXPECT_EQ(display->Document().WindowEnd, 642);

  Act("FFT10ms1").trigger();
  bench.Pump();
  ASSERT_NE(Current(), nullptr);
  EXPECT_NE(Current(), display.data());
  EXPECT_EQ(display->Document().WindowStart, 201);  // the old window keeps its response
}

// With two windows open, AGAIN in the older one measures into that one, not the newest.
TEST_F(FrequencyWindowWiringTest, AgainInAnOlderWindowMeasuresIntoThatWindow) {
  Measure();
  window->SetAnalysisSpan({101, 542});
  Act("FFT2").trigger();
  QPointer<TFFTDISPLAY> older = Current();
  Act("FFT2").trigger();
  QPointer<TFFTDISPLAY> newer = Current();
  ASSERT_TRUE(older && newer && older != newer);
  // Both windows were opened on 101, so the span now marks the one that is computed again: 201 in
  // the older, still 101 in the newer.
  window->SetAnalysisSpan({201, 642});
  older->Action(QStringLiteral("STOP1"))->trigger();
  bench.Pump();
  EXPECT_EQ(older->Document().WindowStart, 201);
  EXPECT_EQ(newer->Document().WindowStart, 101);
  // AGAIN also makes its window the current one, so the order of opening alone does not decide
  // which window is current.
  EXPECT_EQ(Current(), older.data());
}

TEST_F(FrequencyWindowWiringTest, ColourStylesRepaintTheWindowAndSetColorReachesTheSharedTable) {
  Measure();
  Act("FFT2").trigger();
  TFFTDISPLAY* display = Current();
  ASSERT_NE(display, nullptr);
  Act("VESTRIKSTYLE1").trigger();
  EXPECT_EQ(display->PBFFT().Picture().pixelColor(1, 1), QColor(0, 255, 255));
  Act("BRENVOSTYLE1").trigger();
  EXPECT_EQ(display->PBFFT().Picture().pixelColor(1, 1), QColor(0, 0, 0));

  // The answer must be in place before the trigger, since the dialog is asked while the action
  // runs.
  bench.dialogs.colorAnswers = {common::MakeColor(10, 20, 30)};
  display->Action(QStringLiteral("SETCOLOR1"))->trigger();
  // Read from the main window's table and not from the display, which shows that the two share it.
  EXPECT_EQ(window->DisplayColors()[common::TDisplayColors::Overlay], common::MakeColor(10, 20, 30));
}

TEST_F(FrequencyWindowWiringTest, AClosedWindowIsNoLongerCurrentAndStopsTheRun) {
  Measure();
  Act("FFT2").trigger();
  QPointer<TFFTDISPLAY> display = Current();
  ASSERT_TRUE(display);
  // Set by hand with no measurement under way, so the false below can only come from closing the
  // window.
  window->Engine().RunState().Running = true;
  display->close();
  // Delivers the deletion that close() has only posted; until then the object would still exist.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(display);
  EXPECT_EQ(window->CurrentFrequencyWindow(), nullptr);
  EXPECT_FALSE(window->Engine().RunState().Running);
  static_cast<measure::MeasureHost&>(*window).ComputeResponse();  // reaches nothing
}

TEST_F(FrequencyWindowWiringTest, ClosingTheMainWindowClosesItsFrequencyWindowsWhichStoreTheirValues) {
  Measure();
  Act("FFT2").trigger();
  ASSERT_NE(Current(), nullptr);
  // Nothing is stored yet, so the value found after the close was written by it.
  EXPECT_FALSE(store.ReadBinary("STATUS"));
  window->close();
  // A value still absent counts as size 0 and fails the comparison, where reading the empty
  // optional would be undefined.
  EXPECT_EQ(store.ReadBinary("STATUS").value_or(std::vector<std::uint8_t>{}).size(), 400u);
}

// IMPULSE WINDOW refuses a bad value and changes nothing; a good one is stored and FFT applies
// it around the peak. One too wide for the cut is told once when FFT starts, and left out.
TEST_F(FrequencyWindowWiringTest, TheImpulseWindowDialogsWindowReachesFftOnlyWhenItFits) {
  // Each choice opens another dialog; a closed one stays hidden.
  const auto open = [&] {
    Act("IMPULSEWINDOW1").trigger();
    ImpulseWindowDialog* shown = nullptr;
    for (auto* d : window->findChildren<ImpulseWindowDialog*>()) {
      if (d->isVisible()) shown = d;
    }
    // Null if no dialog became visible, which the callers assert against.
    return shown;
  };
  Measure();
  ImpulseWindowDialog* dialog = open();
  ASSERT_NE(dialog, nullptr);
  EXPECT_FALSE(dialog->On().isChecked());
  dialog->On().setChecked(true);
  dialog->RightMs().setText(QStringLiteral("0"));
  dialog->Ok().click();
  ASSERT_EQ(bench.dialogs.shownMessages.size(), 1u);
  EXPECT_NE(bench.dialogs.shownMessages[0].text.find("not 0 ms"), std::string::npos);
  EXPECT_TRUE(dialog->isVisible());
  // The box was ticked in the dialog, but the refusal holds back the whole entry: neither the main
  // window nor the store takes over the tick.
  EXPECT_FALSE(window->ImpulseWindow().on);
  EXPECT_FALSE(store.ReadBool("IMPULSEWINDOW"));

  dialog->RightMs().setText(QStringLiteral("4"));
  dialog->Ok().click();
  // Still the one box from the refused 0, so 4 was accepted without a word.
  EXPECT_EQ(bench.dialogs.shownMessages.size(), 1u);
  EXPECT_FALSE(dialog->isVisible());
  EXPECT_TRUE(window->ImpulseWindow().on);
  EXPECT_EQ(ReadImpulseWindowSetting(store).window.right.widthMs, 4.0);

  const std::int32_t peak = window->Engine().TimeData().PeakPosition;
  // Leaves 100 samples before the peak and 341 after it, room enough for the 4 ms window on the
  // right.
  window->SetAnalysisSpan({peak - 100, peak + 341});
  Act("FFT2").trigger();
  TFFTDISPLAY* display = Current();
  ASSERT_NE(display, nullptr);
  EXPECT_EQ(bench.dialogs.shownMessages.size(), 1u);
  ASSERT_TRUE(display->Document().AppliedWindow);
  // PeakPosition counts from 1 and the reference from 0: a peak at position 101 gives a reference
  // of 100.
  EXPECT_EQ(display->Document().AppliedWindow->reference, peak - 1.0);
  EXPECT_EQ(display->Document().AppliedWindow->window.right.widthMs, 4.0);
  display->close();

  dialog = open();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->RightMs().text(), QStringLiteral("4"));
  // The span is still the one set above. Even at 8000 Hz its 341 samples after the peak last only
  // about 43 ms, so 100 ms cannot fit.
  dialog->RightMs().setText(QStringLiteral("100"));
  dialog->Ok().click();
  Act("FFT2").trigger();
  // The list is not cleared in this test: index 0 is still the refused 0 ms, and index 1 is the
  // box from this FFT.
  ASSERT_EQ(bench.dialogs.shownMessages.size(), 2u);
  EXPECT_NE(bench.dialogs.shownMessages[1].text.find("0.2 ms + 100 ms"), std::string::npos)
      << bench.dialogs.shownMessages[1].text;
  // The closed window's pointer must not be used any more, so the new one is fetched.
  display = Current();
  ASSERT_NE(display, nullptr);
  // Only the impulse window is dropped; the response is computed all the same.
  EXPECT_TRUE(display->Document().Computed);
  EXPECT_FALSE(display->Document().AppliedWindow);
}

}  // namespace
}  // namespace quarvel::mainwindow
