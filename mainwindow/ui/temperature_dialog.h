#pragma once

#include <QAbstractSpinBox>
#include <QDialog>

#include "platform/application.h"
#include "platform/dialogs.h"

class QPushButton;

namespace quarvel::mainwindow {

// The numeric field of the temperature dialog, with spin buttons: it takes digits, "+", "-"
// and the locale's decimal separator (anything else typed beeps), steps as a whole number
// within 0 ... 40, and pulls a whole number outside that range to the nearer bound when the
// focus moves to another control of its window. Enter is left to the dialog's OK button.
class TemperatureField : public QAbstractSpinBox {
 public:
  TemperatureField(platform::Application& app, QWidget* parent);

  void SetText(const QString& text);
  void stepBy(int steps) override;
  QValidator::State validate(QString& input, int& pos) const override;

 protected:
  StepEnabled stepEnabled() const override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  platform::Application& app_;
};

// "Enter temperature (°C)": the air temperature of the distance readouts. A tool window that
// shows itself when created and does not block the main window; closing hides it. OK takes
// the field's number (any that converts; "Illegal Number" otherwise, and the dialog stays),
// Ignore leaves the temperature as it was. UI thread only.
class TTEMP : public QDialog {
 public:
  // `dialogs` and `app` must outlive the dialog.
  TTEMP(QWidget* owner, platform::Dialogs& dialogs, platform::Application& app);

  TemperatureField& SpinEdit1() const { return *field_; }
  QPushButton& BitBtn1() const { return *ok_; }
  QPushButton& BitBtn2() const { return *ignore_; }

 private:
  void FormCreate();
  void BitBtn1Click();
  void BitBtn2Click();

  platform::Dialogs& dialogs_;
  TemperatureField* field_ = nullptr;
  QPushButton* ok_ = nullptr;
  QPushButton* ignore_ = nullptr;
};

}  // namespace quarvel::mainwindow
