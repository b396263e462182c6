/*
 * Checks the menus of the main window against tables written out in the tests: the items and their
 * order, the captions, tags, shortcuts, hints and help contexts, and the help section that F1
 * opens. Each test builds its own window bench over the fixture's store. The F1 test hands it a
 * real help viewer, whose shown address can be read, and the others the recording one. Items are
 * looked up by object name, so renaming an action breaks these tests even if the menu looks the
 * same. The last two tests cover the sample size items and the lamps.
 */
#include <gtest/gtest.h>

#include <optional>

#include <QAction>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QUrl>

#include "mainwindow/ui/main_window.h"
#include "measure/ui/peakpoin.h"
#include "platform/memory_settings_store.h"
#include "platform/qt/qt_help_viewer.h"
#include "tests/mainwindow/qt_app.h"
#include "tests/mainwindow/recording_help_viewer.h"
#include "tests/mainwindow/window_bench.h"

namespace quarvel::mainwindow {
namespace {

class MainWindowMenusTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { testing::QtApp(); }

  // Members outlive the bench that each test makes as a local from them. The store starts empty,
  // so the window comes up with its default settings.
  platform::MemorySettingsStore store;
  testing::RecordingHelpViewer help;
};

// The object names of a menu's direct entries, in menu order. A submenu appears as the one action
// that opens it, and separators are listed too.
QStringList ItemNames(const QMenu& menu) {
  QStringList names;
  for (const QAction* action : menu.actions()) names << action->objectName();
  return names;
}

TEST_F(MainWindowMenusTest, EveryMenuHoldsItsItemsInTheDesignedOrder) {
  testing::WindowBench bench(store, help);
  QStringList bar;
  for (const QAction* action : bench.window->menuBar()->actions()) bar << action->objectName();
  // actions() lists hidden entries as well, so AGAIN1 has to be in its place whether or not it is
  // shown.
  EXPECT_EQ(bar, (QStringList{"DATA1", "FFT1", "DEFAULT1", "AVERAGING1", "RUN1", "SETUP1", "HELP1", "AGAIN1"}));

  struct MenuCase {
    const char* menu;
    QStringList items;
  };
  // Compared as whole lists: an item added, dropped or moved in one of these menus fails the test
  // until its row is changed too.
  const MenuCase cases[] = {
      {"DATA1", {"LOADTIMEFILE1", "SAVETIMEFILE1", "N1", "EXIT1"}},
      {"FFT1", {"FFT2", "OVERLAY1", "DECAY1"}},
      {"DEFAULT1", {"N10ms100Hz1", "N20ms50Hz1", "SMOOTH2", "Full1", "IMPULSEWINDOW1"}},
      {"RUN1", {"MLSONLY1", "SWEEP1", "DIRECT1", "FFT10ms1", "FFT20ms1", "SMOOTH1", "SPEAKERINROOM1", "DIRECTELECTRIC1"}},
      {"MLSSIZE1", {"N4k1", "N8k1", "N16k1", "N32k1", "N64k1", "N128k1"}},
      {"SAMPLESIZE1", {"N16Bit1", "N24Bit1"}},
      {"FFTSIZE1", {"N4k2", "N8k2", "N16k2"}},
      {"OUTPUTLEVEL1", {"N0dB1", "N3dB1", "N6dB1", "N10dB1", "N20dB1"}},
      {"ATCMODE1", {"CORRECTTIME1", "CORRECTDIRECT1"}},
      {"COLOR1", {"BRENVOSTYLE1", "VESTRIKSTYLE1"}},
      {"HELP1", {"HILFE1", "HELP2", "N2", "DeutscheHilfe1", "Englishhelp1", "N3", "ABOUT1"}},
  };
  for (const MenuCase& c : cases) {
    SCOPED_TRACE(c.menu);
    EXPECT_EQ(ItemNames(*bench.Act(c.menu).menu()), c.items);
  }
  EXPECT_EQ(ItemNames(bench.window->PopupMenu1()),
            (QStringList{"CUTLEFT1", "CUTRIGHT1", "MARKER11", "MARKER21", "N4", "FULL2", "CUTRIGHTMARKER1",
                         "CUTLEFTMARKER1", "SETMARKERONPEAK1"}));
  // For this menu only the presence of the names is checked, so its order and further items are
  // left open.
  const QStringList setup = ItemNames(*bench.Act("SETUP1").menu());
  for (const char* name : {"MLSSIZE1", "SAMPLERATE1", "SAMPLESIZE1", "FFTSIZE1", "OUTPUTLEVEL1", "ATC1", "ATCMODE1",
                           "REPEAT1", "SHOWWARNINGS1", "COLOR1", "TEMPERATURE1", "LEVELSETUP1", "SWEEPSETUP1"}) {
    EXPECT_TRUE(setup.contains(QString::fromLatin1(name))) << name;
  }
  // The trailing blank is part of the caption.
  EXPECT_EQ(bench.Act("ATC1").text(), "ATC ");
  EXPECT_EQ(bench.Act("N24Bit1").text(), "24Bit");
  EXPECT_EQ(bench.Act("N20ms50Hz1").text(), "20ms (50 Hz)");
}

// Captions, Tags, shortcuts, hints and help contexts as the window is designed, written out
// here rather than read from the table the menus are built from.
TEST_F(MainWindowMenusTest, ItemsCarryTheirDesignedCaptionsTagsShortcutsHintsAndContexts) {
  testing::WindowBench bench(store, help);
  struct ItemCase {
    const char* name;
    const char* caption;
    int tag;
    const char* shortcut;
    const char* hint;
    int context;
  };
  // Many tags carry the value behind the caption: 32 averages, 48000 samples per second, 16384
  // points for 16k. "128 k" has 17 because 2^17 = 131072, and "-10 dB" has 10362, which is 32767 *
  // 10^(-10/20) rounded. A context of 0 means that the item has none of its own, in which case F1
  // falls back on its menu.
  const ItemCase cases[] = {
      {"DATA1", "DATA", 0, "", "", 2001},
      {"LOADTIMEFILE1", "LOAD TIMEFILE", 0, "Ctrl+L", "", 0},
      {"SAVETIMEFILE1", "SAVE TIMEFILE", 0, "Ctrl+S", "", 0},
      {"EXIT1", "EXIT", 0, "Ctrl+X", "", 0},
      {"FFT1", "PROCESS", 0, "", "Show frequencyresponse.", 2002},
      {"FFT2", "FFT", 0, "Ctrl+F", "", 2002},
      {"OVERLAY1", "SMOOTH FFT", 0, "", "", 2002},
      {"DECAY1", "DECAY", 0, "Ctrl+D", "Show reverberation times, decay curves and the waterfall.", 2002},
      {"DEFAULT1", "WINDOW", 0, "", "", 2003},
      {"N10ms100Hz1", "10ms (100Hz)", 0, "", "Set 10ms time window.", 2003},
      {"N20ms50Hz1", "20ms (50 Hz)", 0, "", "Set 20ms time window.", 2003},
      {"Full1", "Full", 0, "", "", 2003},
      {"IMPULSEWINDOW1", "IMPULSE WINDOW", 0, "", "Shape the window FFT and SMOOTH FFT apply to the impulse.", 2003},
      {"AVERAGING1", "AVERAGING", 0, "", "", 2004},
      {"THIRTYTWO1", "THIRTYTWO", 32, "", "", 2004},
      {"RESETAVERAGES1", "RESET AVERAGES", 0, "", "", 2004},
      {"RUN1", "RUN", 0, "", "", 2005},
      {"MLSONLY1", "MLS ONLY", 0, "F9", "Gets impulse response", 2005},
      {"SWEEP1", "SWEEP", 0, "F8", "Gets impulse response and distortion by a sine sweep", 2005},
      {"DIRECT1", "DIRECT", 1, "", "", 2005},
      {"FFT10ms1", "FFT 10ms", 2, "F10", "Gets impulse and performs windowing (10ms) and FFT", 2005},
      {"FFT20ms1", "FFT 20ms", 3, "F11", "Gets impulse and performs windowing (20 ms) and FFT", 2005},
      {"SMOOTH1", "SMOOTH", 4, "F12", "", 2005},
      {"SPEAKERINROOM1", "SPEAKER IN ROOM", 5, "F1", "", 0},
      {"DIRECTELECTRIC1", "DIRECT ELECTRIC", 6, "F2", "", 0},
      {"SETUP1", "SETUP", 0, "", "", 2006},
      {"N128k1", "128 k", 17, "", "", 0},
      {"N48000Sps1", "48000 Sps", 48000, "", "", 0},
      {"N16k2", "16k", 16384, "", "", 0},
      {"N10dB1", "-10 dB", 10362, "", "", 0},
      {"ATC1", "ATC ", 0, "", "", 2006},
      {"ATCMODE1", "ATC MODE", 0, "", "", 3001},
      {"CORRECTDIRECT1", "CORRECT DIRECT", -20, "", "", 3001},
      {"BRENVOSTYLE1", "BRENVO STYLE", 0, "", "", 0},
      {"VESTRIKSTYLE1", "VESTRIK STYLE", 0, "", "", 0},
      {"TEMPERATURE1", "TEMPERATURE", 0, "", "Set temperature for distance-display ", 2006},
      {"LEVELSETUP1", "LEVEL SETUP", 0, "", "", 0},
      {"SWEEPSETUP1", "SWEEP SETUP", 0, "", "", 2006},
      {"HILFE1", "HILFE", 0, "", "", 0},
      {"HELP2", "HELP", 0, "", "", 0},
      {"DeutscheHilfe1", "Deutsche Hilfe", 1, "", "", 0},
      {"Englishhelp1", "English help", 2, "", "", 0},
      {"ABOUT1", "ABOUT", 0, "", "", 0},
      {"AGAIN1", "AGAIN", 0, "", "", 0},
      {"CUTLEFT1", "CUT LEFT", 0, "", "", 2003},
      {"MARKER21", "MARKER 2", 3, "", "", 2003},
      {"FULL2", "FULL", 0, "", "", 2003},
      {"CUTRIGHTMARKER1", "CUT RIGHT MARKER", 0, "", "", 2003},
      {"CUTLEFTMARKER1", "CUT LEFT MARKER", 0, "", "", 2003},
      {"SETMARKERONPEAK1", "SET MARKER ON PEAK", 0, "", "", 0},
  };
  for (const ItemCase& c : cases) {
    SCOPED_TRACE(c.name);
    const QAction& action = bench.Act(c.name);
    EXPECT_EQ(action.text(), QString::fromUtf8(c.caption));
    // An action without data reads as 0 here, so a 0 in the table also stands for an item with no
    // tag. The help context below works the same way.
    EXPECT_EQ(action.data().toInt(), c.tag);
    // An empty text gives an empty key sequence, so the rows without a shortcut check that there
    // is none.
    EXPECT_EQ(action.shortcut(), QKeySequence(QString::fromLatin1(c.shortcut)));
    // An item without a hint of its own shows its caption as its tool tip.
    EXPECT_EQ(action.toolTip(), *c.hint != '\0' ? QString::fromLatin1(c.hint) : QString::fromLatin1(c.caption).trimmed());
    EXPECT_EQ(action.property(platform::qt::kHelpContextProperty).toInt(), c.context);
  }
}

// F1 on a highlighted item opens the context-help file at the item's context, or at its
// menu's when it has none of its own.
TEST_F(MainWindowMenusTest, F1OnAHighlightedItemOpensItsHelpContext) {
  platform::qt::QtHelpViewer viewer;
  testing::WindowBench bench(store, viewer);
  struct ContextCase {
    const char* menu;  // null: the views' popup menu
    const char* item;
    std::optional<int> context;
  };
  // The first two rows have no context in the item or in its menu, so F1 must open nothing.
  // SPEAKERINROOM1 and EXIT1 have none of their own and take their menu's, 2005 and 2001. F1 is
  // also the shortcut of SPEAKERINROOM1, yet pressed in the open menu it must lead to the help.
  const ContextCase cases[] = {
      {nullptr, "SETMARKERONPEAK1", std::nullopt},
      {"HELP1", "ABOUT1", std::nullopt},
      {"RUN1", "FFT10ms1", 2005},
      {"RUN1", "SPEAKERINROOM1", 2005},
      {"DATA1", "EXIT1", 2001},
      {"FFT1", "FFT2", 2002},
      {nullptr, "CUTRIGHT1", 2003},
      {"AVERAGING1", "RESETAVERAGES1", 2004},
      {"SETUP1", "REPEAT1", 2006},
      {"ATCMODE1", "CORRECTDIRECT1", 3001},
  };
  for (const ContextCase& c : cases) {
    SCOPED_TRACE(c.item);
    // The viewer keeps its address from one case to the next, so "nothing opened" is judged by the
    // address not having changed.
    const QUrl before = viewer.ShownSource();
    QMenu& menu = c.menu != nullptr ? *bench.Act(c.menu).menu() : bench.window->PopupMenu1();
    menu.popup(QPoint(10, 10));
    // F1 acts on the highlighted item, so the item is made active before the key is sent.
    menu.setActiveAction(&bench.Act(c.item));
    QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
    // The key goes straight to the menu, so the result does not depend on which window has the
    // keyboard focus.
    QApplication::sendEvent(&menu, &f1);
    if (c.context) {
      // No language is chosen in this test, so the address is that of the German document, with
      // the context number as its anchor.
      EXPECT_EQ(viewer.ShownSource(), QUrl(QStringLiteral("qrc:/help/qvl.html#%1").arg(*c.context)));
    } else {
      EXPECT_EQ(viewer.ShownSource(), before);
    }
    menu.close();
  }
}

TEST_F(MainWindowMenusTest, TheSampleSizeStaysSixteenBitsWhateverIsClicked) {
  testing::WindowBench bench(store, help);
  // Triggering a checkable action can toggle it, so a click on the item already chosen might clear
  // its mark. It must stay checked.
  bench.Act("N16Bit1").trigger();
  EXPECT_TRUE(bench.Act("N16Bit1").isChecked());
  EXPECT_FALSE(bench.Act("N24Bit1").isEnabled());
  EXPECT_FALSE(bench.Act("N24Bit1").isChecked());
}

TEST_F(MainWindowMenusTest, TheThreeLampsStandRedGreenYellowFromTheTop) {
  testing::WindowBench bench(store, help);
  struct LampCase {
    const char* name;
    std::uint16_t threshold;
    common::TColor on;
  };
  // Measured against the reference of 32767, the thresholds lie at about -1.5, -15 and -35 dB. For
  // the last one, 32767 * 10^(-35/20) = 582.7, rounded to 583.
  const LampCase cases[] = {{"L1", 27570, common::MakeColor(255, 0, 0)},
                            {"L2", 5827, common::MakeColor(0, 128, 0)},
                            {"L3", 583, common::MakeColor(255, 255, 0)}};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(cases[i].name);
    const measure::ui::Peakpoin& lamp = bench.window->Lamp(i);
    EXPECT_EQ(lamp.objectName(), cases[i].name);
    EXPECT_EQ(lamp.referenz(), 32767);
    EXPECT_EQ(lamp.threshold(), cases[i].threshold);
    EXPECT_EQ(lamp.Pon(), cases[i].on);
    // Unlit lamps are black whatever their lit colour, so only Pon differs from row to row.
    EXPECT_EQ(lamp.Poff(), common::kBlack);
    EXPECT_EQ(lamp.shape(), measure::ui::Peakpoin::Shape::Rectangle);
  }
}

}  // namespace
}  // namespace quarvel::mainwindow
