/*
 * Runs menu commands on a started main window and checks what they leave in the settings store,
 * the dialogs, the help viewer and the window's child boxes. Store and help viewer belong to the
 * fixture and live across restarts, while each start builds a new bench with new dialogs. A test
 * therefore prepares the store first, starts the window, sets dialog answers and only then
 * triggers an action by name. The commands run synchronously, so results are checked as soon as
 * the trigger returns.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTimer>

#include "mainwindow/ui/about_box.h"
#include "mainwindow/ui/main_window.h"
#include "platform/memory_settings_store.h"
#include "tests/mainwindow/qt_app.h"
#include "tests/mainwindow/recording_help_viewer.h"
#include "tests/mainwindow/window_bench.h"

namespace quarvel::mainwindow {
namespace {

using platform::MessageResult;

platform::MemorySettingsStore NotAFirstStart() {
  platform::MemorySettingsStore store;
  store.WriteInteger("MLSVOL", 16422);  // no help window
  return store;
}

class WindowCommandsTest : public ::testing::Test {
 protected:
  // Widgets can only be built once a QApplication exists, so it is obtained before the first
  // test's window.
  static void SetUpTestSuite() { testing::QtApp(); }

  QAction& Act(const char* name) { return bench->Act(name); }
  // Can be called repeatedly in one test. The reset destroys the old window first; the assignment
  // alone would build the new one while the old still used the same store and help viewer.
  void Start() {
    bench.reset();
    bench = std::make_unique<testing::WindowBench>(store, help);
  }

  // Declared before the bench, as is the help viewer, so that both are destroyed after the window
  // that refers to them.
  platform::MemorySettingsStore store = NotAFirstStart();
  testing::RecordingHelpViewer help;
  std::unique_ptr<testing::WindowBench> bench;
};

// The value holds ten slots of four bytes. A style sets slots 0 to 6, bytes 0 to 27; the tail is
// filled with its own indices, so a lost or shifted byte shows up.
TEST_F(WindowCommandsTest, ColourStylesWriteTheWholeTableKeepingTheSpareSlots) {
  std::vector<std::uint8_t> stored(40, 0);
  for (std::size_t i = 28; i < 40; ++i) stored[i] = static_cast<std::uint8_t>(i);  // slots 7 ... 9
  store.WriteBinary("Display Color", stored);
  Start();
  Act("VESTRIKSTYLE1").trigger();
  const std::vector<std::uint8_t> vestrik{
      0x00, 0xFF, 0xFF, 0x00,  // aqua background
      0x00, 0x00, 0x80, 0x00,  // navy curve
      0xFF, 0xFF, 0x00, 0x00,  // yellow grid
      0xFF, 0x00, 0x00, 0x00,  // red text
      0xFF, 0x00, 0x00, 0x00,  // red phase
      0x80, 0x00, 0x00, 0x00,  // maroon overlay
      0x00, 0x80, 0x00, 0x00,  // green marker
      28,   29,   30,   31,   32, 33, 34, 35, 36, 37, 38, 39};
  EXPECT_EQ(store.ReadBinary("Display Color"), vestrik);
  // Applied on top of the first style, so the spare bytes must survive a second rewrite too.
  Act("BRENVOSTYLE1").trigger();
  const std::vector<std::uint8_t> brenvo{
      0x00, 0x00, 0x00, 0x00,  // black background
      0x00, 0xFF, 0xFF, 0x00,  // aqua curve
      0x80, 0x80, 0x80, 0x00,  // gray grid
      0xFF, 0x00, 0x00, 0x00,  // red text
      0xFF, 0xFF, 0x00, 0x00,  // yellow phase
      0xFF, 0x00, 0xFF, 0x00,  // fuchsia overlay
      0xFF, 0x00, 0x00, 0x00,  // red marker
      28,   29,   30,   31,   32, 33, 34, 35, 36, 37, 38, 39};
  EXPECT_EQ(store.ReadBinary("Display Color"), brenvo);
}

TEST_F(WindowCommandsTest, HelpCommandsAskOnlyForTheOtherLanguageAndAlwaysOpenTheirFile) {
  const struct {
    bool englishBefore;
    const char* command;
    MessageResult answer;
    const char* question;  // empty: none asked
    const char* opened;
    bool englishAfter;
  } cases[] = {
      {false, "HILFE1", MessageResult::Yes, "", "QVL.HLP", false},
      {true, "HELP2", MessageResult::Yes, "", "QVLE.HLP", true},
      {false, "HELP2", MessageResult::No, "Select english context help?", "QVLE.HLP", false},
      {false, "HELP2", MessageResult::Yes, "Select english context help?", "QVLE.HLP", true},
      {true, "HILFE1", MessageResult::No, "Deutsche Kontexthilfe wählen?", "QVL.HLP", true},
      {true, "HILFE1", MessageResult::Yes, "Deutsche Kontexthilfe wählen?", "QVL.HLP", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.command) + (c.englishBefore ? " from English" : " from German"));
    // 1 stands for German and 2 for English; written before the start so that the new window comes
    // up in that language.
    store.WriteInteger("Help Language", c.englishBefore ? 2 : 1);
    // The recorder outlives the bench, so entries of the previous case would otherwise break the
    // comparison with a single opened file.
    help = {};
    Start();
    // Must follow the start, which replaces the dialogs. In the first two cases the answer stays
    // unused.
    bench->dialogs.messageAnswers = {c.answer};
    Act(c.command).trigger();
    if (*c.question == '\0') {
      EXPECT_TRUE(bench->dialogs.shownMessages.empty());
    } else {
      ASSERT_EQ(bench->dialogs.shownMessages.size(), 1u);
      EXPECT_EQ(bench->dialogs.shownMessages[0].text, c.question);
      // Question and caption are both in the language being offered, not the current one.
      EXPECT_EQ(bench->dialogs.shownMessages[0].caption,
                c.englishBefore ? "Brenvos QVL Hilfesystem" : "Brenvos QVL Helpsystem");
      EXPECT_EQ(bench->dialogs.shownMessages[0].icon, platform::MessageIcon::Question);
      EXPECT_EQ(bench->dialogs.shownMessages[0].buttons, platform::MessageButtons::YesNo);
    }
    // The answer decides only the lasting language: HELP2 from German answered with No still opens
    // QVLE.HLP, but the menu checks, context file and stored value stay German.
    EXPECT_EQ(help.contents, std::vector<std::string>{c.opened});
    EXPECT_EQ(Act("Englishhelp1").isChecked(), c.englishAfter);
    EXPECT_EQ(Act("DeutscheHilfe1").isChecked(), !c.englishAfter);
    EXPECT_EQ(help.contextHelpFile, c.englishAfter ? "Qvle.hlp" : "Qvl.hlp");
    EXPECT_EQ(store.ReadInteger("Help Language"), c.englishAfter ? 2 : 1);
  }
}

TEST_F(WindowCommandsTest, TheAboutBoxShowsTheVersionWithAPointUnderAGermanLocale) {
  // Keeps the current default, since setDefault changes the locale for the whole process and later
  // tests would inherit it.
  const QLocale previous;
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  Start();
  TForm1& window = *bench->window;
  // Copies of the box's state, taken while it is open and compared after it has closed.
  struct Seen {
    bool modal = false;
    QString title;
    QSize size;
    Qt::WindowFlags flags;
    QRect image;
    bool picture = false;
    QPoint label;
    QRect ok;
  };
  std::vector<Seen> seen;
  // A failed ASSERT leaves only this lambda; the missing entry is then caught by the size check on
  // the list.
  const auto inspectAndClose = [&] {
    auto* box = dynamic_cast<TForm3*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    // Filled by position, so the order must match the members of Seen.
    seen.push_back({box->isModal(), box->Label1().text(), box->size(), box->windowFlags(), box->Image1().geometry(),
                    !box->Image1().pixmap().isNull(), box->Label1().pos(), box->BitBtn1().geometry()});
    EXPECT_TRUE(box->toolTip().contains(QStringLiteral("GPL-3.0-or-later"))) << "the licence is in the tooltip";
    box->BitBtn1().click();
  };
  for (int i = 0; i < 2; ++i) {
    // Queued before the trigger, which blocks until the box closes; the timer fires inside the
    // box's own event loop.
    QTimer::singleShot(0, &window, inspectAndClose);
    Act("ABOUT1").trigger();  // returns when the box is closed
  }
  // Shows that the German locale was really in force, without which the point in the title would
  // prove nothing.
  const QString localeNumber = QLocale().toString(1.08);
  // Restored ahead of the ASSERT below, which could otherwise leave the test with the German
  // default still set.
  QLocale::setDefault(previous);
  EXPECT_EQ(localeNumber, "1,08") << "the locale itself uses a comma";
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_TRUE(seen[0].modal);
  EXPECT_EQ(seen[0].title, "QUARVEL V1.08");
  EXPECT_EQ(seen[0].size, QSize(249, 104));
  EXPECT_TRUE(seen[0].flags.testFlag(Qt::FramelessWindowHint));
  EXPECT_EQ(seen[0].image, QRect(8, 8, 34, 36));
  EXPECT_TRUE(seen[0].picture);
  EXPECT_EQ(seen[0].label, QPoint(46, 7));
  EXPECT_EQ(seen[0].ok.topLeft(), QPoint(190, 76));
  const auto boxes = window.findChildren<TForm3*>();
  EXPECT_EQ(boxes.size(), 2) << "every choice makes another box, kept until the window ends";
  for (const TForm3* box : boxes) EXPECT_FALSE(box->isVisible());
}

}  // namespace
}  // namespace quarvel::mainwindow
