#include <gtest/gtest.h>

#include <optional>

#include <QAction>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QUrl>

#include "mainwindow/main_window.h"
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

  platform::MemorySettingsStore store;
  testing::RecordingHelpViewer help;
};

QStringList ItemNames(const QMenu& menu) {
  QStringList names;
  for (const QAction* action : menu.actions()) names << action->objectName();
  return names;
}

TEST_F(MainWindowMenusTest, EveryMenuHoldsItsItemsInTheDesignedOrder) {
  testing::WindowBench bench(store, help);
  QStringList bar;
  for (const QAction* action : bench.window->menuBar()->actions()) bar << action->objectName();
  EXPECT_EQ(bar, (QStringList{"DATA1", "FFT1", "DEFAULT1", "AVERAGING1", "RUN1", "SETUP1", "HELP1", "AGAIN1"}));

  struct MenuCase {
    const char* menu;
    QStringList items;
  };
  const MenuCase cases[] = {
      {"DATA1", {"LOADTIMEFILE1", "SAVETIMEFILE1", "N1", "EXIT1"}},
      {"FFT1", {"FFT2", "OVERLAY1"}},
      {"DEFAULT1", {"N10ms100Hz1", "N20ms50Hz1", "SMOOTH2", "Full1"}},
      {"RUN1", {"MLSONLY1", "DIRECT1", "FFT10ms1", "FFT20ms1", "SMOOTH1", "SPEAKERINROOM1", "DIRECTELECTRIC1"}},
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
  const QStringList setup = ItemNames(*bench.Act("SETUP1").menu());
  for (const char* name : {"MLSSIZE1", "SAMPLERATE1", "SAMPLESIZE1", "FFTSIZE1", "OUTPUTLEVEL1", "ATC1", "ATCMODE1",
                           "REPEAT1", "SHOWWARNINGS1", "COLOR1", "TEMPERATURE1", "LEVELSETUP1"}) {
    EXPECT_TRUE(setup.contains(QString::fromLatin1(name))) << name;
  }
  EXPECT_EQ(bench.Act("ATC1").text(), "ATC ");
  EXPECT_EQ(bench.Act("N24Bit1").text(), "24Bit");
  EXPECT_EQ(bench.Act("N20ms50Hz1").text(), "20ms (50 Hz)");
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
    const QUrl before = viewer.ShownSource();
    QMenu& menu = c.menu != nullptr ? *bench.Act(c.menu).menu() : bench.window->PopupMenu1();
    menu.popup(QPoint(10, 10));
    menu.setActiveAction(&bench.Act(c.item));
    QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
    QApplication::sendEvent(&menu, &f1);
    if (c.context) {
      EXPECT_EQ(viewer.ShownSource(), QUrl(QStringLiteral("qrc:/help/qvl.html#%1").arg(*c.context)));
    } else {
      EXPECT_EQ(viewer.ShownSource(), before);
    }
    menu.close();
  }
}

TEST_F(MainWindowMenusTest, TheSampleSizeStaysSixteenBitsWhateverIsClicked) {
  testing::WindowBench bench(store, help);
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
    EXPECT_EQ(lamp.Poff(), common::kBlack);
    EXPECT_EQ(lamp.shape(), measure::ui::Peakpoin::Shape::Rectangle);
  }
}

}  // namespace
}  // namespace quarvel::mainwindow
