/*
 * Shows a real Yes/No question box and reads its button labels before and after a Qt translator is
 * installed. Both tests call YesNoTexts around InstallQtTranslations. A translator acts on the
 * whole QCoreApplication, so a test that got one removes and deletes it before it ends.
 */
#include "platform/qt/qt_translations.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QMessageBox>
#include <QTranslator>

#include "platform/qt/qt_dialogs.h"
#include "platform/qt/qt_printer.h"
#include "tests/qt/modal_answer.h"

namespace quarvel::platform::qt {
namespace {

// The buttons' texts of a Yes/No question as the user sees them.
QStringList YesNoTexts() {
  QtPrinter printer;
  QtDialogs dialogs(printer);
  QStringList texts;
  // Set up before ShowMessage, which opens the box: the labels are read while the box exists, and
  // the click on No then answers it.
  testing::ModalAnswer<QMessageBox> answer([&texts](QMessageBox& box) {
    texts << box.button(QMessageBox::Yes)->text() << box.button(QMessageBox::No)->text();
    box.button(QMessageBox::No)->click();
  });
  dialogs.ShowMessage("Deutsche Kontexthilfe wählen?", "Brenvos QVL Hilfesystem", MessageIcon::Question,
                      MessageButtons::YesNo);
  return texts;
}

TEST(QtTranslationsTest, AGermanLocaleGivesGermanStandardButtons) {
  EXPECT_EQ(YesNoTexts(), (QStringList{"&Yes", "&No"}));
  QTranslator* translator = InstallQtTranslations(QLocale(QLocale::German, QLocale::Germany));
  ASSERT_NE(translator, nullptr) << "Qt's German translations are installed";
  EXPECT_EQ(YesNoTexts(), (QStringList{"&Ja", "&Nein"}));
  QCoreApplication::removeTranslator(translator);
  delete translator;
  EXPECT_EQ(YesNoTexts(), (QStringList{"&Yes", "&No"}));
}

TEST(QtTranslationsTest, AnEnglishLocaleKeepsEnglishButtons) {
  QTranslator* translator = InstallQtTranslations(QLocale(QLocale::English, QLocale::UnitedStates));
  EXPECT_EQ(YesNoTexts(), (QStringList{"&Yes", "&No"}));
  // No translator is accepted here, as Qt's source texts are already English.
  if (translator != nullptr) {
    QCoreApplication::removeTranslator(translator);
    delete translator;
  }
}

}  // namespace
}  // namespace quarvel::platform::qt
