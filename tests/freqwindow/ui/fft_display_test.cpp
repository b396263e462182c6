/*
 * Drives the frequency window through its actions, editor and mouse, and checks the document,
 * view, status panels, drawn pixels and stored settings that result. The fixture feeds the window
 * from a fake host holding one impulse, whose flat spectrum makes expected bins and rows
 * computable by hand. Host fields that shape the opening state, such as rates, stored values and
 * the repeat flag, must be set before the window is opened. Placement, cascading and distortion
 * points are also tested as plain functions, without a window. Bin numbers in the expectations
 * mostly follow from 44100 / 16384 = 2.6917 Hz a bin.
 */
#include "freqwindow/ui/fft_display.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QStatusBar>
#include <QTest>
#include <QToolButton>
#include <array>
#include <cmath>
#include <complex>
#include <numbers>
#include <memory>
#include <vector>

#include <QCoreApplication>

#include "freqwindow/distortion_curves.h"
#include "freqwindow/ui/status_panels.h"
#include "freqwindow/ui/up_down.h"
#include "freqwindow/ui/window_placement.h"
#include "freqwindow/window_status.h"
#include "platform/qt/image_box.h"
#include "tests/freqwindow/ui/fake_frequency_host.h"
#include "tests/mainwindow/qt_app.h"
#include "tests/support/fake_dialogs.h"

namespace quarvel::freqwindow::ui {
namespace {

using common::TDisplayColors;

// Converts to Qt's colour type so that image pixels can be compared for exact equality.
QColor Of(common::TColor color) { return QColor(common::RedOf(color), common::GreenOf(color), common::BlueOf(color)); }

// Qt scrolls a text the field cannot hold to keep the cursor in view: a whole text lies at the
// same place with the cursor at either end of it.
bool ShowsWhole(QLineEdit& field) {
  // Returns the cursor's x within the field after moving it to one end. Both positions are
  // measured the same way, so the field's margins cancel out in the difference.
  const auto cursorAt = [&field](bool end) {
    end ? field.end(false) : field.home(false);
    field.repaint();  // the scroll follows the cursor when the field paints
    return field.inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
  };
  const int atEnd = cursorAt(true);
  const int atHome = cursorAt(false);
  // Unscrolled, the two cursor positions lie exactly the text's advance apart. If the field had
  // scrolled between them, the distance would come out smaller than the text.
  return atEnd - atHome == field.fontMetrics().horizontalAdvance(field.text());
}

// Fixture for one window on a fake host and fake dialogs. The window deletes itself after closing,
// so it is held by a QPointer, which turns null by itself instead of dangling.
class FftDisplayTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { testing::QtApp(); }

  void SetUp() override {
    // A unit impulse of 1000 at position 100: a flat response.
    host.samples[99] = 1000.0;
  }
  // Closing stops the run and writes settings through the host, so it has to happen here while the
  // host member is alive. The pointer is null when a test has already let the deletion run.
  void TearDown() override {
    if (window) window->close();
  }

  // Overwrites the pointer without closing the earlier window, so a test that opens a second one
  // through this helper closes the first beforehand. Waiting for exposure ensures the window is on
  // screen before pixels and geometry are read.
  TFFTDISPLAY& Open() {
    window = new TFFTDISPLAY(nullptr, host, dialogs);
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
  // Pixels of `slot` in column x.
  int CountInColumn(int x, TDisplayColors::Slot slot) {
    // Only exact matches count, so curve pixels covered by a label of another colour are missed.
    // Tests therefore choose columns away from labels or use loose thresholds.
    const QColor colour = Of(host.colors[slot]);
    int count = 0;
    for (int y = 0; y < Picture().height(); ++y) count += Picture().pixelColor(x, y) == colour ? 1 : 0;
    return count;
  }
  // The rows of `color` in column x.
  std::vector<int> RowsOf(int x, common::TColor color) {
    std::vector<int> rows;
    const QColor wanted = Of(color);
    for (int y = 0; y < Picture().height(); ++y) {
      if (Picture().pixelColor(x, y) == wanted) rows.push_back(y);
    }
    return rows;
  }
  std::vector<int> CurveRows(int x) { return RowsOf(x, host.colors[TDisplayColors::Curve]); }
  // Sends real key events, so the editor's change handling runs after every digit: typing 1000
  // passes through 1, 10 and 100, and an intermediate value within the limits is applied too.
  void Type(const char* text) {
    window->Werte().clear();
    QTest::keyClicks(&window->Werte(), QString::fromLatin1(text));
  }

  testing::FakeFrequencyHost host;
  testing::FakeDialogs dialogs;
  QPointer<TFFTDISPLAY> window;
};

// Pins what an empty store leads to. The action text AGAIN follows from the fake host's repeat
// flag being off.
TEST_F(FftDisplayTest, WithoutStoredStatusOpensAtTheDefaultGeometryInGainMode) {
  TFFTDISPLAY& w = Open();
  EXPECT_EQ(w.windowTitle(), "FFTDISPLAY");
  EXPECT_EQ(w.width(), 492);
  EXPECT_EQ(w.height(), 319);
  EXPECT_EQ(w.x(), 50);
  EXPECT_EQ(w.y(), 50);
  EXPECT_EQ(w.StatusPanelText(0), "Smooth: 0");
  EXPECT_EQ(w.StatusPanelText(2), "GAIN (dB)");
  EXPECT_EQ(w.EditMode(), TValueEditMode::Gain);
  EXPECT_TRUE(Act("GAIN1").isChecked());
  EXPECT_EQ(w.EditPopup(), w.Popup("PGAIN"));
  EXPECT_EQ(Act("STOP1").text(), "AGAIN");
  // FIT after the first computation: 1 … 441 at N = 16384 gives Round(37.15) + 1.
  EXPECT_EQ(w.Document().FirstBin, 38);
  EXPECT_EQ(w.View().LowerBin, 38);
  // The fitted upper limit is 20 kHz as a bin: 20000 × 16384 / 44100 = 7430.4, rounded to 7430.
  EXPECT_EQ(w.View().UpperBin, 7430);
}

// At the default 492 pixels every panel shows its longest everyday text whole, inside the
// window and beside the others, and the editor shows a five-digit value whole; a window wide
// enough keeps the panels in one row.
TEST_F(FftDisplayTest, EveryStatusReadoutIsWholeAtTheDefaultWidth) {
  TFFTDISPLAY& w = Open();
  ASSERT_EQ(w.width(), 492);
  StatusPanels* panels = &w.Panels();
  Act("SMOOTHING1").trigger();
  Type("10");
  ASSERT_EQ(w.StatusPanelText(0), "Smooth: 10");
  // Panels 1 and 7 get their texts directly, because no overlay is loaded here that would fill
  // them with realistic long readouts.
  panels->SetText(1, QStringLiteral("O: R1_4K_10MS.QFR"));
  panels->SetText(7, QStringLiteral("-1.23 dB"));
  // The widest readouts: a selection up to the chart's right end, near 20 kHz.
  const int right = w.PBFFT().width() - 2;
  QTest::mousePress(&w.PBFFT(), Qt::LeftButton, {}, QPoint(right - 60, 50));
  QTest::mouseRelease(&w.PBFFT(), Qt::LeftButton, {}, QPoint(right, 50));
  ASSERT_TRUE(w.StatusPanelText(5).endsWith(QStringLiteral(" kHz")));
  Act("LEFT1").trigger();
  ASSERT_EQ(w.StatusPanelText(2), "Lower Display Limit (Hz):");
  // The new texts change the widths the panels ask for; pending layout events have to run before
  // the geometry is read.
  QCoreApplication::processEvents();

  std::vector<QRect> placed;
  for (int i = 0; i < TFFTDISPLAY::kStatusPanels; ++i) {
    SCOPED_TRACE(i);
    const auto* panel = w.findChild<QLabel*>(QStringLiteral("StatusPanel%1").arg(i));
    ASSERT_NE(panel, nullptr);
    // Mapped to window coordinates, so panels with different parents or rows can be compared with
    // one another and with the window's own rectangle.
    const QRect at(panel->mapTo(&w, QPoint(0, 0)), panel->size());
    EXPECT_TRUE(w.rect().contains(at)) << at.x() << "," << at.y() << " " << at.width() << "x" << at.height();
    for (const QRect& other : placed) EXPECT_FALSE(at.intersects(other));
    placed.push_back(at);
    // Panel 3 is the place of the value editor and carries no text of its own, so only its
    // position is checked.
    if (i == 3) continue;  // the editor
    // The label's text is what is displayed, while StatusPanelText returns what was set. They
    // differ once a text is shortened, so equality proves that nothing was cut.
    EXPECT_EQ(panel->text(), w.StatusPanelText(i));  // not cut
    EXPECT_GE(panel->width(), panel->sizeHint().width()) << panel->text().toStdString();
  }
  // Qt scrolls a value the field cannot hold, with the cursor at its end; whole, its first
  // digit starts at the field's left.
  Act("RIGHT1").trigger();
  Type("20004");
  ASSERT_EQ(w.Werte().text(), "20004");
  ASSERT_EQ(w.Werte().cursorPosition(), 5);
  // Four pixels from the left edge the nearest cursor position must be 0. A scrolled field would
  // show a later digit there and give a larger position.
  EXPECT_EQ(w.Werte().cursorPositionAt(QPoint(4, w.Werte().height() / 2)), 0);
  const QRect field(w.Werte().mapTo(&w, QPoint(0, 0)), w.Werte().size());
  EXPECT_TRUE(w.rect().contains(field));

  EXPECT_EQ(panels->Rows(), 2);
  // 900 pixels is enough for one row, so the layout must go back from two rows and return the
  // freed height.
  w.resize(900, 319);
  QCoreApplication::processEvents();
  EXPECT_EQ(panels->Rows(), 1);
  // Back in one row, every panel lies whole inside the status bar again.
  const QRect bar(w.statusBar()->mapTo(&w, QPoint(0, 0)), w.statusBar()->size());
  for (int i = 0; i < TFFTDISPLAY::kStatusPanels; ++i) {
    const QLabel& panel = panels->Panel(i);
    const QRect at(panel.mapTo(&w, QPoint(0, 0)), panel.size());
    EXPECT_TRUE(bar.contains(at)) << i << ": " << at.y() << "+" << at.height() << " in " << bar.y() << "+" << bar.height();
  }
}

// A window that opens at a stored width of one row shows its panels whole from the start.
TEST_F(FftDisplayTest, AWindowOpenedWideShowsItsPanelsWholeInTheStatusBar) {
  // The stored record sets the width before the window exists, so this covers the first layout
  // rather than a later resize.
  TWindowStatus status = DefaultWindowStatus(1024);
  status.Width = 790;
  status.Height = 480;
  const auto bytes = EncodeWindowStatus(status);
  host.store.WriteBinary("STATUS", std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
  TFFTDISPLAY& w = Open();
  ASSERT_EQ(w.width(), 790);  // the offscreen screen is 800 wide
  QCoreApplication::processEvents();
  ASSERT_EQ(w.Panels().Rows(), 1);
  const QRect bar(w.statusBar()->mapTo(&w, QPoint(0, 0)), w.statusBar()->size());
  for (int i = 0; i < TFFTDISPLAY::kStatusPanels; ++i) {
    const QLabel& panel = w.Panels().Panel(i);
    const QRect at(panel.mapTo(&w, QPoint(0, 0)), panel.size());
    EXPECT_TRUE(bar.contains(at)) << i << ": " << at.y() << "+" << at.height() << " in " << bar.y() << "+" << bar.height();
  }
}

// The start and the end of the name survive, since the prefix and the file extension identify it.
// The full text stays available through StatusPanelText even while the label shows the shortened
// one.
TEST_F(FftDisplayTest, AnOverlayNameLongerThanItsPanelIsCutInTheMiddleAndShownWholeAsTip) {
  TFFTDISPLAY& w = Open();
  const QString name = QStringLiteral("O: LOUDSPEAKER_IN_THE_LIVING_ROOM_AT_ONE_METRE_ON_AXIS.QFR");
  w.Panels().SetText(1, name);
  const QLabel& panel = w.Panels().Panel(1);
  EXPECT_EQ(w.StatusPanelText(1), name);
  EXPECT_TRUE(panel.text().startsWith(QStringLiteral("O: ")));
  EXPECT_TRUE(panel.text().endsWith(QStringLiteral(".QFR")));
  // U+2026 is the ellipsis character that marks the cut.
  EXPECT_TRUE(panel.text().contains(QChar(0x2026)));
  EXPECT_LE(panel.sizeHint().width(), panel.width());
  EXPECT_EQ(panel.toolTip(), name);
  // Room enough: whole again, without a tip.
  w.resize(1600, 319);
  // Restoring the full text is part of the relayout, so the resize has to be processed before the
  // label is read.
  QCoreApplication::processEvents();
  EXPECT_EQ(panel.text(), name);
  EXPECT_TRUE(panel.toolTip().isEmpty());
}

TEST(PlaceStatusPanels, OneRowWhenTheyFitElseTwoWithTheSpareToTheLongNames) {
  const std::array<int, 8> widths{60, 100, 130, 60, 50, 50, 70, 50};  // 570 with the gaps 584
  // Eight panels have seven gaps of 2 pixels: 570 + 14 = 584, which fits in 600. The 16 spare
  // pixels go to panel 1, which grows from 100 to 116.
  const TPanelPlacement wide = PlaceStatusPanels(600, widths, 22);
  EXPECT_EQ(wide.rows, 1);
  EXPECT_EQ(wide.panels[1].width(), 116);
  // QRect::right() is left + width − 1, so a panel flush with the edge of a 600-pixel bar ends at
  // 599.
  EXPECT_EQ(wide.panels[7].right(), 599);
  // 584 exceeds 492, so panels 0 to 3 form the first row and 4 to 7 the second, each half of the
  // 44-pixel height. Panel 1 takes what its row leaves over: 492 − 60 − 130 − 60 − 6 = 236.
  const TPanelPlacement narrow = PlaceStatusPanels(492, widths, 44);
  EXPECT_EQ(narrow.rows, 2);
  EXPECT_EQ(narrow.panels[3].right(), 491);
  EXPECT_EQ(narrow.panels[3].top(), 0);
  EXPECT_EQ(narrow.panels[4], QRect(0, 22, 50, 22));
  EXPECT_EQ(narrow.panels[7].right(), 491);
  EXPECT_EQ(narrow.panels[1].width(), 492 - 60 - 130 - 60 - 3 * 2);
}

// Covers both ends: 65535, the largest value the 16-bit fields can hold, and a size too small to
// use. Either one falls back to the default width and height together.
TEST_F(FftDisplayTest, AStoredSizeNoScreenHoldsOpensTheWindowAtItsDefaultSize) {
  for (const QSize stored : {QSize(65535, 65535), QSize(20, 10)}) {
    SCOPED_TRACE(stored.width());
    TWindowStatus status = DefaultWindowStatus(8192);
    status.Width = static_cast<std::uint16_t>(stored.width());
    status.Height = static_cast<std::uint16_t>(stored.height());
    const auto bytes = EncodeWindowStatus(status);
    host.store.WriteBinary("Status", {bytes.begin(), bytes.end()});
    TFFTDISPLAY& w = Open();
    EXPECT_EQ(w.size(), QSize(492, 319));
    // The picture must follow the size actually used; an image made for the stored size would have
    // a different width.
    EXPECT_EQ(w.PBFFT().Picture().width(), w.PBFFT().width());
    w.close();
  }
}

// The record carries geometry and switches, while the editable values lie under their own keys.
// Both sources have to be read before the first drawing.
TEST_F(FftDisplayTest, StoredValuesAndStatusAreRestored) {
  TWindowStatus status = DefaultWindowStatus(8192);
  status.Left = 10;
  status.Top = 20;
  status.Width = 600;
  status.Height = 400;
  status.PhaseResponse = true;
  status.InvertOverlay = true;
  const auto bytes = EncodeWindowStatus(status);
  host.store.WriteBinary("Status", {bytes.begin(), bytes.end()});
  host.store.WriteInteger("SMOOTHING", 9);
  host.store.WriteInteger("Gain", -6);
  host.store.WriteBool("EQ STYLE", true);
  host.repeat = true;
  TFFTDISPLAY& w = Open();
  EXPECT_EQ(w.pos(), QPoint(10, 20));
  EXPECT_EQ(w.size(), QSize(600, 400));
  EXPECT_TRUE(Act("PHASERESPONSE1").isChecked());
  EXPECT_TRUE(Act("FlipCurve1").isChecked());
  EXPECT_FALSE(Act("SHOWOVERLAY1").isChecked());
  // The store holds the full averaging width, the panel the bins on either side: (9 − 1) / 2 = 4.
  EXPECT_EQ(w.StatusPanelText(0), "Smooth: 4");
  EXPECT_EQ(w.Werte().text(), "-6");
  EXPECT_TRUE(w.View().ThirdOctave);
  // The item names the grid it would switch to, so with the third-octave grid active it reads
  // FREQUENCY.
  EXPECT_EQ(Act("EQBORDERS1").text(), "FREQUENCY");
  EXPECT_EQ(Act("STOP1").text(), "STOP");
}

// The second window has the same stored position as the first and must move aside by one step in
// both directions.
TEST_F(FftDisplayTest, ANewWindowCascadesOffTheOneOpenAtItsPlace) {
  TFFTDISPLAY& first = Open();
  ASSERT_EQ(first.pos(), QPoint(50, 50));
  QPointer<TFFTDISPLAY> second = new TFFTDISPLAY(nullptr, host, dialogs);
  second->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(second));
  EXPECT_EQ(second->pos(), QPoint(50 + kCascadeStep, 50 + kCascadeStep));
  // With the first one gone its place is free again.
  first.close();
  // close() only queues the deletion, and no event loop runs in the test body to deliver it.
  // Without this call the first window would still exist when the third looks for its place.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QPointer<TFFTDISPLAY> third = new TFFTDISPLAY(nullptr, host, dialogs);
  third->show();
  EXPECT_EQ(third->pos(), QPoint(50, 50));
  third->close();
  second->close();
}

// Table of stored position, places already taken and the resulting position, with a step of 24
// pixels: 50 becomes 74, then 98. A window within a few pixels of a place still counts as
// occupying it.
TEST(CascadedPosition, StepsOffTakenPlacesAndStaysOnTheScreen) {
  // With this screen, a 492 × 319 window at (500, 460) just fits. One step further, its right edge
  // would need 524 + 492 = 1016 pixels, so the search restarts at the corner.
  const QRect screen(0, 0, 1000, 800);
  const QSize size(492, 319);
  struct Case {
    const char* name;
    QPoint stored;
    std::vector<QPoint> taken;
    QPoint expected;
  };
  const Case cases[] = {
      {"free", {50, 50}, {}, {50, 50}},
      {"another place taken", {50, 50}, {{300, 300}}, {50, 50}},
      {"taken", {50, 50}, {{50, 50}}, {74, 74}},
      {"moved a few pixels by the window manager", {50, 50}, {{52, 49}}, {74, 74}},
      {"two taken", {50, 50}, {{50, 50}, {74, 74}}, {98, 98}},
      {"off the screen's edge: from its corner", {500, 460}, {{500, 460}}, {0, 0}},
      {"every place taken", {0, 0}, [] {
         std::vector<QPoint> all;
         // The modulus 504 is 21 steps of 24, so the 200 entries repeat the diagonal places 0, 24
         // … 480. 480 is the last that fits in height, as 480 + 319 = 799. With all of them taken,
         // a search without a bound would loop forever.
         for (int i = 0; i < 200; ++i) all.push_back({(i * kCascadeStep) % 504, (i * kCascadeStep) % 504});
         return all;
       }(), QPoint(-1, -1)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QPoint at = CascadedPosition(c.stored, size, c.taken, screen);
    // (−1, −1) marks the row where no particular place is required: the function only has to
    // return, with the window fully on the screen.
    if (c.expected == QPoint(-1, -1)) {
      EXPECT_TRUE(screen.contains(QRect(at, size))) << at.x() << "," << at.y();  // and it came back
    } else {
      EXPECT_EQ(at, c.expected) << at.x() << "," << at.y();
    }
  }
}

TEST_F(FftDisplayTest, TheCurveIsDrawnAndARecomputationRefreshesTheSameWindow) {
  TFFTDISPLAY& w = Open();
  const int middle = Picture().height() / 2;
  ASSERT_EQ(Picture().size(), w.PBFFT().size());
  // A flat response relative to its own mean lies on the 0 dB line all across (under the
  // " 0 " label at the left edge).
  for (int x : {30, 100, 250, Picture().width() - 5}) {
    SCOPED_TRACE(x);
    const auto rows = CurveRows(x);
    ASSERT_FALSE(rows.empty());
    EXPECT_LE(std::abs(rows.front() - middle), 1);
    EXPECT_LE(std::abs(rows.back() - middle), 1);
  }
  EXPECT_EQ(CountInColumn(250, TDisplayColors::Phase), 0);

  // A narrower view, then an echo of half the height 20 samples later: a comb from
  // 20·log10(0.5) to 20·log10(1.5), drawn relative to its mean over the displayed bins.
  Act("LEFT1").trigger();
  Type("1000");
  const std::int32_t lower = w.View().LowerBin;
  EXPECT_EQ(lower, 372);  // Round(1000 / 2.6917)
  host.samples[119] = 500.0;
  // Counted just before the call, so the reads made while opening and typing do not matter.
  const int reads = host.analysisWindowReads;
  w.ComputeResponse();
  EXPECT_EQ(host.analysisWindowReads, reads + 1);
  // A recomputation must keep the limits the user chose; fitting them anew would bring the lower
  // one back to 38.
  EXPECT_EQ(w.View().LowerBin, lower);
  EXPECT_EQ(w.View().UpperBin, 7430);
  // Rows count downwards, so the lowest point of the curve has the largest y. The start values lie
  // at the opposite ends, so the first curve pixel found replaces both.
  int lowest = 0;
  int highest = Picture().height();
  for (int x = 0; x < Picture().width(); ++x) {
    for (int y : CurveRows(x)) {
      lowest = std::max(lowest, y);
      highest = std::min(highest, y);
    }
  }
  // The chart's 0 dB is the mean magnitude over the displayed bins, not over the whole spectrum,
  // so the sum starts at the typed limit. The impulse's height of 1000 drops out of the ratio, and
  // the echo's 20 samples give the phase 2π·k·20 / 16384.
  double sum = 0;
  for (int k = lower; k <= 7430; ++k) sum += std::abs(1.0 + 0.5 * std::polar(1.0, -2 * std::numbers::pi * k * 20 / 16384.0));
  const double meanDb = 20 * std::log10(sum / (7430 - lower + 1));
  // ±20 dB on the height.
  const double dbPerPixel = 40.0 / Picture().height();
  // The comb's mean magnitude is about 1.06, or 0.5 dB. Its minimum of −6.0 dB thus lies about 6.5
  // dB below the middle line, and its maximum of 3.5 dB about 3 dB above it.
  EXPECT_NEAR((lowest - middle) * dbPerPixel, meanDb - 20 * std::log10(0.5), 0.3);
  EXPECT_NEAR((middle - highest) * dbPerPixel, 20 * std::log10(1.5) - meanDb, 0.3);
}

TEST_F(FftDisplayTest, PhaseResponseDrawsThePhaseCurve) {
  Open();
  Act("PHASERESPONSE1").trigger();
  EXPECT_TRUE(window->Document().Marks.PhaseResponse);
  int phasePixels = 0;
  // Sampling one column in seven is enough to tell a drawn curve from none and keeps the pixel
  // reads few.
  for (int x = 0; x < Picture().width(); x += 7) phasePixels += CountInColumn(x, TDisplayColors::Phase);
  EXPECT_GT(phasePixels, 50);
  Act("PHASERESPONSE1").trigger();
  phasePixels = 0;
  for (int x = 0; x < Picture().width(); x += 7) phasePixels += CountInColumn(x, TDisplayColors::Phase);
  EXPECT_EQ(phasePixels, 0);
}

// Two menu items drive one switch. Triggering either flips the grid, and both texts must change
// together. The choice is stored at once, not only when the window closes.
TEST_F(FftDisplayTest, EqBordersTwiceReturnsToTheDecadeGrid) {
  Open();
  Act("EQBORDERS1").trigger();
  EXPECT_TRUE(window->View().ThirdOctave);
  EXPECT_EQ(Act("EQBORDERS1").text(), "FREQUENCY");
  EXPECT_EQ(Act("EQBOARDERS1").text(), "FREQUENCY");
  EXPECT_EQ(host.store.ReadBool("EQ STYLE"), true);
  Act("EQBOARDERS1").trigger();
  EXPECT_FALSE(window->View().ThirdOctave);
  EXPECT_EQ(Act("EQBORDERS1").text(), "EQ BORDERS");
  EXPECT_EQ(Act("EQBOARDERS1").text(), "EQ BORDERS");
  EXPECT_EQ(host.store.ReadBool("EQ STYLE"), false);
}

// Several items lead to the same mode, but only one of them carries the check mark, so the item
// triggered and the item checked are listed separately.
TEST_F(FftDisplayTest, ModeCommandsSetLabelValuePopupAndTheirCheckMark) {
  TFFTDISPLAY& w = Open();
  struct Case {
    const char* item;
    const char* checked;
    const char* label;
    const char* shown;
    const char* popup;
  };
  // The order of the rows matters: the overlay gain has no popup of its own and keeps the one left
  // by the smoothing row before it. Limits are shown as the frequency of their bin, so the upper
  // one reads 7430 × 2.6917 = 19999 rather than 20000.
  const Case cases[] = {
      {"LEFT2", "LEFT1", "Lower Display Limit (Hz):", "102", "PLEFT"},  // Round(38 × 2.6917)
      {"RIGHT2", "RIGHT1", "Upper Display Limit (Hz):", "19999", "PRIGHT"},
      {"SCALE3", "SCALE1", "Display Range (dB):", "20", "PSCALE"},
      {"LINESGAP3", "LINESGAP1", "Lines Gap (dB):", "5", "PTEILUNG"},
      {"SMOOTHING3", "SMOOTHING1", "SMOOTH FAKTOR:", "0", "PSMOOTH"},
      {"GAIN2", "GAIN2", "OVERLAY GAIN (dB)", "0", "PSMOOTH"},  // keeps the popup it had
      {"GAIN3", "GAIN1", "GAIN (dB)", "0", "PGAIN"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    Act(c.item).trigger();
    EXPECT_EQ(w.StatusPanelText(2), c.label);
    EXPECT_EQ(w.Werte().text(), c.shown);
    EXPECT_EQ(w.EditPopup(), w.Popup(c.popup));
    for (const char* mark : {"LEFT1", "RIGHT1", "SCALE1", "LINESGAP1", "GAIN1", "GAIN2", "SMOOTHING1"}) {
      // Checks the marks that must be off as well as the one that must be on, so a mark left over
      // from the previous mode fails here.
      EXPECT_EQ(Act(mark).isChecked(), std::string_view(mark) == c.checked) << mark;
    }
  }
}

TEST_F(FftDisplayTest, TypingAndPresetsApplyThroughTheChangeEvent) {
  TFFTDISPLAY& w = Open();
  Act("RIGHT1").trigger();
  // 1, 10 and 100 lie below the minimum Round(2.69 × 238) = 641 and change nothing.
  for (const char* digits : {"1", "10", "100"}) {
    Type(digits);
    EXPECT_EQ(w.View().UpperBin, 7430) << digits;
  }
  Type("1000");
  // 1000 × 16384 / 44100 = 371.5, rounded to bin 372.
  EXPECT_EQ(w.View().UpperBin, 372);
  Act("N10kHz1").trigger();
  // 10000 / 2.6917 = 3715.2, so the preset lands on bin 3715, whose own frequency is slightly
  // below 10 kHz.
  EXPECT_EQ(w.View().UpperBin, 3715);
  EXPECT_EQ(w.Werte().text(), "9999");  // the bin's 9999.5 Hz, as the mode then shows it

  Act("SCALE1").trigger();
  Act("N10dB1").trigger();
  EXPECT_EQ(w.View().RangeDb, 10);
  Act("LINESGAP1").trigger();
  QStringList shown;
  for (int i = 1; i <= 7; ++i) {
    // The line gaps on offer depend on the display range of 10 dB set just before; items that do
    // not suit it are hidden rather than removed, so visibility decides what the user sees.
    QAction& item = Act(QStringLiteral("T%1").arg(i).toLatin1().constData());
    if (item.isVisible()) shown << item.text();
  }
  EXPECT_EQ(shown, (QStringList{"1 dB", "2 dB", "3 dB", "5 dB"}));
  Act("T6").trigger();
  EXPECT_EQ(w.View().LinesGapDb, 3);

  Act("SMOOTHING1").trigger();
  Act("ULTRA1").trigger();
  // Ten bins on either side plus the bin itself make a width of 2 × 10 + 1 = 21. No smoothing is
  // therefore a width of 1, not 0.
  EXPECT_EQ(w.Document().SmoothWidth, 21);
  EXPECT_EQ(w.StatusPanelText(0), "Smooth: 10");
  Act("NO1").trigger();
  EXPECT_EQ(w.Document().SmoothWidth, 1);
  EXPECT_EQ(w.StatusPanelText(0), "Smooth: 0");
}

// Beyond the six rates the upper limit takes what the rate reaches: 40 kHz typed at 96 kHz is
// the chart's right edge, and the editor holds the largest value whole.
TEST_F(FftDisplayTest, AtARateBeyondTheSixTheUpperLimitReachesHalfTheRate) {
  host.sampleRate = 96000;
  TFFTDISPLAY& w = Open();
  // 20000 × 16384 / 96000 = 3413.3, so opening still fits to 20 kHz although the rate reaches
  // further.
  ASSERT_EQ(w.View().UpperBin, 3413);  // fitted to 20 kHz
  Act("RIGHT1").trigger();
  EXPECT_EQ(w.EditorPosition().maximum, 48000);
  Type("40000");
  EXPECT_EQ(w.View().UpperBin, 6827);  // Round(40000 × 16384 / 96000)
  // A drag across the whole width puts the second marker on the right edge, whose readout must be
  // the new limit.
  QTest::mousePress(&w.PBFFT(), Qt::LeftButton, {}, QPoint(0, 50));
  QTest::mouseRelease(&w.PBFFT(), Qt::LeftButton, {}, QPoint(w.PBFFT().width(), 50));
  EXPECT_EQ(w.StatusPanelText(5), "40 kHz");
  // Typing leaves the typed text in the editor. Choosing the mode again shows the frequency of the
  // bin it was rounded to: 6827 × 5.859 Hz.
  Act("RIGHT1").trigger();
  EXPECT_EQ(w.Werte().text(), "40002");  // the bin's 40001.95 Hz
}

TEST_F(FftDisplayTest, TheEditorHoldsTheLargestUpperLimitWhole) {
  struct Case {
    std::uint32_t rate;
    const char* largest;
  };
  for (const Case& c : {Case{96000, "48000"}, Case{192000, "96000"}, Case{384000, "192000"}}) {
    SCOPED_TRACE(c.rate);
    host.sampleRate = c.rate;
    TFFTDISPLAY& w = Open();
    Act("RIGHT1").trigger();
    // Half the rate is the largest limit the editor accepts; at 384 kHz it has six digits, which
    // sets the width the field needs.
    Type(c.largest);
    ASSERT_EQ(w.Werte().text(), c.largest);
    // Text and numeric position are checked separately, since a value clamped to a smaller maximum
    // could leave the typed digits standing.
    ASSERT_EQ(w.EditorPosition().position, QString::fromLatin1(c.largest).toInt());
    EXPECT_TRUE(ShowsWhole(w.Werte()));
    // The readouts near the right edge, "1xx.x kHz" at the fastest rate, are whole too.
    const int right = w.PBFFT().width() - 1;
    QTest::mousePress(&w.PBFFT(), Qt::LeftButton, {}, QPoint(right - 100, 50));
    QTest::mouseRelease(&w.PBFFT(), Qt::LeftButton, {}, QPoint(right - 10, 50));
    QCoreApplication::processEvents();
    for (const int panel : {4, 5, 6}) {
      const QLabel& label = w.Panels().Panel(panel);
      EXPECT_GE(label.width(), label.sizeHint().width()) << label.text().toStdString();
    }
    w.close();
  }
}

TEST_F(FftDisplayTest, APresetShowsTheValueThatHolds) {
  host.fftSize = 4096;  // bins of 10.77 Hz at 44.1 kHz
  TFFTDISPLAY& w = Open();
  Act("LEFT1").trigger();
  // The minimum is the first bin's frequency, 10.77 Hz, rounded to 11.
  ASSERT_EQ(w.EditorPosition().minimum, 11);
  Act("N10Hz1").trigger();  // below the editor's minimum: the lowest limit it takes
  EXPECT_EQ(w.View().LowerBin, 1);
  EXPECT_EQ(w.Werte().text(), "11");
  Act("N100Hz1").trigger();
  // 100 / 10.77 = 9.3, so bin 9 holds and the editor shows that bin's frequency instead of the
  // preset's 100.
  EXPECT_EQ(w.View().LowerBin, 9);
  EXPECT_EQ(w.Werte().text(), "97");  // bin 9 lies at 96.9 Hz
  Act("LEFT1").trigger();
  EXPECT_EQ(w.Werte().text(), "97");  // as the mode shows it
  // 20 kHz at 32 kHz lies past the last bin: the limit stops at 16 kHz.
  host.sampleRate = 32000;
  // The window is closed and opened again so that the new rate applies from its first computation.
  w.close();
  TFFTDISPLAY& slow = Open();
  Act("RIGHT1").trigger();
  Act("N20kHz1").trigger();
  // Bins are 32000 / 4096 = 7.8125 Hz wide, and the last one, 4096 / 2 = 2048, lies at 16 kHz.
  EXPECT_EQ(slow.View().UpperBin, 2048);
  EXPECT_EQ(slow.Werte().text(), "16000");
}

TEST_F(FftDisplayTest, TheArrowsStepByTheIncrementWithinTheLimits) {
  TFFTDISPLAY& w = Open();
  Act("GAIN1").trigger();
  w.Wert().UpButton().click();
  w.Wert().UpButton().click();
  EXPECT_EQ(w.Werte().text(), "2");
  EXPECT_EQ(w.View().GainDb, 2);
  Act("LEFT1").trigger();  // 102 Hz, step 20, minimum 3
  // 102, 82, 62, 42, 22, then 2, which is held at the minimum of 3; the sixth click changes
  // nothing.
  for (int i = 0; i < 6; ++i) w.Wert().DownButton().click();
  EXPECT_EQ(w.Werte().text(), "3");
  EXPECT_EQ(w.View().LowerBin, 1);  // Round(3 / 2.69) = 1
}

TEST_F(FftDisplayTest, TheArrowKeysInTheEditFieldStepToo) {
  TFFTDISPLAY& w = Open();
  Act("SCALE1").trigger();
  QTest::keyClick(&w.Werte(), Qt::Key_Up);
  // The range starts at 20, so one step up gives 21 and two down give 19, applied to the view
  // without leaving the field.
  EXPECT_EQ(w.View().RangeDb, 21);
  QTest::keyClick(&w.Werte(), Qt::Key_Down);
  QTest::keyClick(&w.Werte(), Qt::Key_Down);
  EXPECT_EQ(w.View().RangeDb, 19);
  EXPECT_EQ(w.Werte().text(), "19");
}

TEST_F(FftDisplayTest, AResizeDrawsAtTheNewSize) {
  TFFTDISPLAY& w = Open();
  const double before = w.View().XScale;
  const int oldWidth = w.PBFFT().width();
  w.resize(w.width() + 300, w.height() + 100);
  // Delivers the posted layout and resize events, after which the picture box has its new size.
  QCoreApplication::sendPostedEvents();
  ASSERT_EQ(w.PBFFT().width(), oldWidth + 300);
  EXPECT_EQ(Picture().size(), w.PBFFT().size());
  EXPECT_EQ(w.View().ClientWidth, w.PBFFT().width());
  // The limits stay as they were, so the logarithmic scale grows in proportion to the width alone.
  EXPECT_DOUBLE_EQ(w.View().XScale, before * (oldWidth + 300) / oldWidth);
}

// Three ways back to neutral values. The 0 dB item resets the gain, automatic gain does the same
// but stays in gain mode, and the default item resets range, line gap and limits and leaves
// editing altogether.
TEST_F(FftDisplayTest, ZeroDbDefaultAndAutoGain) {
  host.store.WriteInteger("Gain", 7);
  TFFTDISPLAY& w = Open();
  EXPECT_EQ(w.View().GainDb, 7);
  Act("N0dB1").trigger();
  EXPECT_EQ(w.View().GainDb, 0);
  Act("GAIN1").trigger();
  Type("12");
  Act("AUTOCENTER1").trigger();  // without calibration the gain goes to 0
  EXPECT_EQ(w.View().GainDb, 0);
  EXPECT_EQ(w.Werte().text(), "0");
  EXPECT_TRUE(Act("GAIN1").isChecked());

  Act("SCALE1").trigger();
  Type("30");
  Act("LEFT1").trigger();
  Type("500");
  Act("DEFAULT1").trigger();
  EXPECT_EQ(w.View().RangeDb, 20);
  EXPECT_EQ(w.View().LinesGapDb, 5);
  EXPECT_EQ(w.View().LowerBin, 38);
  EXPECT_EQ(w.StatusPanelText(2), "Left mouse to select");
  EXPECT_EQ(w.Werte().text(), "0");
  EXPECT_EQ(w.EditMode(), TValueEditMode::None);
  for (const char* mark : {"LEFT1", "RIGHT1", "SCALE1", "LINESGAP1", "GAIN1", "GAIN2", "SMOOTHING1"}) {
    EXPECT_FALSE(Act(mark).isChecked()) << mark;
  }
  // Typing still changes the editor's text, but with no mode chosen there is no value it could
  // belong to.
  Type("9");  // no mode: nothing applies
  EXPECT_EQ(w.View().GainDb, 0);
}

TEST_F(FftDisplayTest, MouseSelectionReadsOutAndZoomFillsTheWidth) {
  TFFTDISPLAY& w = Open();
  const int width = w.PBFFT().width();
  // The chart's own mapping from 38 to 7430 bins of 44100 / 16384 Hz.
  const auto freqAt = [&](int x) {
    const double low = 38 * 44100.0 / 16384.0;
    return low * std::pow(7430.0 / 38.0, static_cast<double>(x) / width);
  };
  QTest::mousePress(&w.PBFFT(), Qt::LeftButton, {}, QPoint(100, 50));
  EXPECT_EQ(w.StatusPanelText(4), QString::fromStdString(FreqReadout(freqAt(100), '.')));
  EXPECT_TRUE(w.View().SelectionShown);
  // Releasing where the button went down selects nothing, so the second readout stays empty. The
  // next release comes without a new press and still measures from the first point, x = 100.
  QTest::mouseRelease(&w.PBFFT(), Qt::LeftButton, {}, QPoint(100, 50));
  EXPECT_EQ(w.StatusPanelText(5), "");
  QTest::mouseRelease(&w.PBFFT(), Qt::LeftButton, {}, QPoint(300, 50));
  EXPECT_EQ(w.StatusPanelText(5), QString::fromStdString(FreqReadout(freqAt(300), '.')));
  // The centre is the geometric mean, which on this axis is the frequency midway between the
  // markers, here at x = 200.
  EXPECT_EQ(w.StatusPanelText(6),
            QString::fromStdString("FC: " + FreqReadout(std::sqrt(freqAt(100) * freqAt(300)), '.')));
  // The dotted markers in the picture.
  EXPECT_GT(CountInColumn(100, TDisplayColors::Marker), 10);
  EXPECT_GT(CountInColumn(300, TDisplayColors::Marker), 10);

  Act("ZOOM1").trigger();
  EXPECT_EQ(w.View().LowerBin, std::lround(freqAt(100) * 16384 / 44100));
  EXPECT_EQ(w.View().UpperBin, std::lround(freqAt(300) * 16384 / 44100));
  // After zooming, the selection spans the whole chart. The markers sit one pixel inside the edges
  // so that they remain within the picture.
  EXPECT_EQ(w.View().SelX1, 1);
  EXPECT_EQ(w.View().SelX2, width - 1);
  EXPECT_GT(CountInColumn(width - 1, TDisplayColors::Marker), 10);
}

TEST_F(FftDisplayTest, CloseWritesTheValuesAndTheStatusRecord) {
  TFFTDISPLAY& w = Open();
  w.move(70, 80);
  w.resize(520, 330);
  Act("SCALE1").trigger();
  Type("30");
  Act("PHASERESPONSE1").trigger();
  w.close();
  // Closing also ends a running measurement, with a single stop request.
  EXPECT_EQ(host.stops, 1);
  EXPECT_EQ(host.store.ReadInteger("RANGE"), 30);
  EXPECT_EQ(host.store.ReadInteger("Gap"), 5);
  EXPECT_EQ(host.store.ReadInteger("Gain"), 0);
  // Stored as the averaging width, so no smoothing is written as 1.
  EXPECT_EQ(host.store.ReadInteger("SMOOTHING"), 1);
  EXPECT_TRUE(host.store.ReadBinary("Display Color").has_value());
  EXPECT_TRUE(host.store.ReadBinary("Printout Color").has_value());
  const auto status = host.store.ReadBinary("STATUS");
  ASSERT_TRUE(status.has_value());
  ASSERT_EQ(status->size(), 400u);
  // Reads a 16-bit value with the low byte first: the upper limit 7430 is stored as 6, 29, and 6 +
  // 29 × 256 = 7430.
  const auto u16 = [&](std::size_t at) { return (*status)[at] | ((*status)[at + 1] << 8); };
  // The fixed offsets pin the record's layout, since a record stored earlier must still be
  // readable. The limits, the position and the size follow the switches at the end of the 400
  // bytes.
  EXPECT_EQ((*status)[386], 1);  // PHASE RESPONSE
  EXPECT_EQ(u16(388), 38);
  EXPECT_EQ(u16(390), 7430);
  EXPECT_EQ(u16(392), 70);
  EXPECT_EQ(u16(394), 80);
  EXPECT_EQ(u16(396), 520);
  EXPECT_EQ(u16(398), 330);
}

// The item's text follows the run state: STOP while running, AGAIN once stopped. The fake's repeat
// flag does not change on a stop, so the second trigger shows that the window remembers having
// stopped.
TEST_F(FftDisplayTest, RunCommandStopsAndRunsAgain) {
  host.repeat = true;
  Open();
  QAction& run = Act("STOP1");
  EXPECT_EQ(run.text(), "STOP");
  run.trigger();
  EXPECT_EQ(host.stops, 1);
  EXPECT_EQ(run.text(), "AGAIN");
  run.trigger();
  EXPECT_EQ(host.refreshes, 1);
  EXPECT_EQ(run.text(), "STOP");
  // The item still reads STOP, but the host no longer repeats, so there is nothing to stop and the
  // trigger starts another run: refreshes goes from 1 to 2.
  host.repeat = false;
  run.trigger();
  EXPECT_EQ(host.refreshes, 2);
  EXPECT_EQ(run.text(), "STOP");
}

TEST_F(FftDisplayTest, SetColorTakesTheDialogsColourOrKeepsItsOwn) {
  Open();
  const common::TColor before = host.colors[TDisplayColors::Overlay];
  // The empty first answer stands for a cancelled dialog, the second for a chosen colour.
  dialogs.colorAnswers = {std::nullopt, common::MakeColor(1, 2, 3)};
  Act("SETCOLOR1").trigger();
  EXPECT_EQ(host.colors[TDisplayColors::Overlay], before);
  Act("SETCOLOR1").trigger();
  EXPECT_EQ(host.colors[TDisplayColors::Overlay], common::MakeColor(1, 2, 3));
  // Both dialogs must open on the colour in use. The second request still shows the old one
  // because the cancelled dialog changed nothing.
  EXPECT_EQ(dialogs.colorRequests, (std::vector<common::TColor>{before, before}));
}

TEST_F(FftDisplayTest, SmoothWindowStartsAtPoint27AndDrawsItsCurve) {
  host.smooth = true;
  host.fftSize = 32768;
  TFFTDISPLAY& w = Open();
  EXPECT_EQ(w.Document().Mode, TAnalysisMode::amSmooth);
  EXPECT_EQ(w.View().LowerBin, 27);
  EXPECT_EQ(w.View().UpperBin, 14861);  // Round(16384 × 40000 / 44100)
  int curvePixels = 0;
  for (int x = 0; x < Picture().width(); x += 5) curvePixels += static_cast<int>(CurveRows(x).size());
  // One column in five is sampled, so more than width / 6 pixels means that the curve appears
  // nearly all across.
  EXPECT_GT(curvePixels, Picture().width() / 6);  // the labels lie over a few columns
}

TEST_F(FftDisplayTest, ClosingDeletesTheWindow) {
  Open();
  // A second guarded pointer, which turns null only when the window object is really destroyed,
  // not when it is merely hidden.
  QPointer<TFFTDISPLAY> watched = window;
  window->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(watched.isNull());
}

// A flat response measured by a sweep: H2 at −10 dB and H3 at −15 dB over 20 Hz … 20 kHz,
// inside the default ±20 dB; H3 ends at a third of the band.
class DistortionCurvesTest : public FftDisplayTest {
 protected:
  // The base setup comes first, since the curves are drawn relative to its flat response. Steps of
  // 5 % space the points evenly on the logarithmic axis. Harmonics without an assigned level stay
  // unset, which means not measurable.
  void SetUp() override {
    FftDisplayTest::SetUp();
    for (double hz = 20.0; hz <= 20000.0; hz *= 1.05) {
      TDistortionPoint p{.Hz = hz, .Db = {}};
      p.Db[0] = -10.0;
      if (hz < 7000.0) p.Db[1] = -15.0;
      host.distortion.push_back(p);
    }
  }
};

TEST(DistortionCurvePoints, LeaveOutWhatIsNotMeasurableAndLieTheirDbBelowAReferenceOfOne) {
  std::vector<TDistortionPoint> points(3);
  for (int i = 0; i < 3; ++i) points[static_cast<std::size_t>(i)].Hz = 100.0 * (i + 1);
  points[0].Db[4] = -20.0;
  points[2].Db[4] = -6.0;
  // Entry 4 is the total distortion. The middle point has no value there and is dropped rather
  // than plotted at zero; −20 dB becomes the magnitude 10^(−20 / 20) = 0.1.
  const auto plotted = DistortionCurvePoints(points, TDistortionCurve::Thd);
  ASSERT_EQ(plotted.size(), 2u);
  EXPECT_EQ(plotted[0].frequency, 100.0);
  EXPECT_NEAR(plotted[0].magnitude, 0.1, 1e-12);
  EXPECT_EQ(plotted[1].frequency, 300.0);
  EXPECT_NEAR(20.0 * std::log10(plotted[1].magnitude), -6.0, 1e-12);
  EXPECT_TRUE(DistortionCurvePoints(points, TDistortionCurve::H2).empty());
}

TEST_F(DistortionCurvesTest, EachCurveIsDrawnInItsColourAtItsLevelOnceSwitchedOn) {
  Open();
  for (const char* name : {"SHOWH21", "SHOWH31", "SHOWH41", "SHOWH51", "SHOWTHD1"}) {
    EXPECT_TRUE(Act(name).isEnabled()) << name;
    EXPECT_FALSE(Act(name).isChecked()) << name;
  }
  // A fifth of the way along the axis is about 294 Hz, where both harmonics are present.
  const int x = window->View().ClientWidth / 5;
  EXPECT_TRUE(RowsOf(x, kDistortionColors[0]).empty());
  Act("SHOWH21").trigger();
  Act("SHOWH31").trigger();
  const TChartView& view = window->View();
  const double yc = view.ClientHeight * 0.5;
  for (const auto& [curve, db] : {std::pair{0, -10.0}, std::pair{1, -15.0}}) {
    const std::vector<int> rows = RowsOf(x, kDistortionColors[static_cast<std::size_t>(curve)]);
    ASSERT_FALSE(rows.empty()) << curve;
    // A flat curve: its pixels in the column lie at its level, dB below the chart's 0 dB.
    EXPECT_NEAR(rows.front(), yc - (db + view.GainDb) * view.YScale, 1.5) << curve;
  }
  // H3 ends where it stops being measurable.
  EXPECT_TRUE(RowsOf(view.ClientWidth - 2, kDistortionColors[1]).empty());
  EXPECT_TRUE(Act("SHOWH21").isChecked());
}

TEST_F(DistortionCurvesTest, AResponseThatIsNoSweepsLeavesTheItemsDisabled) {
  // Without distortion points there is nothing to draw, so the items are disabled instead of
  // switching on empty curves.
  host.distortion.clear();
  Open();
  for (const char* name : {"SHOWH21", "SHOWTHD1", "DISTORTIONPERCENT1"}) EXPECT_FALSE(Act(name).isEnabled()) << name;
}

// In % the curves stay where they are in dB (20 dB a decade) and a % scale at the right edge
// reads them; the choice is kept for the next window.
TEST_F(DistortionCurvesTest, InPercentTheCurvesGetTheirScaleAndTheChoiceIsKept) {
  Open();
  Act("SHOWH21").trigger();
  const int x = window->View().ClientWidth / 5;
  const std::vector<int> inDb = RowsOf(x, kDistortionColors[0]);
  // A copy is needed because Picture() returns a reference to the image that the next action
  // redraws.
  const QImage before = Picture().copy();
  ASSERT_TRUE(Act("DISTORTIONPERCENT1").isEnabled());
  EXPECT_FALSE(Act("DISTORTIONPERCENT1").isChecked());
  Act("DISTORTIONPERCENT1").trigger();
  EXPECT_EQ(RowsOf(x, kDistortionColors[0]), inDb);
  // Only the scale's labels at the right edge are new.
  const int scaleFrom = Picture().width() - 60;
  int changedLeft = 0;
  int changedRight = 0;
  for (int y = 0; y < Picture().height(); ++y) {
    for (int column = 0; column < Picture().width(); ++column) {
      if (Picture().pixelColor(column, y) != before.pixelColor(column, y)) ++(column < scaleFrom ? changedLeft : changedRight);
    }
  }
  EXPECT_EQ(changedLeft, 0);
  EXPECT_GT(changedRight, 20);
  // Written as soon as the item is triggered, before the window closes.
  EXPECT_EQ(host.store.ReadBool("DISTORTION IN PERCENT"), std::optional<bool>(true));
  window->close();
  Open();
  EXPECT_TRUE(Act("DISTORTIONPERCENT1").isChecked());
  EXPECT_TRUE(window->Document().Marks.DistortionPercent);
}

}  // namespace
}  // namespace quarvel::freqwindow::ui
