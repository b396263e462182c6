/*
 * Gives settings dialogs a shared OK and Cancel row and brings modeless dialogs to the front; the
 * dialog, as parent, owns the button box.
 */
#include "mainwindow/ui/dialog_buttons.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QPushButton>

namespace quarvel::mainwindow {

QPushButton* AddOkCancelRow(QDialog& dialog, QFormLayout& form, std::function<void()> onOk) {
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
  form.addRow(buttons);
  // The box's accepted signal stays unconnected, so OK closes the dialog only if onOk does.
  QObject::connect(ok, &QPushButton::clicked, &dialog, std::move(onOk));
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::close);
  return ok;
}

void ShowInFront(QDialog& dialog) {
  dialog.show();
  dialog.raise();
  dialog.activateWindow();
}

}  // namespace quarvel::mainwindow
