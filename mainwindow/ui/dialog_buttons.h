#pragma once

#include <functional>

class QDialog;
class QFormLayout;
class QPushButton;

namespace quarvel::mainwindow {

// The last row of a settings dialog: OK runs `onOk` (which closes the dialog once the values
// are taken), Cancel closes it with nothing taken. Returns the OK button.
QPushButton* AddOkCancelRow(QDialog& dialog, QFormLayout& form, std::function<void()> onOk);

// Shows a modeless dialog in front, with the keyboard focus.
void ShowInFront(QDialog& dialog);

}  // namespace quarvel::mainwindow
