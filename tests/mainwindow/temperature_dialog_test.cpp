/*
 * Uses the temperature dialog as a user does: opened from the main window's menu, typed into, and
 * left by OK, Enter or the second button. The usual order is Open, Type and then a way of leaving,
 * because keys reach the field only once the dialog is active and the field has the focus. The
 * result is read back through GetTemperature, which is state of the whole process. Messages and
 * beeps land in the bench's fakes, where the tests count them.
 */
#include "mainwindow/ui/temperature_dialog.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QLocale>
#include <QPushButton>
#include <QTest>

#include "mainwindow/temperature.h"
#include "mainwindow/ui/main_window.h"
#include "platform/memory_settings_store.h"
#include "platform/qt/qt_dialogs.h"
#include "tests/mainwindow/qt_app.h"
#include "tests/mainwindow/recording_help_viewer.h"
#include "tests/mainwindow/window_bench.h"

namespace quarvel::mainwindow {
namespace {

// The default locale for one test, given back afterwards.
class LocaleScope {
 public:
  explicit LocaleScope(const QLocale& locale) { QLocale::setDefault(locale); }
  ~LocaleScope() { QLocale::setDefault(previous_); }

 private:
  // The initializer runs before the constructor's body, so this still captures the old default;
  // QLocale() is a copy of the default locale.
  QLocale previous_ = QLocale();
};

class TemperatureDialogTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { testing::QtApp(); }
  // The temperature outlives the window, so each test hands back the 20 degrees that the others
  // start from.
  ~TemperatureDialogTest() override { SetTemperature(20.0); }

  // "TEMPERATURE" in the real window; the newest dialog, active, its field focused.
  TTEMP& Open() {
    bench.Act("TEMPERATURE1").trigger();
    const auto dialogs = window->findChildren<TTEMP*>();
    EXPECT_FALSE(dialogs.isEmpty());
    // Closed dialogs stay children of the window, and Qt lists children in the order they were
    // added, so the last one is the one just opened.
    TTEMP& dialog = *dialogs.back();
    dialog.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
    EXPECT_TRUE(dialog.SpinEdit1().hasFocus());
    return dialog;
  }
  // Replaces the field's text by typing.
  static void Type(TTEMP& dialog, const QString& keys) {
    // The field is cleared by key as well, so empty `keys` leave it empty. Characters that the
    // field refuses are lost, as in "3a9" giving "39".
    dialog.SpinEdit1().selectAll();
    QTest::keyClick(&dialog.SpinEdit1(), Qt::Key_Delete);
    QTest::keyClicks(&dialog.SpinEdit1(), keys);
  }

  platform::MemorySettingsStore store = testing::NotFirstStartStore();
  testing::RecordingHelpViewer help;
  // Declared after the store and the viewer it is given, so it is destroyed before them; `window`
  // below refers into it and has to follow.
  testing::WindowBench bench{store, help};
  std::unique_ptr<TForm1>& window = bench.window;
};

TEST_F(TemperatureDialogTest, IsAToolWindowThatDoesNotBlockTheMainWindow) {
  window->show();
  TTEMP& dialog = Open();
  EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8("Enter temperature (°C)"));
  // The designed 175 x 79, widened so that the frame shows the whole caption.
  EXPECT_EQ(dialog.height(), 79);
  // The caption can need more than the designed width, depending on the font, so only lower limits
  // are checked.
  EXPECT_GE(dialog.width(), platform::qt::WidthForCaption(dialog.windowTitle()));
  EXPECT_GE(dialog.width(), 175);
  EXPECT_TRUE(dialog.windowFlags().testFlag(Qt::Tool));
  EXPECT_FALSE(dialog.windowFlags().testFlag(Qt::WindowCloseButtonHint));
  EXPECT_FALSE(dialog.isModal());
  EXPECT_EQ(dialog.parent(), window.get());
  EXPECT_EQ(dialog.SpinEdit1().text(), "20");
  EXPECT_EQ(dialog.SpinEdit1().font().family(), "Arial");
  EXPECT_EQ(dialog.SpinEdit1().font().pixelSize(), 16);
  EXPECT_EQ(dialog.BitBtn1().text(), "OK");
  EXPECT_TRUE(dialog.BitBtn1().isDefault());
  // Another choice opens another dialog; the first one, closed, stays until the window ends.
  dialog.close();
  TTEMP& second = Open();
  EXPECT_NE(&second, &dialog);
  EXPECT_EQ(window->findChildren<TTEMP*>().size(), 2);
}

TEST_F(TemperatureDialogTest, OkByMousePullsAWholeNumberIntoRangeEnterTakesItAsTyped) {
  LocaleScope english(QLocale(QLocale::English, QLocale::UnitedStates));
  // A click takes the focus from the field, and leaving it pulls a whole number into 0 ... 40;
  // Enter converts while the focus is still there. So "55" gives 40 by click and 55 by Enter,
  // while "55.5" is no whole number and stays as typed both ways.
  const struct {
    const char* typed;
    bool click;
    double taken;
  } cases[] = {{"55", true, 40.0}, {"55", false, 55.0}, {"-5", true, 0.0},   {"-5", false, -5.0},
               {"25", true, 25.0}, {"55.5", true, 55.5}, {"55.5", false, 55.5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.typed) + (c.click ? " click" : " Enter"));
    // Starts each round from 20, so that a value left by the round before cannot pass for the one
    // just taken.
    SetTemperature(20.0);
    TTEMP& dialog = Open();
    Type(dialog, QString::fromLatin1(c.typed));
    if (c.click) {
      QTest::mouseClick(&dialog.BitBtn1(), Qt::LeftButton);
    } else {
      QTest::keyClick(&dialog.SpinEdit1(), Qt::Key_Return);
    }
    EXPECT_EQ(GetTemperature(), c.taken);
    EXPECT_NEAR(SpeedOfSound(), 331.3 + 0.6 * c.taken, 1e-9);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_TRUE(bench.dialogs.shownMessages.empty());
  }
}

TEST_F(TemperatureDialogTest, TextThatIsNoNumberSaysIllegalNumberAndTheDialogStays) {
  for (const char* typed : {"-", ""}) {
    SCOPED_TRACE(typed);
    // The messages pile up in the bench, so they are cleared for the count of this round alone.
    bench.dialogs.shownMessages.clear();
    TTEMP& dialog = Open();
    Type(dialog, QString::fromLatin1(typed));
    QTest::keyClick(&dialog.SpinEdit1(), Qt::Key_Return);
    ASSERT_EQ(bench.dialogs.shownMessages.size(), 1u);
    EXPECT_EQ(bench.dialogs.shownMessages[0].text, "Illegal Number");
    EXPECT_EQ(bench.dialogs.shownMessages[0].caption, "");
    EXPECT_EQ(bench.dialogs.shownMessages[0].icon, platform::MessageIcon::Information);
    EXPECT_EQ(bench.dialogs.shownMessages[0].buttons, platform::MessageButtons::Ok);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.SpinEdit1().text(), QString::fromLatin1(typed));
    EXPECT_EQ(GetTemperature(), 20.0);
    // The refusal leaves the dialog open with a text that OK would refuse again, so it is left by
    // the button that does not convert.
    dialog.BitBtn2().click();
    EXPECT_FALSE(dialog.isVisible());
  }
}

TEST_F(TemperatureDialogTest, UnderAGermanLocalePointAndCommaBothSeparateTheDecimals) {
  LocaleScope german(QLocale(QLocale::German, QLocale::Germany));
  // A value with decimals makes the opening text show the locale's comma, and it differs from the
  // 21.5 typed below.
  SetTemperature(19.25);
  for (const char* typed : {"21.5", "21,5"}) {
    SCOPED_TRACE(typed);
    TTEMP& dialog = Open();
    EXPECT_EQ(dialog.SpinEdit1().text(), "19,25");
    Type(dialog, "");
    // Counted before the typing, since only a beep for one of these keys would mean a refusal.
    const int beeps = bench.app.beeps();
    QTest::keyClicks(&dialog.SpinEdit1(), typed);
    EXPECT_EQ(bench.app.beeps(), beeps);
    EXPECT_EQ(dialog.SpinEdit1().text(), typed);
    QTest::keyClick(&dialog.SpinEdit1(), Qt::Key_Return);
    EXPECT_EQ(GetTemperature(), 21.5);
    // The next round checks the opening text again and needs 19.25 back.
    SetTemperature(19.25);
  }
}

TEST_F(TemperatureDialogTest, LettersBeepSpinButtonsAndArrowsStepWithinTheRange) {
  LocaleScope english(QLocale(QLocale::English, QLocale::UnitedStates));
  TTEMP& dialog = Open();
  Type(dialog, "3a9");
  EXPECT_EQ(dialog.SpinEdit1().text(), "39");
  // The one beep is for the letter; both digits go in without one.
  EXPECT_EQ(bench.app.beeps(), 1);
  QTest::keyClick(&dialog.SpinEdit1(), Qt::Key_Up);
  EXPECT_EQ(dialog.SpinEdit1().text(), "40");
  QTest::keyClick(&dialog.SpinEdit1(), Qt::Key_Up);
  // 39 became 40 with the first step, and the second is held at the upper bound.
  EXPECT_EQ(dialog.SpinEdit1().text(), "40");
  Type(dialog, "2.5");
  QTest::keyClick(&dialog.SpinEdit1(), Qt::Key_Down);
  EXPECT_EQ(dialog.SpinEdit1().text(), "0") << "no whole number: 0, then held at 0";
  dialog.SpinEdit1().stepUp();
  EXPECT_EQ(dialog.SpinEdit1().text(), "1");
  dialog.BitBtn1().click();
  EXPECT_EQ(GetTemperature(), 1.0);
}

TEST_F(TemperatureDialogTest, IgnoreLeavesTheTemperature) {
  TTEMP& dialog = Open();
  Type(dialog, "30");
  // The text typed was a valid one, so 20 afterwards shows that this button discards it.
  QTest::mouseClick(&dialog.BitBtn2(), Qt::LeftButton);
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(GetTemperature(), 20.0);
}

}  // namespace
}  // namespace quarvel::mainwindow
