/*
 * Checks the bundled HTML help, in both languages, against the program it describes: the context
 * numbers lead to sections of some substance, in-page links have their anchors, and menu captions
 * and wiring terms occur in the text. SetUp loads the document named by the test parameter afresh
 * for each test and keeps it twice, as HTML for finding anchors and links and as plain text for
 * finding words. Section cuts the part of one anchor out of the HTML, so a test can ask for a word
 * in the right place.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <QTextDocument>
#include <string>
#include <string_view>

#include "decaywindow/ui/decay_menus.h"
#include "mainwindow/ui/main_menus.h"
#include "platform/qt/qt_help_viewer.h"
#include "tests/mainwindow/qt_app.h"

namespace quarvel::mainwindow {
namespace {

const int kContexts[] = {2001, 2002, 2003, 2004, 2005, 2006, 3000, 3001, 4000, 4001, 4002, 4003, 4004, 4005,
                        5000, 5001, 5002, 5003, 5004};

class HelpDocumentsTest : public ::testing::TestWithParam<const char*> {
 protected:
  static void SetUpTestSuite() { testing::QtApp(); }

  void SetUp() override {
    platform::qt::QtHelpViewer viewer;  // makes the bundled documents available
    QFile file(QString::fromLatin1(GetParam()));
    // A fatal failure in SetUp keeps the test body from running, so no test judges an empty
    // document.
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << GetParam();
    html = QString::fromUtf8(file.readAll());
    QTextDocument document;
    document.setHtml(html);
    text = document.toPlainText();
  }

  // The plain text from the anchor `name` to the next anchor.
  QString Section(const QString& name) const {
    // The quotes in the pattern make the number match whole: 300 does not find name="3000".
    const qsizetype at = html.indexOf(QStringLiteral("name=\"%1\"").arg(name));
    if (at < 0) return {};
    // The anchor's own "<a " lies before `at`, so this search finds the following anchor, not the
    // same one again.
    const qsizetype next = html.indexOf(QStringLiteral("<a name="), at + 1);
    QTextDocument part;
    // After the last anchor there is no next one, and length -1 makes mid() take the rest of the
    // document.
    part.setHtml(html.mid(at, next < 0 ? -1 : next - at));
    return part.toPlainText();
  }

  QString html;
  QString text;
};

TEST_P(HelpDocumentsTest, EveryContextHasASectionOfItsOwn) {
  for (const int context : kContexts) {
    SCOPED_TRACE(context);
    const QString section = Section(QString::number(context));
    // Runs of white space count as one gap, so line breaks add no words. A missing anchor gives an
    // empty section, hence 0 words, and fails here too.
    EXPECT_GE(section.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts).size(), 40)
        << section.toStdString();
  }
}

TEST_P(HelpDocumentsTest, EveryLinkLandsOnAnAnchor) {
  QSet<QString> anchors;
  for (const auto& match : QRegularExpression(QStringLiteral("name=\"([^\"]+)\"")).globalMatch(html)) {
    anchors.insert(match.captured(1));
  }
  EXPECT_TRUE(anchors.contains(QStringLiteral("contents")));
  int links = 0;
  for (const auto& match : QRegularExpression(QStringLiteral("href=\"#([^\"]+)\"")).globalMatch(html)) {
    EXPECT_TRUE(anchors.contains(match.captured(1))) << match.captured(1).toStdString();
    ++links;
  }
  // Without a lower bound, a document in which the pattern finds no link at all would pass the
  // loop above.
  EXPECT_GE(links, 20);
}

TEST_P(HelpDocumentsTest, EveryMenuItemOfTheMainWindowIsDescribed) {
  for (auto items : {MainMenuItems(), PopupMenuItems()}) {
    for (const MainMenuRow& item : items) {
      if (item.kind == MenuItemKind::Separator) continue;
      // Trimmed because a caption may end in a blank, as "ATC " does, which the running text need
      // not repeat.
      const QString caption =
          QString::fromUtf8(item.caption.data(), static_cast<qsizetype>(item.caption.size())).trimmed();
      EXPECT_TRUE(text.contains(caption)) << caption.toStdString();
    }
  }
}

// F1 on an item of the decay window opens its menu's section, which names the item.
TEST_P(HelpDocumentsTest, EveryMenuItemOfTheDecayWindowIsDescribedInItsMenusSection) {
  for (const decaywindow::ui::DecayMenuRow& item : decaywindow::ui::DecayMenuItems()) {
    if (item.kind == MenuItemKind::Separator) continue;
    const QString caption = QString::fromUtf8(item.caption.data(), static_cast<qsizetype>(item.caption.size()));
    SCOPED_TRACE(caption.toStdString());
    ASSERT_NE(item.helpContext, 0);
    EXPECT_TRUE(Section(QString::number(item.helpContext)).contains(caption));
  }
}

TEST_P(HelpDocumentsTest, TheWiringNamesBothChannelsAndTheJackPorts) {
  for (const char* word : {"ATC", "in_left", "in_right", "Quarvel:out", "LEVEL SETUP", "F9", "F10"}) {
    EXPECT_TRUE(text.contains(QString::fromLatin1(word))) << word;
  }
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, HelpDocumentsTest, ::testing::Values(":/help/qvl.html", ":/help/qvle.html"),
                         [](const auto& info) {
                           // gtest allows only letters, digits and underscores here, so the
                           // resource path itself cannot serve as the name.
                           return std::string(std::string_view(info.param).ends_with("qvle.html") ? "English" : "German");
                         });

}  // namespace
}  // namespace quarvel::mainwindow
