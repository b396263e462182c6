/*
 * Checks the main window's menus, layout, commands, measurement runs, level setup and closing on a
 * simulated rig with fake dialogs and a settings store in memory. The fixture builds a complete
 * window for each test. Tests trigger menu actions by name, pump events so that captures come
 * back, and then read the engine, lamps, status panels and store. A run command returns before its
 * capture is in, so the running state is checked before the pump and the measured data after it.
 */
#include "mainwindow/ui/main_window.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QActionGroup>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>

#include "mainwindow/ui/main_menus.h"
#include "measure/process_values.h"
#include "measure/ui/level_setup_window.h"
#include "measure/ui/peakpoin.h"
#include "platform/memory_settings_store.h"
#include "platform/qt/image_box.h"
#include "tests/mainwindow/qt_app.h"
#include "tests/mainwindow/recording_help_viewer.h"
#include "tests/mainwindow/window_bench.h"

namespace quarvel::mainwindow {
namespace {

using platform::MessageResult;

// The length is passed along because a string_view need not end in a null character.
QString Text(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

platform::MemorySettingsStore NotAFirstStart() {
  platform::MemorySettingsStore store;
  store.WriteInteger("MLSVOL", 16422);  // no help window
  return store;
}

// The order of the members matters: store and help come before the bench built on them, and so
// outlive it. The references below them point into the bench; window refers to the owning pointer
// itself, so a test can destroy the window early through it.
class MainWindowTest : public ::testing::Test {
 protected:
  // Widgets need the application object, and the bench creates its window while the fixture is
  // constructed, so this has to happen before the first fixture exists.
  static void SetUpTestSuite() { testing::QtApp(); }

  QAction& Act(const char* name) { return bench.Act(name); }
  void Pump(int rounds = 50) { bench.Pump(rounds); }

  platform::MemorySettingsStore store = NotAFirstStart();
  testing::RecordingHelpViewer help;
  testing::WindowBench bench{store, help};
  testing::FakeApplication& app = bench.app;
  testing::FakeDialogs& dialogs = bench.dialogs;
  platform::simrig::SimulatedRig& rig = bench.rig;
  std::unique_ptr<TForm1>& window = bench.window;
};

TEST_F(MainWindowTest, EveryMenuItemCarriesItsDesignerNameTagShortcutHintAndHelpContext) {
  for (auto items : {MainMenuItems(), PopupMenuItems()}) {
    for (const MainMenuRow& item : items) {
      SCOPED_TRACE(std::string(item.name));
      QAction& action = Act(std::string(item.name).c_str());
      EXPECT_EQ(action.isSeparator(), item.kind == MenuItemKind::Separator);
      // A separator draws its line alone, without the "-" of the table beside it.
      if (item.kind == MenuItemKind::Separator) {
        EXPECT_TRUE(action.text().isEmpty());
        continue;
      }
      EXPECT_EQ(action.text(), Text(item.caption));
      EXPECT_EQ(action.data().toInt(), item.tag);
      EXPECT_EQ(action.shortcut(), QKeySequence(Text(item.shortcut)));
      // An item without a hint shows its own caption, stripped of blanks at either end.
      EXPECT_EQ(action.toolTip(), item.hint.empty() ? Text(item.caption).trimmed() : Text(item.hint));
      // Qt shows a status tip in the status bar while the pointer is on the item, which would
      // cover the panels there.
      EXPECT_TRUE(action.statusTip().isEmpty());
      EXPECT_EQ(action.property("helpContext").toInt(), item.helpContext);
      EXPECT_EQ(action.menu() != nullptr, item.kind == MenuItemKind::Submenu);
      const bool checkable = item.kind == MenuItemKind::Radio || item.kind == MenuItemKind::Toggle;
      EXPECT_EQ(action.isCheckable(), checkable);
      if (item.kind == MenuItemKind::Radio) {
        // In an exclusive group, triggering the checked item again leaves it checked.
        ASSERT_NE(action.actionGroup(), nullptr);
        EXPECT_EQ(action.actionGroup()->exclusionPolicy(), QActionGroup::ExclusionPolicy::Exclusive);
      }
    }
  }
}

TEST_F(MainWindowTest, TheMenusAreThoseOfTheMeasurement) {
  EXPECT_EQ(window->windowTitle(), "Quarvel");
  QStringList titles;
  // The list includes hidden actions, so AGAIN is found here although it is not visible before the
  // first measurement.
  for (QAction* action : window->menuBar()->actions()) titles << action->text();
  EXPECT_EQ(titles, (QStringList{"DATA", "PROCESS", "WINDOW", "AVERAGING", "RUN", "SETUP", "HELP", "AGAIN"}));

  EXPECT_EQ(Act("SAVETIMEFILE1").shortcut(), QKeySequence(Qt::CTRL | Qt::Key_S));
  EXPECT_EQ(Act("LOADTIMEFILE1").shortcut(), QKeySequence(Qt::CTRL | Qt::Key_L));
  EXPECT_EQ(Act("EXIT1").shortcut(), QKeySequence(Qt::CTRL | Qt::Key_X));
  EXPECT_EQ(Act("FFT2").shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F));
  const std::pair<const char*, Qt::Key> runKeys[] = {{"MLSONLY1", Qt::Key_F9},       {"FFT10ms1", Qt::Key_F10},
                                                     {"FFT20ms1", Qt::Key_F11},      {"SMOOTH1", Qt::Key_F12},
                                                     {"SPEAKERINROOM1", Qt::Key_F1}, {"DIRECTELECTRIC1", Qt::Key_F2}};
  for (const auto& [name, key] : runKeys) EXPECT_EQ(Act(name).shortcut(), QKeySequence(key)) << name;
  EXPECT_EQ(Act("MLSONLY1").toolTip(), "Gets impulse response");
  EXPECT_EQ(Act("N10ms100Hz1").toolTip(), "Set 10ms time window.");
  EXPECT_EQ(Act("TEMPERATURE1").toolTip(), "Set temperature for distance-display ");
  EXPECT_EQ(Act("FFT1").toolTip(), "Show frequencyresponse.");
  EXPECT_EQ(Act("CORRECTDIRECT1").data().toInt(), -20);
  EXPECT_EQ(Act("CORRECTDIRECT1").property("helpContext").toInt(), 3001);
  EXPECT_EQ(Act("SETMARKERONPEAK1").property("helpContext").toInt(), 0);
  EXPECT_EQ(Act("MARKER11").property("helpContext").toInt(), 2003);
  // The tags differ in kind: an MLS SIZE item carries the order, 2^17 = 131072, while an FFT SIZE
  // item carries the number of points.
  EXPECT_EQ(Act("N128k1").data().toInt(), 17);
  EXPECT_EQ(Act("N16k2").data().toInt(), 16384);
}

TEST_F(MainWindowTest, StartUpLeavesOneItemOfEveryRadioGroupChecked) {
  const std::pair<const char*, const char*> checked[] = {
      {"MLS SIZE", "N4k1"},       {"SAMPLERATE", "N44100Sps1"},   {"FFT SIZE", "N4k2"},
      {"AVERAGING", "NONE1"},     {"OUTPUT LEVEL", "N6dB1"},      {"ATC MODE", "CORRECTTIME1"},
      {"CLICK MODE", "MARKER11"}, {"HELP LANGUAGE", "DeutscheHilfe1"}};
  for (const auto& [group, name] : checked) {
    SCOPED_TRACE(group);
    int count = 0;
    // An exclusive group prevents a second check mark but can start with none, so the start-up
    // code has to set one; counting catches both cases.
    for (QAction* action : Act(name).actionGroup()->actions()) count += action->isChecked() ? 1 : 0;
    EXPECT_EQ(count, 1);
    EXPECT_TRUE(Act(name).isChecked());
  }
  EXPECT_TRUE(Act("SHOWWARNINGS1").isChecked());
  EXPECT_TRUE(Act("N16Bit1").isChecked());
  EXPECT_FALSE(Act("N24Bit1").isEnabled());
  EXPECT_FALSE(Act("REPEAT1").isChecked());
  // The item appears after a measurement, as the F9 test checks.
  EXPECT_FALSE(Act("AGAIN1").isVisible());
  EXPECT_FALSE(Act("SMOOTH1").isEnabled());
  EXPECT_EQ(window->StatusPanelText(0), "MARKER 1");
  EXPECT_EQ(window->StatusPanelText(1), "AV: NONE");
  // SMOOTH FFT and the SMOOTH window wait for 64 k.
  for (const char* name : {"OVERLAY1", "SMOOTH2"}) EXPECT_FALSE(Act(name).isEnabled()) << name;
  for (const char* name : {"MLSONLY1", "FFT10ms1", "LEVELSETUP1", "BRENVOSTYLE1", "EXIT1", "HILFE1", "SAVETIMEFILE1",
                           "LOADTIMEFILE1", "FFT2", "TEMPERATURE1", "ABOUT1", "N10ms100Hz1", "N20ms50Hz1", "Full1",
                           "FULL2", "CUTRIGHTMARKER1", "CUTLEFTMARKER1", "SETMARKERONPEAK1"}) {
    EXPECT_TRUE(Act(name).isEnabled()) << name;
  }
}

TEST_F(MainWindowTest, TheLayoutHasTheDesignedStrips) {
  // The layout gives the widgets their final sizes when the window is shown, so the measuring
  // below has to follow this.
  window->show();
  EXPECT_EQ(window->findChild<QFrame*>("Panel1")->width(), 18);
  EXPECT_EQ(window->findChild<QFrame*>("Panel2")->height(), 7);
  EXPECT_EQ(window->PB().height(), 51);
  EXPECT_EQ(window->PB().width(), window->centralWidget()->width());
  // Panel1 stands beside this view and takes 18 pixels of the width, while PB spans all of it.
  EXPECT_EQ(window->PB2().width() + 18, window->centralWidget()->width());
  // The picture behind the view must follow the widget's size, or a part of the view would have no
  // pixels to show.
  EXPECT_EQ(window->PB2().Picture().size(), window->PB2().size());
  auto* bar = window->findChild<QStatusBar*>("StatusBar1");
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->height(), 19);
  const int widths[] = {80, 80, 90, 90, 100};
  for (int i = 0; i < TForm1::kStatusPanels; ++i) {
    EXPECT_EQ(bar->findChild<QLabel*>(QStringLiteral("StatusPanel%1").arg(i))->width(), widths[i]);
  }
  EXPECT_EQ(window->Lamp(0).objectName(), "L1");
  // The thresholds are levels below full scale 32767: 27570 is -1.5 dB, 5827 is -15 dB and 583 is
  // -35 dB. The lamp for the highest level sits on top.
  EXPECT_EQ(window->Lamp(0).threshold(), 27570);
  EXPECT_EQ(window->Lamp(1).threshold(), 5827);
  EXPECT_EQ(window->Lamp(2).threshold(), 583);
  EXPECT_LT(window->Lamp(0).y(), window->Lamp(1).y());
  EXPECT_LT(window->Lamp(1).y(), window->Lamp(2).y());
  // BRENVO STYLE: both views on black.
  EXPECT_EQ(window->PB2().Picture().pixelColor(5, 5), QColor(0, 0, 0));
}

TEST_F(MainWindowTest, F9MeasuresOnTheSimulatedRigAndShowsTheLamps) {
  window->show();
  window->activateWindow();
  // Qt delivers a window's shortcuts while that window is active, so F9 could be lost if the key
  // came earlier.
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  QTest::keyClick(window.get(), Qt::Key_F9);
  EXPECT_TRUE(window->Engine().RunState().Running);
  EXPECT_FALSE(Act("SETUP1").isEnabled());
  Pump();
  const auto& data = window->Engine().TimeData();
  EXPECT_TRUE(data.DataValid);
  EXPECT_GT(data.Peak, 2.0);
  EXPECT_FALSE(window->Engine().RunState().Running);
  EXPECT_TRUE(Act("SETUP1").isEnabled());
  EXPECT_TRUE(Act("AGAIN1").isVisible());
  // The room at -6 dB: the recording peaks well above -35 dB and below -1.5 dB.
  EXPECT_FALSE(window->Lamp(0).lit());
  EXPECT_TRUE(window->Lamp(2).lit());
  EXPECT_TRUE(dialogs.shownMessages.empty());
}

TEST_F(MainWindowTest, RepeatTurnsTheRunCaptionToStopAndAClickOnRunStops) {
  window->show();
  Act("REPEAT1").trigger();
  EXPECT_TRUE(Act("REPEAT1").isChecked());
  EXPECT_EQ(store.ReadBool("REPEAT"), true);
  Act("MLSONLY1").trigger();
  EXPECT_EQ(Act("RUN1").text(), "STOP");
  Pump();
  // With REPEAT on, a finished capture does not end the run: it stays marked as running, and the
  // timer is enabled for the next round.
  EXPECT_TRUE(window->Engine().RunState().Running);
  EXPECT_TRUE(window->Engine().RepeatTimer().Enabled());

  // A click on the title in the menu bar, as the user stops it.
  QMenuBar* bar = window->menuBar();
  QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(&Act("RUN1")).center());
  QMenu* run = Act("RUN1").menu();
  // The click stops the run and still opens the menu, as any click on a title does, so the menu
  // has to be closed by hand.
  EXPECT_TRUE(run->isVisible());
  run->close();
  EXPECT_EQ(Act("RUN1").text(), "RUN");
  EXPECT_FALSE(window->Engine().RunState().Running);
  EXPECT_TRUE(Act("SETUP1").isEnabled());
}

TEST_F(MainWindowTest, DecliningAQuestionLeavesTheCheckMarkWhereItWas) {
  // One No is queued, for the first N64k1. The second trigger gets no such answer and goes
  // through.
  dialogs.messageAnswers = {MessageResult::No};
  Act("N64k1").trigger();
  ASSERT_EQ(dialogs.shownMessages.size(), 1u);
  EXPECT_EQ(dialogs.shownMessages[0].caption, "Changing MLS Size");
  // Qt checks an action by itself when it is triggered, so after a No the mark has to be back on
  // the item that matches the size in use.
  EXPECT_TRUE(Act("N4k1").isChecked());
  EXPECT_FALSE(Act("N64k1").isChecked());
  EXPECT_EQ(measure::GetMlsOrder(), 12);

  Act("N64k1").trigger();
  EXPECT_TRUE(Act("N64k1").isChecked());
  // The order rises from 12 to 16, from 4096 to 65536 points, which is the 64 k that both SMOOTH
  // items wait for.
  EXPECT_EQ(measure::GetMlsOrder(), 16);
  EXPECT_TRUE(Act("SMOOTH1").isEnabled());
  EXPECT_TRUE(Act("SMOOTH2").isEnabled());

  Act("ATC1").trigger();
  EXPECT_TRUE(Act("ATC1").isChecked());
  EXPECT_TRUE(window->Engine().Settings().AtcEnabled);
  Act("THIRTYTWO1").trigger();
  EXPECT_EQ(window->StatusPanelText(1), "AV: THIRTYTWO");
}

TEST_F(MainWindowTest, ClickModeHelpLanguageAndColourStyleCommands) {
  Act("CUTRIGHT1").trigger();
  EXPECT_EQ(window->TimeView().ClickMode, TClickMode::cmCutRight);
  EXPECT_EQ(window->StatusPanelText(0), "CUT RIGHT");
  EXPECT_TRUE(Act("CUTRIGHT1").isChecked());

  Act("Englishhelp1").trigger();
  EXPECT_TRUE(Act("Englishhelp1").isChecked());
  EXPECT_EQ(help.contextHelpFile, "Qvle.hlp");
  EXPECT_EQ(store.ReadInteger("Help Language"), 2);
  dialogs.messageAnswers = {MessageResult::No};
  Act("HILFE1").trigger();
  ASSERT_EQ(dialogs.shownMessages.size(), 1u);
  EXPECT_EQ(dialogs.shownMessages[0].text, "Deutsche Kontexthilfe wählen?");
  // The question concerns the language of the context help alone. After a No the contents of the
  // German help open all the same, and English stays chosen.
  EXPECT_EQ(help.contents, std::vector<std::string>{"QVL.HLP"});
  EXPECT_TRUE(Act("Englishhelp1").isChecked());

  window->show();
  Act("VESTRIKSTYLE1").trigger();
  EXPECT_EQ(window->PB().Picture().pixelColor(3, 3), QColor(0, 255, 255));
  EXPECT_EQ(store.ReadBinary("Display Color")->size(), 40u);
}

TEST_F(MainWindowTest, LevelSetupRunsOnTheRigAndEndsWithOk) {
  window->show();
  Act("LEVELSETUP1").trigger();
  measure::ui::TForm4* levels = window->LevelSetupWindow();
  ASSERT_NE(levels, nullptr);
  EXPECT_TRUE(levels->isVisible());
  EXPECT_TRUE(window->Engine().RunState().LevelSetupActive);
  Act("LEVELSETUP1").trigger();
  EXPECT_EQ(window->LevelSetupWindow(), levels) << "a second LEVEL SETUP opens no second window";
  // Level setup goes on until OK, so it is not pumped to an end; a few rounds let the rig deliver
  // buffers for the lamps to show.
  for (int i = 0; i < 5; ++i) app.ProcessPendingEvents();
  // The left input is the -6 dB noise wired back: lit from -10 dB down, dark above.
  for (int row = 0; row < measure::ui::TForm4::kRows; ++row) {
    EXPECT_EQ(levels->atcLed(row).lit(), row >= 2) << row;
  }
  EXPECT_TRUE(levels->inLed(measure::ui::TForm4::kRows - 1).lit());

  // A run command during level setup starts nothing.
  Act("MLSONLY1").trigger();
  EXPECT_FALSE(window->Engine().RunState().Running);

  levels->okButton().click();
  // The window may be deleted later rather than at once, so at this point either a missing or a
  // hidden one is right.
  EXPECT_EQ(window->LevelSetupWindow() == nullptr || !window->LevelSetupWindow()->isVisible(), true);
  // Deferred deletions are not carried out by ordinary event processing at this loop level, so
  // they are sent explicitly before the pointer is checked.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(window->LevelSetupWindow(), nullptr);
  // Until the devices hand back their buffer level setup is still ending: it starts no other.
  Act("LEVELSETUP1").trigger();
  EXPECT_EQ(window->LevelSetupWindow(), nullptr);
  Pump();
  // The LEVEL SETUP given during the ending is dropped, not put off: no window appears once the
  // buffer is back.
  EXPECT_EQ(window->LevelSetupWindow(), nullptr);
  EXPECT_FALSE(window->Engine().RunState().LevelSetupActive);
  // The block is that of a measurement of order 12, 2^12 = 4096, so the run below finds the size
  // it needs.
  EXPECT_EQ(window->Engine().TimeData().BlockSize, 4096);

  Act("MLSONLY1").trigger();
  Pump();
  EXPECT_TRUE(window->Engine().TimeData().DataValid);
}

TEST_F(MainWindowTest, ClosingWritesGeometryAndTemperature) {
  window->show();
  window->resize(500, 380);
  // The frame is stored, borders and title bar included.
  const QRect frame = window->frameGeometry();
  // Without a frame the client size and the frame size would be equal, and the checks below could
  // not tell which of them was stored.
  ASSERT_GT(frame.width(), 500) << "the headless platform draws a frame too";
  Act("EXIT1").trigger();
  EXPECT_FALSE(window->isVisible());
  // These keys are part of the settings format: under other names the geometry of earlier runs
  // would no longer be found.
  EXPECT_EQ(store.ReadInteger("Breite"), frame.width());
  EXPECT_EQ(store.ReadInteger("Höhe"), frame.height());
  EXPECT_EQ(store.ReadInteger("Oben"), frame.top());
  EXPECT_EQ(store.ReadInteger("Links"), frame.left());
  // No test step sets a temperature, so this is the default, which closing writes out as well.
  EXPECT_EQ(store.ReadFloat("Temperatur"), 20.0);
}

TEST_F(MainWindowTest, ACaptureInFlightWhenTheWindowClosesIsProcessedIntoLiveBuffers) {
  window->show();
  Act("MLSONLY1").trigger();
  ASSERT_TRUE(window->Engine().RunState().Running);
  window->close();
  // The device still fills the record buffer and reports it: the buffers must still be there.
  const auto& data = window->Engine().TimeData();
  // The record buffer takes two values for each of the 4096 samples, one per input channel, and
  // the accumulator takes one.
  EXPECT_EQ(data.RecordBuffer.size(), 2u * 4096u);
  EXPECT_EQ(data.Accumulator.size(), 4096u);
  Pump();
  EXPECT_TRUE(data.DataValid);
  EXPECT_GT(data.Peak, 2.0);
  // Destroyed after the pump, when the capture has been processed. The data reference was reached
  // through the window and must not be read from here on.
  window.reset();
  // The rig belongs to the bench and outlives the window. One rendered capture shows that closing
  // neither dropped the run nor started another.
  EXPECT_EQ(rig.CapturesRendered(), 1u);
}

}  // namespace
}  // namespace quarvel::mainwindow
