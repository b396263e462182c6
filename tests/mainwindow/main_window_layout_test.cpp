/*
 * Checks the main window as Qt really lays it out and paints it: status panels, hints, separators,
 * the width of the menu bar, the place of the level setup window, the popup menu and the lamps.
 * The fixture builds a window bench over a memory store and a recording help viewer. Tests trigger
 * actions by object name, let Qt deliver posted events where the layout depends on them, and then
 * measure geometry or pixels. Those that need real positions show the window first.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QLayout>
#include <QMenuBar>
#include <QPushButton>
#include <QHelpEvent>
#include <QStatusBar>
#include <QToolTip>

#include "mainwindow/ui/main_window.h"
#include "measure/ui/level_setup_window.h"
#include "measure/ui/peakpoin.h"
#include "platform/memory_settings_store.h"
#include "platform/qt/image_box.h"
#include "tests/mainwindow/qt_app.h"
#include "tests/mainwindow/recording_help_viewer.h"
#include "tests/mainwindow/window_bench.h"

namespace quarvel::mainwindow {
namespace {

class MainWindowLayoutTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { testing::QtApp(); }

  // A store that already holds a volume, so the window does not take this for a first start and
  // open the help over the layout under test.
  static platform::MemorySettingsStore NotAFirstStart() {
    platform::MemorySettingsStore store;
    store.WriteInteger("MLSVOL", 16422);  // no help window
    return store;
  }

  QAction& Act(const char* name) { return bench.Act(name); }
  // The panels are found by object name, StatusPanel0 to StatusPanel4. An unknown index would
  // dereference null.
  QLabel& Panel(int i) const {
    return *bench.window->findChild<QLabel*>(QStringLiteral("StatusPanel%1").arg(i));
  }

  // The order of these members matters: the bench is built from the store and the help viewer and
  // is destroyed before them, and `window` refers into the bench.
  platform::MemorySettingsStore store = NotAFirstStart();
  testing::RecordingHelpViewer help;
  testing::WindowBench bench{store, help};
  std::unique_ptr<TForm1>& window = bench.window;
};

TEST_F(MainWindowLayoutTest, AStatusPanelKeepsItsDesignedWidthAndGrowsToItsText) {
  window->show();
  const int designed[] = {80, 80, 90, 90, 100};
  for (int i = 0; i < TForm1::kStatusPanels; ++i) EXPECT_EQ(Panel(i).width(), designed[i]) << i;

  // Wider than 80 pixels in any font this program meets.
  Act("THIRTYTWO1").trigger();
  Act("CUTRIGHT1").trigger();
  // As the event loop does: the panels are laid out and drawn.
  QCoreApplication::sendPostedEvents();
  window->repaint();
  // Painting may itself post events, such as another layout request, so the queue is emptied again
  // before anything is measured.
  QCoreApplication::sendPostedEvents();
  QCoreApplication::sendPostedEvents();
  for (int i : {0, 1}) {
    SCOPED_TRACE(i);
    QLabel& panel = Panel(i);
    // The text is measured in the panel's own font and against the area inside its frame, so the
    // check holds whatever font the platform supplies.
    EXPECT_GE(panel.contentsRect().width(), panel.fontMetrics().horizontalAdvance(panel.text()));
    EXPECT_GE(panel.width(), designed[i]);
  }
  EXPECT_EQ(window->StatusPanelText(1), "AV: THIRTYTWO");
  // Every panel still lies inside the window.
  EXPECT_LE(Panel(4).mapTo(window.get(), QPoint(Panel(4).width() - 1, 0)).x(), window->width() - 1);
  // With the short text back, the panel must return to its designed 80 pixels and not keep its
  // widest size.
  Act("NONE1").trigger();
  QCoreApplication::sendPostedEvents();
  EXPECT_EQ(Panel(1).width(), 80);
}

TEST_F(MainWindowLayoutTest, AHighlightedItemsHintLeavesTheStatusPanelsShown) {
  window->show();
  QMenu& run = *Act("RUN1").menu();
  run.popup(QPoint(10, 10));
  run.setActiveAction(&Act("MLSONLY1"));
  QMenu& process = *Act("FFT1").menu();
  window->menuBar()->setActiveAction(&Act("FFT1"));
  // A temporary message in a QStatusBar hides the ordinary widgets in it, so a hint shown there
  // would cover the panels.
  EXPECT_TRUE(window->statusBar()->currentMessage().isEmpty());
  for (int i = 0; i < TForm1::kStatusPanels; ++i) EXPECT_TRUE(Panel(i).isVisible()) << i;
  EXPECT_EQ(window->StatusPanelText(1), "AV: NONE");
  // The hint is the item's tool tip, which the menu shows.
  EXPECT_TRUE(run.toolTipsVisible());
  EXPECT_EQ(Act("MLSONLY1").toolTip(), "Gets impulse response");
  run.close();
  process.close();
}

TEST_F(MainWindowLayoutTest, TheHintOfAMenuBarTitleShowsAsItsToolTip) {
  window->show();
  QMenuBar& bar = *window->menuBar();
  struct TitleCase {
    const char* name;
    const char* tip;  // empty: none shown
  };
  // RUN1 has no hint of its own. QAction then offers its caption as the tool tip, and the bar must
  // not show that.
  const TitleCase cases[] = {{"RUN1", ""}, {"FFT1", "Show frequencyresponse."}};
  for (const TitleCase& c : cases) {
    SCOPED_TRACE(c.name);
    const QPoint at = bar.actionGeometry(&Act(c.name)).center();
    // Sent straight to the bar at the centre of the title, so the test need not wait for the mouse
    // to rest there.
    QHelpEvent help(QEvent::ToolTip, at, bar.mapToGlobal(at));
    QApplication::sendEvent(&bar, &help);
    // QToolTip is shared by the whole application and may keep an old text, so a tip that is not
    // visible counts as empty.
    EXPECT_EQ(QToolTip::isVisible() ? QToolTip::text() : QString(), QString::fromLatin1(c.tip));
    QToolTip::hideText();
  }
  EXPECT_TRUE(window->statusBar()->currentMessage().isEmpty());
}

TEST_F(MainWindowLayoutTest, SeparatorsAreDrawnWithoutText) {
  for (const char* menu : {"DATA1", "AVERAGING1", "HELP1"}) {
    SCOPED_TRACE(menu);
    for (const QAction* action : Act(menu).menu()->actions()) {
      if (action->isSeparator()) {
        // Some styles draw a separator that has a text as a section heading.
        EXPECT_TRUE(action->text().isEmpty()) << action->objectName().toStdString();
      }
    }
  }
  for (const QAction* action : window->PopupMenu1().actions()) {
    if (action->isSeparator()) {
      EXPECT_TRUE(action->text().isEmpty());
    }
  }
}

// At the default width the menu bar shows every title, with AGAIN, whether RUN reads "RUN" or
// "STOP", and the RUN title does not change its width.
TEST_F(MainWindowLayoutTest, RunStopAndAgainAllFitTheDefaultWidth) {
  window->show();
  QMenuBar& bar = *window->menuBar();
  Act("AGAIN1").setVisible(true);
  QRect runTitle;
  for (const char* caption : {"RUN", "STOP"}) {
    SCOPED_TRACE(caption);
    window->SetRunCaption(caption);
    bar.adjustSize();
    // adjustSize() may leave the bar wider or narrower than the window, so the width under test is
    // set again.
    bar.resize(window->width(), bar.height());
    for (QAction* action : bar.actions()) {
      const QRect title = bar.actionGeometry(action);
      // A title that found no room has an empty rectangle. QRect::right() is the last pixel
      // inside, hence the comparison with width - 1 below.
      EXPECT_FALSE(title.isEmpty()) << action->objectName().toStdString();
      EXPECT_LE(title.right(), bar.width() - 1) << action->objectName().toStdString();
    }
    // The first pass keeps the rectangle for "RUN", and the second compares the one for "STOP"
    // with it.
    if (runTitle.isNull()) runTitle = bar.actionGeometry(&Act("RUN1"));
    EXPECT_EQ(bar.actionGeometry(&Act("RUN1")), runTitle);
  }
  // The overflow button of a too narrow bar is not shown.
  for (const QWidget* child : bar.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (child->objectName() == QLatin1String("qt_menubar_ext_button")) {
      EXPECT_FALSE(child->isVisible());
    }
  }
}

TEST_F(MainWindowLayoutTest, TheLevelSetupWindowOpensBesideTheMainWindow) {
  struct PlaceCase {
    const char* name;
    QPoint mainAt;
    bool onTheRight;
  };
  // Starting at 800 - 470 = 330, a main window 470 pixels wide ends at 800. Nothing is left on its
  // right, so the other window has to go to the left.
  const PlaceCase cases[] = {{"room on the right", {100, 100}, true},
                             {"at the screen's right edge", {800 - 470, 100}, false}};
  for (const PlaceCase& c : cases) {
    SCOPED_TRACE(c.name);
    window->move(c.mainAt);
    window->show();
    Act("LEVELSETUP1").trigger();
    measure::ui::TForm4* levels = window->LevelSetupWindow();
    ASSERT_NE(levels, nullptr);
    const QRect main = window->frameGeometry();
    const QRect placed = levels->frameGeometry();
    EXPECT_EQ(placed.top(), main.top());
    if (c.onTheRight) {
      // No overlap and a gap of a few pixels: if the main window's last column is 569, the other
      // may start at 570 to 579.
      EXPECT_GT(placed.left(), main.right());
      EXPECT_LE(placed.left(), main.right() + 10);
    } else {
      EXPECT_LT(placed.right(), main.left());
      EXPECT_GE(placed.right(), main.left() - 10);
    }
    levels->okButton().click();
    bench.Pump();
    // A plain sendPostedEvents() outside an event loop leaves deferred deletions waiting, so they
    // are asked for by type. The window must be gone before the next case opens a new one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(window->LevelSetupWindow(), nullptr);
  }
}

// Level setup plays loud noise into both inputs; the main window's lamps keep what the last
// measurement showed (here: none yet, so all dark).
TEST_F(MainWindowLayoutTest, LevelSetupLeavesTheMainWindowsLampsAlone) {
  window->show();
  Act("N0dB1").trigger();
  Act("LEVELSETUP1").trigger();
  for (int i = 0; i < 5; ++i) bench.app.ProcessPendingEvents();
  ASSERT_NE(window->LevelSetupWindow(), nullptr);
  // Without a lit lamp in the level setup window, dark lamps in the main window would prove
  // nothing.
  ASSERT_TRUE(window->LevelSetupWindow()->atcLed(0).lit()) << "the noise is loud enough for every lamp";
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(window->Lamp(i).lit()) << i;
}

TEST_F(MainWindowLayoutTest, ARightClickInEitherViewOpensThePopupMenu) {
  window->show();
  for (platform::qt::ImageBox* view : {&window->PB(), &window->PB2()}) {
    SCOPED_TRACE(view->objectName().toStdString());
    QMenu& popup = window->PopupMenu1();
    // Both views share one popup menu. If it were still open from the first view, the second would
    // pass without opening it.
    ASSERT_FALSE(popup.isVisible());
    const QPoint at(20, 10);
    QContextMenuEvent click(QContextMenuEvent::Mouse, at, view->mapToGlobal(at));
    QApplication::sendEvent(view, &click);
    EXPECT_TRUE(popup.isVisible());
    popup.close();
  }
}

// Returns the first lamp found among the children of the level setup window, or null if there is
// none. That window must be open, since its pointer is used unchecked.
measure::ui::Peakpoin* LevelSetupLamp(TForm1& window) {
  for (QWidget* child : window.LevelSetupWindow()->findChildren<QWidget*>()) {
    if (auto* lamp = dynamic_cast<measure::ui::Peakpoin*>(child)) return lamp;
  }
  return nullptr;
}

// The lamps' shapes on real pixels: a lit rectangle fills its corners, a lit circle leaves
// them to the background.
TEST_F(MainWindowLayoutTest, MainLampsAreRectanglesAndLevelSetupLampsAreCircles) {
  window->show();
  Act("LEVELSETUP1").trigger();
  ASSERT_NE(window->LevelSetupWindow(), nullptr);
  struct ShapeCase {
    const char* name;
    measure::ui::Peakpoin* lamp;
    bool cornersFilled;
  };
  const ShapeCase cases[] = {
      {"L3", window->findChild<measure::ui::Peakpoin*>(QStringLiteral("L3")), true},
      {"level setup", LevelSetupLamp(*window), false}};
  // Full scale for both calls, to light the lamps of both windows. The shapes can be told apart
  // only while a lamp is lit.
  window->ShowPeak(32767);
  window->ShowLevels(32767, 32767);
  for (const ShapeCase& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NE(c.lamp, nullptr);
    measure::ui::Peakpoin& lamp = *c.lamp;
    ASSERT_TRUE(lamp.lit());
    const QImage image = lamp.grab().toImage();
    const QColor on = QColor::fromRgb(common::RedOf(lamp.Pon()), common::GreenOf(lamp.Pon()),
                                      common::BlueOf(lamp.Pon()));
    const QPoint centre(image.width() / 2, image.height() / 2);
    EXPECT_EQ(image.pixelColor(centre), on);
    // Tested one pixel in from the corner, and for both outcomes: a rectangle must show the lit
    // colour there and a circle must not. For an image of 10 by 10 these are the pixels (1, 1) and
    // (8, 8).
    EXPECT_EQ(image.pixelColor(1, 1) == on, c.cornersFilled);
    EXPECT_EQ(image.pixelColor(image.width() - 2, image.height() - 2) == on, c.cornersFilled);
  }
}

}  // namespace
}  // namespace quarvel::mainwindow
