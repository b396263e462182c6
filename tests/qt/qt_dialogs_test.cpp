/*
 * Drives the modal dialogs of QtDialogs without a user. A ModalAnswer is armed first, then the
 * blocking call opens the dialog; while its event loop runs, the answer finds it, inspects it and
 * clicks, accepts or rejects. Only then does the call return a result to check. An answer must
 * therefore exist before the call and outlive it. The file dialog tests add a temporary folder and
 * a request that they alter as needed.
 */
#include "platform/qt/qt_dialogs.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QColorDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFontMetrics>
#include <QFileInfo>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <utility>

#include "platform/qt/qt_printer.h"
#include "tests/qt/modal_answer.h"

namespace quarvel::platform::qt {
namespace {

using testing::ModalAnswer;

// Members are built in the order declared, so printer must stand before dialogs, which is
// constructed from it. The print test reads the same printer back afterwards.
class QtDialogsTest : public ::testing::Test {
 protected:
  QtPrinter printer;
  QtDialogs dialogs{printer};
};

TEST_F(QtDialogsTest, MessageBoxShowsTextCaptionIconAndReturnsTheButton) {
  // Each row gives a button set, the button to press, the expected result and how many buttons may
  // be shown. YesNoCancel with a click on Cancel, for example, must show three buttons and return
  // Cancel.
  const struct {
    MessageButtons buttons;
    QMessageBox::StandardButton click;
    MessageResult result;
    int buttonCount;
  } cases[] = {
      {MessageButtons::Ok, QMessageBox::Ok, MessageResult::Ok, 1},
      {MessageButtons::OkCancel, QMessageBox::Cancel, MessageResult::Cancel, 2},
      {MessageButtons::YesNo, QMessageBox::Yes, MessageResult::Yes, 2},
      {MessageButtons::YesNo, QMessageBox::No, MessageResult::No, 2},
      {MessageButtons::YesNoCancel, QMessageBox::Cancel, MessageResult::Cancel, 3},
      {MessageButtons::RetryCancel, QMessageBox::Retry, MessageResult::Retry, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.click));
    ModalAnswer<QMessageBox> answer([&](QMessageBox& box) {
      // The umlaut checks the encoding: QString reads a char literal as UTF-8, so text decoded as
      // Latin-1 on the way to the box would show two characters there and fail.
      EXPECT_EQ(box.text(), "Using für Input");
      EXPECT_EQ(box.windowTitle(), "Device?");
      EXPECT_EQ(box.icon(), QMessageBox::Question);
      EXPECT_EQ(box.buttons().size(), c.buttonCount);
      box.button(c.click)->click();
    });
    EXPECT_EQ(dialogs.ShowMessage("Using für Input", "Device?", MessageIcon::Question, c.buttons), c.result);
    EXPECT_TRUE(answer.answered());
  }
}

// A short text under a longer caption ("In A" for "Using for Input:"): the box is wide enough
// for the caption in a bold title font and the frame's icon and three buttons beside it.
TEST_F(QtDialogsTest, ABoxIsWideEnoughForItsWholeCaption) {
  for (const char* caption : {"Using for Input:", "Use as output:", "Brenvos QVL Helpsystem"}) {
    SCOPED_TRACE(caption);
    // Measured inside the answer, while the box is on screen, and compared after the call has
    // returned.
    int width = 0;
    ModalAnswer<QMessageBox> answer([&width](QMessageBox& box) {
      width = box.width();
      box.button(QMessageBox::Yes)->click();
    });
    dialogs.ShowMessage("In A", caption, MessageIcon::Question, MessageButtons::YesNo);
    ASSERT_TRUE(answer.answered());
    QFont bold = QApplication::font();
    bold.setBold(true);
    // The bold application font stands in for the title font, and 4 * 24 = 96 pixels are allowed
    // for the icon and three buttons.
    EXPECT_GE(width, QFontMetrics(bold).horizontalAdvance(QString::fromLatin1(caption)) + 4 * 24);
  }
}

// Closing a box must yield an answer that its button set contains: without a Cancel button, YesNo
// gives No, and a lone Ok gives Ok.
TEST_F(QtDialogsTest, EscapeGivesTheAnswerOfClosingTheBox) {
  const struct {
    MessageButtons buttons;
    MessageResult result;
  } cases[] = {
      {MessageButtons::Ok, MessageResult::Ok},
      {MessageButtons::OkCancel, MessageResult::Cancel},
      {MessageButtons::YesNo, MessageResult::No},
      {MessageButtons::RetryCancel, MessageResult::Cancel},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.buttons));
    ModalAnswer<QMessageBox> answer([](QMessageBox& box) {
      // Sent straight to the box, so the result does not depend on which window has the keyboard
      // focus.
      QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
      QApplication::sendEvent(&box, &escape);
    });
    EXPECT_EQ(dialogs.ShowMessage("text", "", MessageIcon::Warning, c.buttons), c.result);
  }
}

TEST_F(QtDialogsTest, EmptyCaptionShowsTheApplicationNameAndIconsMap) {
  const struct {
    MessageIcon icon;
    QMessageBox::Icon qt;
  } cases[] = {{MessageIcon::None, QMessageBox::NoIcon},
               {MessageIcon::Error, QMessageBox::Critical},
               {MessageIcon::Information, QMessageBox::Information},
               {MessageIcon::Warning, QMessageBox::Warning}};
  for (const auto& c : cases) {
    ModalAnswer<QMessageBox> answer([&](QMessageBox& box) {
      EXPECT_EQ(box.windowTitle(), QApplication::applicationDisplayName());
      EXPECT_EQ(box.icon(), c.qt);
      EXPECT_EQ(box.defaultButton(), box.button(QMessageBox::Ok));
      box.button(QMessageBox::Ok)->click();
    });
    dialogs.ShowMessage("Access registry failure", "", c.icon, MessageButtons::Ok);
  }
  // Pins the name itself, so that the title comparison above cannot pass with both sides empty.
  EXPECT_EQ(QApplication::applicationDisplayName(), "Quarvel");
}

TEST_F(QtDialogsTest, ColourDialogSpeaksTheBgrColourFormat) {
  ModalAnswer<QColorDialog> answer([](QColorDialog& dialog) {
    EXPECT_EQ(dialog.currentColor(), QColor(0x11, 0x22, 0x33));
    dialog.setCurrentColor(QColor(10, 20, 30));
    dialog.accept();
  });
  // Red sits in the lowest byte: 0x00332211 opens the dialog with red 0x11, green 0x22 and blue
  // 0x33. The chosen 10, 20, 30 is 0x0A, 0x14, 0x1E and comes back as 0x001E140A.
  EXPECT_EQ(dialogs.ChooseColor(0x00332211), common::TColor{0x001E140A});

  // The first answer is still in scope, but its timer stopped when it answered, so only this one
  // reacts to the second dialog.
  ModalAnswer<QColorDialog> cancel([](QColorDialog& dialog) { dialog.reject(); });
  EXPECT_FALSE(dialogs.ChooseColor(0));
}

TEST_F(QtDialogsTest, ChoiceDialogOffersTheItemsFromTheInitialOneAndGivesTheIndex) {
  // The initial index counts from zero, so 1 preselects "2 (right)". The result is an index too:
  // choosing the item "3" gives 2, not the number in its text.
  const ChoiceRequest request{.title = "Load channel", .prompt = "Which?", .items = {"1 (left)", "2 (right)", "3"}, .initial = 1};
  ModalAnswer<QInputDialog> answer([](QInputDialog& dialog) {
    EXPECT_EQ(dialog.windowTitle(), "Load channel");
    EXPECT_EQ(dialog.labelText(), "Which?");
    EXPECT_EQ(dialog.comboBoxItems(), (QStringList{"1 (left)", "2 (right)", "3"}));
    EXPECT_FALSE(dialog.isComboBoxEditable());
    EXPECT_EQ(dialog.textValue(), "2 (right)");
    dialog.setTextValue("3");
    dialog.accept();
  });
  EXPECT_EQ(dialogs.ChooseItem(request), 2);
  EXPECT_TRUE(answer.answered());

  ModalAnswer<QInputDialog> cancel([](QInputDialog& dialog) { dialog.reject(); });
  EXPECT_FALSE(dialogs.ChooseItem(request));
}

// Puts `path` into the open dialog as a user does: its folder, and the name in the file name
// field. QFileDialog::selectFile leaves the field alone once it has the focus, and when the
// focus arrives depends on how busy the machine is.
void TypeFileName(QFileDialog& dialog, const QString& path) {
  // The name is written after the folder is set, so it is the last change before the caller
  // accepts.
  const QFileInfo file(path);
  dialog.setDirectory(file.absolutePath());
  // This is the object name Qt gives the name field in its own widget dialog; a native dialog has
  // no such child, and the assertion below would report it.
  auto* field = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
  ASSERT_NE(field, nullptr);
  field->setText(file.fileName());
}

class QtFileDialogTest : public QtDialogsTest {
 protected:
  QTemporaryDir dir;
  // The filter string alternates captions and patterns, separated by bars. The filter index counts
  // from one, so 2 starts the dialog on "All files".
  FileDialogRequest request{.title = "Save time file",
                            .filter = "Time files|*.QTF|All files|*.*",
                            .filterIndex = 2,
                            .defaultExtension = "QTF",
                            .fileName = "",
                            .overwritePrompt = true,
                            .pathMustExist = true,
                            .fileMustExist = false};
};

TEST_F(QtFileDialogTest, SaveAppendsTheDefaultExtensionAndReportsTheFilter) {
  ModalAnswer<QFileDialog> answer([&](QFileDialog& dialog) {
    EXPECT_EQ(dialog.windowTitle(), "Save time file");
    // The pattern *.* becomes a plain *, since Qt would match *.* only against names that contain
    // a dot.
    EXPECT_EQ(dialog.nameFilters(), QStringList({"Time files (*.QTF)", "All files (*)"}));
    EXPECT_EQ(dialog.selectedNameFilter(), "All files (*)");
    EXPECT_EQ(dialog.acceptMode(), QFileDialog::AcceptSave);
    // Switching from the second filter to the first shows that the returned index is the user's
    // choice, 1, and not the 2 that was requested.
    dialog.selectNameFilter("Time files (*.QTF)");
    TypeFileName(dialog, dir.filePath("meas"));
    static_cast<QDialog&>(dialog).accept();  // QFileDialog's own accept, which is protected
  });
  const auto chosen = dialogs.SaveFile(request);
  ASSERT_TRUE(chosen);
  EXPECT_EQ(chosen->fileName, dir.filePath("meas.QTF").toStdString());
  EXPECT_EQ(chosen->filterIndex, 1);
}

TEST_F(QtFileDialogTest, ANameWithoutExtensionTakesTheChosenFiltersOne) {
  // The extension follows the filter selected on accepting, not the default: under the WAV filter
  // "meas" becomes meas.WAV although the default is QTF. "All files" offers no extension of its
  // own, so there the default applies and gives meas.QTF.
  request.filter = "QVL Time File|*.QTF|WAV File (Export to smaart)|*.WAV|All files|*.*";
  request.filterIndex = 1;
  const struct {
    const char* filter;
    const char* name;
  } cases[] = {{"WAV File (Export to smaart) (*.WAV)", "meas.WAV"},
               {"QVL Time File (*.QTF)", "meas.QTF"},
               {"All files (*)", "meas.QTF"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.filter);
    ModalAnswer<QFileDialog> answer([&](QFileDialog& dialog) {
      dialog.selectNameFilter(QString::fromLatin1(c.filter));
      TypeFileName(dialog, dir.filePath("meas"));
      static_cast<QDialog&>(dialog).accept();
    });
    const auto chosen = dialogs.SaveFile(request);
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->fileName, dir.filePath(QString::fromLatin1(c.name)).toStdString());
  }
}

TEST_F(QtFileDialogTest, SaveOverAnExistingFileAsksFirst) {
  // The file has to exist on disk, if only empty, for the overwrite question to come up.
  QFile existing(dir.filePath("old.QTF"));
  ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
  existing.close();
  bool asked = false;
  // Both answers are armed before the call, but they look for different dialog types. The file
  // dialog is answered first; accepting it raises the question, and this poll, still running, then
  // finds the message box on top.
  ModalAnswer<QMessageBox> no([&](QMessageBox& box) {
    asked = true;
    // Without a No button the box is rejected instead, so the test cannot hang on a box that words
    // its buttons differently.
    box.button(QMessageBox::No) ? box.button(QMessageBox::No)->click() : box.reject();
  });
  ModalAnswer<QFileDialog> answer([&](QFileDialog& dialog) {
    TypeFileName(dialog, dir.filePath("old.QTF"));
    static_cast<QDialog&>(dialog).accept();
    // Refused: the dialog stays open until cancelled.
    QTimer::singleShot(50, &dialog, [&dialog] { dialog.reject(); });
  });
  // Refusing the overwrite and then cancelling must give no file at all, not the name that was
  // typed.
  EXPECT_FALSE(dialogs.SaveFile(request));
  EXPECT_TRUE(asked);
}

TEST_F(QtFileDialogTest, OpenWantsAnExistingFileAndCancelGivesNothing) {
  request.fileMustExist = true;
  // Out of range on purpose: there are only two filters, and the dialog must fall back to the
  // first.
  request.filterIndex = 7;
  ModalAnswer<QFileDialog> answer([&](QFileDialog& dialog) {
    EXPECT_EQ(dialog.acceptMode(), QFileDialog::AcceptOpen);
    EXPECT_EQ(dialog.fileMode(), QFileDialog::ExistingFile);
    EXPECT_EQ(dialog.selectedNameFilter(), "Time files (*.QTF)");
    dialog.reject();
  });
  EXPECT_FALSE(dialogs.OpenFile(request));
  EXPECT_TRUE(answer.answered());
}

// Each kind of file, told by the default extension, comes back to the folder last chosen for
// it, also after a dialog of another kind was used elsewhere.
TEST_F(QtFileDialogTest, ADialogOpensInTheFolderLastUsedForItsKindOfFile) {
  ASSERT_TRUE(QDir(dir.path()).mkpath("times") && QDir(dir.path()).mkpath("responses"));
  // Paths are compared in canonical form because the temporary folder may be reached through a
  // symbolic link. canonicalPath gives an empty string for a folder that does not exist, so the
  // folders are made first.
  const QString times = QDir(dir.filePath("times")).canonicalPath();
  const QString responses = QDir(dir.filePath("responses")).canonicalPath();
  FileDialogRequest response = request;
  response.defaultExtension = "QFR";
  // One accepted save per kind fills the memory, with responses used last. A single folder shared
  // by all kinds would therefore fail the QTF rows below.
  for (const auto& [kind, folder] : {std::pair{&request, times}, std::pair{&response, responses}}) {
    ModalAnswer<QFileDialog> answer([&](QFileDialog& dialog) {
      TypeFileName(dialog, folder + "/meas");
      static_cast<QDialog&>(dialog).accept();
    });
    ASSERT_TRUE(dialogs.SaveFile(*kind));
  }
  // The lower-case "qtf" must find what was saved under "QTF", and the open dialog must share the
  // memory of the save dialog. In the last row the proposed name brings its own folder, which wins
  // over the remembered one.
  const struct {
    const char* what;
    const char* extension;
    QString fileName;
    QString folder;
  } cases[] = {
      {"the open dialog of the same kind", "qtf", "", times},
      {"a proposed name without a folder", "QTF", "room.QTF", times},
      {"the other kind", "QFR", "", responses},
      {"a proposed name in a folder of its own", "QTF", responses + "/room.QTF", responses},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FileDialogRequest next = request;
    next.defaultExtension = c.extension;
    next.fileName = c.fileName.toStdString();
    QString shown;
    ModalAnswer<QFileDialog> answer([&shown](QFileDialog& dialog) {
      shown = QDir(dialog.directory()).canonicalPath();
      // Cancelled after a look at its folder, so no new choice is made between the rows.
      dialog.reject();
    });
    EXPECT_FALSE(dialogs.OpenFile(next));
    EXPECT_EQ(shown, c.folder);
  }
}

// Kept in the settings store, the folders outlast the dialogs: the next run starts there.
TEST_F(QtFileDialogTest, TheFoldersLastFromOneRunToTheNextInTheStore) {
  ASSERT_TRUE(QDir(dir.path()).mkpath("times") && QDir(dir.path()).mkpath("responses"));
  const QString times = QDir(dir.filePath("times")).canonicalPath();
  const QString responses = QDir(dir.filePath("responses")).canonicalPath();
  // Declared outside the block below, so that it outlives the first QtDialogs and can hand the
  // folders to the second.
  MemorySettingsStore store;
  FileDialogRequest response = request;
  response.defaultExtension = "QFR";
  {
    QtDialogs run(printer);
    run.KeepFoldersIn(store);
    for (const auto& [kind, folder] : {std::pair{&request, times}, std::pair{&response, responses}}) {
      ModalAnswer<QFileDialog> answer([&](QFileDialog& dialog) {
        TypeFileName(dialog, folder + "/meas");
        static_cast<QDialog&>(dialog).accept();
      });
      ASSERT_TRUE(run.SaveFile(*kind));
    }
  }
  EXPECT_EQ(store.ReadString("Folder QTF"), times.toStdString());
  // Written for the extension "QFR" but read in lower case: looking up a key in the store ignores
  // case.
  EXPECT_EQ(store.ReadString("folder qfr"), responses.toStdString());
  // This object has shown no dialog yet. The folder used last was responses, so opening in times
  // shows that the entry for this kind was read from the store.
  QtDialogs next(printer);
  next.KeepFoldersIn(store);
  QString shown;
  ModalAnswer<QFileDialog> answer([&shown](QFileDialog& dialog) {
    shown = QDir(dialog.directory()).canonicalPath();
    dialog.reject();
  });
  EXPECT_FALSE(next.OpenFile(request));
  EXPECT_EQ(shown, times);
}

TEST_F(QtDialogsTest, PrintDialogReturnsTheCopiesAndLeavesOneCopyPerJob) {
  ModalAnswer<QPrintDialog> accept([](QPrintDialog& dialog) { dialog.accept(); });
  EXPECT_EQ(dialogs.Print(3), 3);
  // The count goes back to the caller and the device stays at one. Were it left at 3 as well, a
  // caller that repeats the job three times would get nine copies.
  EXPECT_EQ(printer.Device().copyCount(), 1);

  ModalAnswer<QPrintDialog> cancel([](QPrintDialog& dialog) { dialog.reject(); });
  EXPECT_FALSE(dialogs.Print(1));
}

}  // namespace
}  // namespace quarvel::platform::qt
