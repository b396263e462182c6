/*
 * Tests the level lamp Peakpoin and the level setup window TForm4 that is built from two columns
 * of such lamps. A lamp turns a level in decibels into an integer threshold relative to its
 * reference, and lights when the magnitude of a peak exceeds that threshold. The window passes one
 * peak to each column and reports its closing through a callback, after which it deletes itself.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>

#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

#include "measure/ui/level_setup_window.h"
#include "measure/ui/peakpoin.h"
#include "tests/mainwindow/qt_app.h"

namespace quarvel::measure::ui {
namespace {

class LampTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { testing::QtApp(); }
};

// The reference is set before the level, because setLevel computes the threshold with the
// reference in force at that moment.
std::unique_ptr<Peakpoin> MakeLamp(double level) {
  auto lamp = std::make_unique<Peakpoin>();
  lamp->setReferenz(32767);
  lamp->setLevel(level);
  return lamp;
}

// Thresholds of every lamp of the program, and the level each reads back.
struct ThresholdCase {
  double level;
  std::uint16_t threshold;
  double readBack;
};

// A threshold is 32767 * 10^(level / 20), rounded: -20 dB gives 3276.7, so 3277. Results are
// limited to 16 bits, so 20 dB ends at 65535 and reads back as 6.02, and thresholds 0 and 1 both
// read back as -100.
constexpr ThresholdCase kThresholds[] = {
    {-1.5, 27570, -1.5},   {-15.0, 5827, -15.0}, {-35.0, 583, -35.0},  {-2.0, 26028, -2.0},
    {-5.0, 18426, -5.0},   {-10.0, 10362, -10.0}, {-20.0, 3277, -20.0}, {-30.0, 1036, -30.0},
    {-39.99, 328, -39.99}, {0.0, 32767, 0.0},     {-100.0, 0, -100.0},  {-90.3, 1, -100.0},
    {6.02, 65529, 6.02},   {20.0, 65535, 6.02},
};

TEST_F(LampTest, LevelIsStoredAsARoundedThresholdAndReadBackToHundredths) {
  for (const ThresholdCase& c : kThresholds) {
    SCOPED_TRACE(c.level);
    const auto lamp = MakeLamp(c.level);
    EXPECT_EQ(lamp->threshold(), c.threshold);
    // The oracle of the read-back: the level of the threshold, to 0.01 dB.
    if (c.threshold > 1) {
      // Thresholds 0 and 1 are left out because they read back as the fixed -100, while the
      // formula would give minus infinity and about -90.31.
      EXPECT_NEAR(lamp->level(), 20.0 * std::log10(c.threshold / 32767.0), 0.005);
    }
    EXPECT_DOUBLE_EQ(lamp->level(), c.readBack);
  }
}

TEST_F(LampTest, AThresholdIsConvertedWithTheReferenceOfThatMoment) {
  Peakpoin lamp;
  lamp.setReferenz(1000);
  lamp.setLevel(-20.0);
  // Changing the reference keeps the threshold: 1000 at -20 dB gave 100, and 100 against 32767
  // reads as 20 * log10(100 / 32767) = -50.31.
  lamp.setReferenz(32767);
  EXPECT_EQ(lamp.threshold(), 100);
  EXPECT_DOUBLE_EQ(lamp.level(), -50.31);
}

TEST_F(LampTest, APeakLightsTheLampOnlyAboveTheThreshold) {
  const auto lampOwner = MakeLamp(-1.5);
  Peakpoin& lamp = *lampOwner;
  lamp.setPon(common::MakeColor(255, 0, 0));
  const int threshold = lamp.threshold();
  struct PeakCase {
    std::int32_t peak;
    bool lit;
  };
  // The comparison is strict and ignores the sign: with the threshold 27570, peaks of 27570 and
  // -27570 stay dark while 27571 and -27571 light the lamp.
  const PeakCase cases[] = {{threshold, false}, {threshold + 1, true}, {-threshold, false},
                            {-threshold - 1, true}, {0, false}, {-32768, true}, {32767, true}};
  for (const PeakCase& c : cases) {
    SCOPED_TRACE(c.peak);
    lamp.ShowPeak(c.peak);
    EXPECT_EQ(lamp.lit(), c.lit);
    EXPECT_EQ(lamp.brushColor(), c.lit ? common::MakeColor(255, 0, 0) : common::kBlack);
  }
}

TEST_F(LampTest, MinusFullScaleLightsEveryLampEvenAtZeroDecibels) {
  // At 0 dB the threshold is 32767. The magnitude of -32768 is 32768, one more, whereas 32767 only
  // equals the threshold.
  const auto lamp = MakeLamp(0.0);
  lamp->ShowPeak(-32768);
  EXPECT_TRUE(lamp->lit());
  lamp->ShowPeak(32767);
  EXPECT_FALSE(lamp->lit());
}

TEST_F(LampTest, TheLevelSetupWindowIsAToolWindowWithTwoColumnsOfSixLamps) {
  QWidget owner;
  int oks = 0;
  // Held by a raw pointer because the window deletes itself after closing, as the end of this test
  // shows; a smart pointer would delete it a second time.
  auto* window = new TForm4(&owner, [&oks] { ++oks; });
  EXPECT_EQ(window->windowTitle(), "LEVEL SETUP");
  EXPECT_TRUE(window->windowFlags().testFlag(Qt::Tool));
  EXPECT_TRUE(window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  EXPECT_FALSE(window->windowFlags().testFlag(Qt::WindowCloseButtonHint));
  // 185 high; at least the designed 105 wide, and wide enough for the frame to show the
  // caption whole, with the lamp panel in the middle.
  EXPECT_EQ(window->height(), 185);
  QFont bold = QApplication::font();
  bold.setBold(true);
  EXPECT_GE(window->width(), std::max(105, QFontMetrics(bold).horizontalAdvance("LEVEL SETUP") + 4 * 24));
  const QRect panel = window->findChild<QFrame*>(QStringLiteral("Panel1"))->geometry();
  EXPECT_EQ(panel.size(), QSize(97, 146));
  // One pixel of tolerance for the rounding of the two centres.
  EXPECT_LE(std::abs(panel.center().x() - window->rect().center().x()), 1);
  QStringList labels;
  for (const QLabel* label : window->findChildren<QLabel*>()) labels << label->text();
  for (const char* text : {"ATC", "IN", "-2", "-5", "-10", "-20", "-30", "-40"}) {
    EXPECT_TRUE(labels.contains(QString::fromLatin1(text))) << text;
  }
  // One threshold per row from the top, for -2 to -40 dB. The last is 327.67 rounded to 328.
  const std::uint16_t thresholds[] = {26028, 18426, 10362, 3277, 1036, 328};
  for (int row = 0; row < TForm4::kRows; ++row) {
    EXPECT_EQ(window->atcLed(row).threshold(), thresholds[row]);
    EXPECT_EQ(window->inLed(row).threshold(), thresholds[row]);
    EXPECT_EQ(window->atcLed(row).shape(), Peakpoin::Shape::Circle);
    EXPECT_EQ(window->atcLed(row).Poff(), common::kBlack);
  }
  EXPECT_EQ(window->atcLed(0).Pon(), common::MakeColor(255, 0, 0));
  EXPECT_EQ(window->atcLed(1).Pon(), common::MakeColor(255, 255, 0));
  EXPECT_EQ(window->atcLed(5).Pon(), common::MakeColor(0, 128, 0));

  // 16422 lies above 10362 but below 18426, so the ATC column lights from row 2 down while the IN
  // column gets silence.
  window->ShowLevels(16422, 0);
  for (int row = 0; row < TForm4::kRows; ++row) {
    EXPECT_EQ(window->atcLed(row).lit(), row >= 2) << row;
    EXPECT_FALSE(window->inLed(row).lit()) << row;
  }
  window->ShowLevels(0, -32768);
  for (int row = 0; row < TForm4::kRows; ++row) {
    EXPECT_FALSE(window->atcLed(row).lit()) << row;
    EXPECT_TRUE(window->inLed(row).lit()) << row;
  }

  QPointer<TForm4> alive(window);
  window->show();
  window->okButton().click();
  EXPECT_EQ(oks, 1);
  EXPECT_FALSE(window->isVisible());
  // Without a running event loop the deferred deletion has to be delivered by hand.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(alive.isNull());
}

TEST_F(LampTest, ClosingTheLevelSetupWindowOtherwiseEndsLevelSetupToo) {
  QWidget owner;
  int oks = 0;
  auto* window = new TForm4(&owner, [&oks] { ++oks; });
  window->show();
  window->close();
  // The second close shows that the callback runs once per window, not once per close call.
  window->close();
  EXPECT_EQ(oks, 1);
}

}  // namespace
}  // namespace quarvel::measure::ui
