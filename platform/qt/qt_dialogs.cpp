/*
 * Runs modal dialogs and turns their outcome into the platform's own answers, with an empty
 * optional for a cancelled dialog. Message boxes are built from a table of button sets, which also
 * fixes the answer for a box closed without a choice. Opening and saving share one routine that
 * proposes a folder, runs the dialog until the answer is usable and then remembers the folder in
 * the current settings store. Printing borrows the shared printer's copy count and puts it back to
 * one.
 */
#include "platform/qt/qt_dialogs.h"

#include <QApplication>
#include <QColorDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QInputDialog>
#include <QPrintDialog>
#include <array>

#include "platform/qt/file_filter.h"
#include "platform/qt/qt_color.h"
#include "platform/qt/qt_printer.h"

namespace quarvel::platform::qt {
namespace {

QString ToQString(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

QMessageBox::Icon ToQtIcon(MessageIcon icon) {
  switch (icon) {
    case MessageIcon::Error: return QMessageBox::Critical;
    case MessageIcon::Information: return QMessageBox::Information;
    case MessageIcon::Question: return QMessageBox::Question;
    case MessageIcon::Warning: return QMessageBox::Warning;
    case MessageIcon::None: break;
  }
  return QMessageBox::NoIcon;
}

struct ButtonSet {
  std::array<QMessageBox::StandardButton, 3> buttons;  // in the platform's order; NoButton pads
  MessageResult closed;                                // the answer when the box is closed
};

// The order within a set matters, because ShowMessage makes the first entry the default button. Ok
// leaves the switch and takes the last return, as would a value outside the enum.
ButtonSet ButtonsOf(MessageButtons buttons) {
  using B = QMessageBox::StandardButton;
  switch (buttons) {
    case MessageButtons::OkCancel: return {{B::Ok, B::Cancel, B::NoButton}, MessageResult::Cancel};
    case MessageButtons::YesNo: return {{B::Yes, B::No, B::NoButton}, MessageResult::No};
    case MessageButtons::YesNoCancel: return {{B::Yes, B::No, B::Cancel}, MessageResult::Cancel};
    case MessageButtons::RetryCancel: return {{B::Retry, B::Cancel, B::NoButton}, MessageResult::Cancel};
    case MessageButtons::Ok: break;
  }
  return {{B::Ok, B::NoButton, B::NoButton}, MessageResult::Ok};
}

// A short text makes a narrow box: the box is made wide enough for its caption.
void FitCaption(QMessageBox& box) {
  // The spacer takes a new last row across all columns, so its width pushes the whole grid wider
  // while its own height stays 0. A box without a grid layout keeps its natural width.
  auto* grid = qobject_cast<QGridLayout*>(box.layout());
  if (grid == nullptr || box.windowTitle().isEmpty()) return;
  grid->addItem(new QSpacerItem(WidthForCaption(box.windowTitle()), 0, QSizePolicy::Minimum, QSizePolicy::Minimum),
                grid->rowCount(), 0, 1, grid->columnCount());
}

MessageResult ToResult(QMessageBox::StandardButton button, MessageResult closed) {
  switch (button) {
    case QMessageBox::Ok: return MessageResult::Ok;
    case QMessageBox::Cancel: return MessageResult::Cancel;
    case QMessageBox::Yes: return MessageResult::Yes;
    case QMessageBox::No: return MessageResult::No;
    case QMessageBox::Retry: return MessageResult::Retry;
    default: return closed;
  }
}

// A name typed without an extension takes the chosen filter's, as on the platform, so that
// a WAV export is never written under the time file's extension; the default extension
// serves filters such as "*.*". Decided when the name is accepted, however the filter was
// chosen.
class FilterSuffixDialog : public QFileDialog {
 public:
  FilterSuffixDialog(QWidget* parent, const QString& title, const FileDialogRequest& request)
      : QFileDialog(parent, title), request_(request) {
    setDefaultSuffix(ToQString(request_.defaultExtension));
  }

 protected:
  void accept() override {
    // The position counts from 1: the second filter has list index 1 and is passed as 2, while a
    // filter not found gives -1 + 1 = 0.
    const QString extension =
        FilterExtension(request_.filter, static_cast<int>(nameFilters().indexOf(selectedNameFilter())) + 1);
    // The suffix must be set before the base class accepts, because that step completes the typed
    // name and asks the overwrite question about the completed one.
    setDefaultSuffix(extension.isEmpty() ? ToQString(request_.defaultExtension) : extension);
    QFileDialog::accept();
  }

 private:
  // Held by reference, so the request must outlive the dialog; RunFileDialog keeps its dialog
  // local for the length of the call.
  const FileDialogRequest& request_;
};

}  // namespace

int WidthForCaption(const QString& caption) {
  // The frame's icon and three buttons beside the caption, and their margins.
  constexpr int kTitleBarControls = 120;
  // Measured in bold, which usually runs wider than the plain application font. A caption 200
  // pixels wide asks for 200 + 120 = 320.
  QFont titleFont = QApplication::font();
  titleFont.setBold(true);
  return QFontMetrics(titleFont).horizontalAdvance(caption) + kTitleBarControls;
}

MessageResult QtDialogs::ShowMessage(std::string_view text, std::string_view caption, MessageIcon icon,
                                     MessageButtons buttons) {
  const ButtonSet set = ButtonsOf(buttons);
  QMessageBox box(ToQtIcon(icon), caption.empty() ? QApplication::applicationDisplayName() : ToQString(caption),
                  ToQString(text), QMessageBox::NoButton, QApplication::activeWindow());
  for (const auto button : set.buttons) {
    if (button != QMessageBox::NoButton) box.addButton(button);
  }
  // The first button is the default, as on the platform.
  box.setDefaultButton(set.buttons[0]);
  FitCaption(box);
  box.exec();
  // With no button clicked, standardButton gives NoButton, which ToResult turns into the set's
  // closing answer, such as No for a YesNo box.
  return ToResult(box.standardButton(box.clickedButton()), set.closed);
}

std::optional<FileDialogAnswer> QtDialogs::RunFileDialog(const FileDialogRequest& request, bool save) {
  FilterSuffixDialog dialog(QApplication::activeWindow(), ToQString(request.title), request);
  // Set ahead of the other properties, as Qt asks for this option.
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(request.fileMustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
  dialog.setOption(QFileDialog::DontConfirmOverwrite, !request.overwritePrompt);
  const QStringList filters = ToQtNameFilters(request.filter);
  if (!filters.isEmpty()) {
    dialog.setNameFilters(filters);
    // Requests count filters from 1 and the list from 0, so a filterIndex of 2 selects filters[1].
    dialog.selectNameFilter(filters[ClampFilterIndex(request.filterIndex, static_cast<int>(filters.size())) - 1]);
  }
  // Each kind of file has its usual folder.
  const std::string folderValue = "Folder " + QString::fromStdString(request.defaultExtension).toUpper().toStdString();
  const QString proposed = ToQString(request.fileName);
  // Qt reports the path of a bare name as ".": "song.qtf" proposes no folder, "/music/song.qtf"
  // proposes "/music".
  const bool proposesFolder = !proposed.isEmpty() && QFileInfo(proposed).path() != QStringLiteral(".");
  // A remembered folder that has since been deleted is passed over, and the dialog starts where Qt
  // puts it.
  if (const std::optional<std::string> last = folders_->ReadString(folderValue);
      last && !proposesFolder && QDir(ToQString(*last)).exists()) {
    dialog.setDirectory(ToQString(*last));
  }
  if (!proposed.isEmpty()) dialog.selectFile(proposed);
  while (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
    const QString chosen = dialog.selectedFiles().constFirst();
    if (request.pathMustExist && !QFileInfo(chosen).absoluteDir().exists()) {
      QMessageBox::warning(&dialog, dialog.windowTitle(),
                           QStringLiteral("The folder of %1 does not exist.").arg(QDir::toNativeSeparators(chosen)));
      // Shows the same dialog again, so the user can correct the name without starting over.
      continue;
    }
    // A filter missing from the list gives 0 here, and the answer then carries the request's own
    // index.
    const int index = static_cast<int>(filters.indexOf(dialog.selectedNameFilter())) + 1;
    // Reached only with an accepted file, so cancelling leaves the remembered folder as it was.
    folders_->WriteString(folderValue, QFileInfo(chosen).absolutePath().toStdString());
    return FileDialogAnswer{QDir::toNativeSeparators(QFileInfo(chosen).absoluteFilePath()).toStdString(),
                            index > 0 ? index : request.filterIndex};
  }
  return std::nullopt;
}

std::optional<FileDialogAnswer> QtDialogs::OpenFile(const FileDialogRequest& request) {
  return RunFileDialog(request, false);
}

std::optional<FileDialogAnswer> QtDialogs::SaveFile(const FileDialogRequest& request) {
  return RunFileDialog(request, true);
}

std::optional<int> QtDialogs::Print(int copies) {
  QPrinter& printer = printer_.Device();
  // The dialog starts from this count; zero or a negative request is raised to 1.
  printer.setCopyCount(std::max(copies, 1));
  QPrintDialog dialog(&printer, QApplication::activeWindow());
  const bool accepted = dialog.exec() == QDialog::Accepted;
  // Read the choice before the reset below, which runs for a cancelled dialog too, so that no
  // count lingers on the shared printer.
  const int chosen = printer.copyCount();
  printer.setCopyCount(1);
  if (!accepted) return std::nullopt;
  return chosen;
}

std::optional<common::TColor> QtDialogs::ChooseColor(common::TColor initial) {
  const QColor color = QColorDialog::getColor(ToQColor(initial), QApplication::activeWindow());
  // Qt answers a cancelled colour dialog with an invalid colour.
  if (!color.isValid()) return std::nullopt;
  return FromQColor(color);
}

std::optional<int> QtDialogs::ChooseItem(const ChoiceRequest& request) {
  QStringList items;
  for (const std::string& item : request.items) items.append(ToQString(item));
  QInputDialog dialog(QApplication::activeWindow());
  dialog.setWindowTitle(ToQString(request.title));
  dialog.setLabelText(ToQString(request.prompt));
  dialog.setComboBoxItems(items);
  dialog.setComboBoxEditable(false);
  // An initial index outside the list is ignored, leaving the preselection to the dialog.
  if (request.initial >= 0 && request.initial < items.size()) dialog.setTextValue(items[request.initial]);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  // The dialog returns text, not a position, so the items need distinct texts: with A, B, A,
  // choosing the last one gives 0.
  const auto index = static_cast<int>(items.indexOf(dialog.textValue()));
  if (index < 0) return std::nullopt;
  return index;
}

}  // namespace quarvel::platform::qt
