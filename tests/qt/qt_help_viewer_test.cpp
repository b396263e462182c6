/*
 * Checks the help viewer from file name to shown page. HelpDocumentFor turns a help file name into
 * the URL of a bundled HTML document, and the viewer opens it at an anchor, #contents or the
 * context number. F1 in a menu leads to the same pages, with the number read from a property of
 * the highlighted action. Errors the viewer reports end up in FatalCapture, where the tests read
 * them.
 */
#include "platform/qt/qt_help_viewer.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QMenu>

#include "tests/support/fatal_capture.h"

namespace quarvel::platform::qt {
namespace {

constexpr int kContexts[] = {2001, 2002, 2003, 2004, 2005, 2006, 3000, 3001, 4000, 4001, 4002, 4003, 4004, 4005};

// Case and folder do not matter, with either kind of slash, but the .hlp extension does: "QVL"
// alone gives an empty string, as the unknown QVLX.HLP does.
TEST(HelpDocument, FileNamesMapToTheBundledDocuments) {
  const struct {
    const char* file;
    const char* document;
  } cases[] = {
      {"QVL.HLP", "qrc:/help/qvl.html"},  {"qvl.hlp", "qrc:/help/qvl.html"},
      {"Qvl.hlp", "qrc:/help/qvl.html"},  {"QVLE.HLP", "qrc:/help/qvle.html"},
      {"Qvle.hlp", "qrc:/help/qvle.html"}, {"C:\\Quarvel\\QVLE.HLP", "qrc:/help/qvle.html"},
      {"/opt/quarvel/qvl.hlp", "qrc:/help/qvl.html"}, {"QVLX.HLP", ""},
      {"QVL", ""}, {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    EXPECT_EQ(HelpDocumentFor(c.file), c.document);
  }
}

class QtHelpViewerTest : public ::testing::Test {
 protected:
  // Built before the viewer, so it is in place for whatever the viewer reports, and destroyed
  // after it.
  testing::FatalCapture capture;
  QtHelpViewer viewer;
};

TEST_F(QtHelpViewerTest, DocumentsAreBundledWithAnAnchorForEveryContext) {
  // QFile wants the :/ form of a resource path, while the viewer's URLs use qrc:.
  for (const char* path : {":/help/qvl.html", ":/help/qvle.html"}) {
    SCOPED_TRACE(path);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(html.contains(R"(name="contents")"));
    for (const int context : kContexts) EXPECT_TRUE(html.contains(QStringLiteral("name=\"%1\"").arg(context))) << context;
  }
}

TEST_F(QtHelpViewerTest, OpensAtTheContentsOrAtAContext) {
  viewer.ShowContents("QVL.HLP");
  EXPECT_TRUE(viewer.WindowVisible());
  EXPECT_EQ(viewer.ShownSource(), QUrl("qrc:/help/qvl.html#contents"));
  viewer.ShowContext("qvle.hlp", 4002);
  EXPECT_EQ(viewer.ShownSource(), QUrl("qrc:/help/qvle.html#4002"));
  viewer.ShowContext("qvl.hlp", 3000);
  EXPECT_EQ(viewer.ShownSource(), QUrl("qrc:/help/qvl.html#3000"));
  EXPECT_TRUE(capture.dialogs.shownMessages.empty());
}

TEST_F(QtHelpViewerTest, AnUnknownHelpFileIsReported) {
  viewer.ShowContents("QVLX.HLP");
  ASSERT_EQ(capture.dialogs.shownMessages.size(), 1u);
  EXPECT_EQ(capture.dialogs.shownMessages[0].text, "Cannot find the help file QVLX.HLP.");
  EXPECT_EQ(capture.dialogs.shownMessages[0].icon, MessageIcon::Error);
  EXPECT_EQ(capture.app.terminations(), 0);
  EXPECT_FALSE(viewer.WindowVisible());
}

class ContextHelpTest : public QtHelpViewerTest {
 protected:
  ContextHelpTest() {
    menu.menuAction()->setProperty(kHelpContextProperty, 2001);
    withContext = menu.addAction("SMOOTH FFT");
    withContext->setProperty(kHelpContextProperty, 2002);
    withoutContext = menu.addAction("EXIT");
  }
  // F1 while `item` is highlighted in the open menu.
  void PressF1On(QAction* item) {
    // popup returns at once with the menu open, unlike exec, so the key can be sent from here.
    menu.popup(QPoint(10, 10));
    menu.setActiveAction(item);
    QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
    QApplication::sendEvent(&menu, &f1);
  }

  QMenu menu;
  QAction* withContext;
  QAction* withoutContext;
};

TEST_F(ContextHelpTest, F1OnAMenuItemOpensTheContextHelpFileAtItsContext) {
  viewer.SetContextHelpFile("Qvle.hlp");
  PressF1On(withContext);
  EXPECT_EQ(viewer.ShownSource(), QUrl("qrc:/help/qvle.html#2002"));
  EXPECT_FALSE(menu.isVisible()) << "the menu closes";
  // EXIT has no number of its own, so the 2001 on the menu's own action is used.
  PressF1On(withoutContext);
  EXPECT_EQ(viewer.ShownSource(), QUrl("qrc:/help/qvle.html#2001")) << "the menu's own context";
  viewer.SetContextHelpFile("Qvl.hlp");
  PressF1On(withContext);
  EXPECT_EQ(viewer.ShownSource(), QUrl("qrc:/help/qvl.html#2002"));
}

TEST_F(ContextHelpTest, F1DoesNothingWithoutAContextHelpFile) {
  PressF1On(withContext);
  EXPECT_FALSE(viewer.WindowVisible());
  // With no file set the key has no effect and the menu stays open, whereas an F1 that finds its
  // page closes it.
  EXPECT_TRUE(menu.isVisible());
}

}  // namespace
}  // namespace quarvel::platform::qt
