#pragma once

#include <QString>

#include "platform/dialogs.h"
#include "platform/memory_settings_store.h"

namespace quarvel::platform::qt {

class QtPrinter;

// The least width of a window whose caption the window manager is to show whole: the caption
// in a bold title font and the frame's icon and buttons beside it.
int WidthForCaption(const QString& caption);

// Message boxes and the file, print, colour and choice dialogs, each modal to the active window
// (the application's, when none is active). The file dialogs are Qt's own, so the default
// extension and the overwrite question behave alike on every desktop; a name typed without
// an extension takes the chosen filter's, or the default one for a filter such as "*.*". A
// file dialog opens in the folder of the file last chosen in a dialog for the same kind of
// file (the same default extension, in any case), unless the request names a folder itself;
// the folders are kept as string values "Folder <EXTENSION>" ("Folder QTF"), for the process
// unless KeepFoldersIn gives a store. UI thread only.
class QtDialogs : public Dialogs {
 public:
  // The print dialog sets up `printer`, which must outlive this object.
  explicit QtDialogs(QtPrinter& printer) : printer_(printer) {}

  // From now on the folders are read from and written to `store`, which must outlive this
  // object, so that they last from one run to the next.
  void KeepFoldersIn(SettingsStore& store) { folders_ = &store; }

  MessageResult ShowMessage(std::string_view text, std::string_view caption, MessageIcon icon,
                            MessageButtons buttons) override;
  std::optional<FileDialogAnswer> OpenFile(const FileDialogRequest& request) override;
  std::optional<FileDialogAnswer> SaveFile(const FileDialogRequest& request) override;
  // Copies are printed as jobs of their own, so the printer is left at one copy per job.
  std::optional<int> Print(int copies) override;
  std::optional<common::TColor> ChooseColor(common::TColor initial) override;
  std::optional<int> ChooseItem(const ChoiceRequest& request) override;

 private:
  std::optional<FileDialogAnswer> RunFileDialog(const FileDialogRequest& request, bool save);

  QtPrinter& printer_;
  MemorySettingsStore processFolders_;
  SettingsStore* folders_ = &processFolders_;
};

}  // namespace quarvel::platform::qt
