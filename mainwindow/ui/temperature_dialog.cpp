#include "mainwindow/ui/temperature_dialog.h"

#include <algorithm>

#include <QFocusEvent>
#include <QFont>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>

#include "mainwindow/temperature.h"
#include "mainwindow/temperature_entry.h"
#include "platform/qt/qt_dialogs.h"

namespace quarvel::mainwindow {
namespace {

std::string DecimalSeparator() { return QLocale().decimalPoint().toStdString(); }

// The text a number starts with in the field: up to 15 significant digits, the locale's
// separator, no group separators (the field could not hold them).
QString LocaleNumber(double value) {
  QLocale locale;
  locale.setNumberOptions(QLocale::OmitGroupSeparator);
  return locale.toString(value, 'g', 15);
}

}  // namespace

TemperatureField::TemperatureField(platform::Application& app, QWidget* parent)
    : QAbstractSpinBox(parent), app_(app) {
  setObjectName(QStringLiteral("SpinEdit1"));
  setButtonSymbols(QAbstractSpinBox::UpDownArrows);
  setAccelerated(false);
}

QAbstractSpinBox::StepEnabled TemperatureField::stepEnabled() const {
  // The range is applied to the result of a step, so both buttons always work.
  return StepUpEnabled | StepDownEnabled;
}

void TemperatureField::SetText(const QString& text) { lineEdit()->setText(text); }

void TemperatureField::stepBy(int steps) {
  SetText(QString::fromStdString(SteppedTemperatureText(text().toStdString(), steps)));
}

QValidator::State TemperatureField::validate(QString& input, int& /*pos*/) const {
  // Refuses pasted text that could not have been typed.
  const std::string separator = DecimalSeparator();
  for (const QChar c : input) {
    if (!TemperatureFieldAccepts(QString(c).toStdString(), separator)) return QValidator::Invalid;
  }
  return QValidator::Acceptable;
}

void TemperatureField::keyPressEvent(QKeyEvent* event) {
  const QString typed = event->text();
  const bool character = !typed.isEmpty() && typed.at(0).isPrint();
  if (character && !TemperatureFieldAccepts(typed.toStdString(), DecimalSeparator())) {
    app_.Beep();
    event->accept();
    return;
  }
  QAbstractSpinBox::keyPressEvent(event);
}

void TemperatureField::focusOutEvent(QFocusEvent* event) {
  // Only a move to another control counts; another window coming to the front does not.
  const bool toAnotherControl =
      event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason;
  if (toAnotherControl) SetText(QString::fromStdString(TemperatureTextOnLeave(text().toStdString())));
  QAbstractSpinBox::focusOutEvent(event);
}

TTEMP::TTEMP(QWidget* owner, platform::Dialogs& dialogs, platform::Application& app)
    : QDialog(owner, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint), dialogs_(dialogs) {
  setObjectName(QStringLiteral("TEMP"));
  setWindowTitle(QStringLiteral("Enter temperature (°C)"));
  // The designed 175 x 79, widened where the frame would cut the caption; the controls stay
  // in a 175-pixel column in the middle.
  constexpr int kDesignedWidth = 175;
  const int width = std::max(kDesignedWidth, platform::qt::WidthForCaption(windowTitle()));
  const int left = (width - kDesignedWidth) / 2;
  setFixedSize(width, 79);
  move(432, 252);

  field_ = new TemperatureField(app, this);
  QFont font(QStringLiteral("Arial"));
  font.setPixelSize(16);
  field_->setFont(font);
  QPalette palette = field_->palette();
  palette.setColor(QPalette::Text, Qt::black);
  field_->setPalette(palette);
  field_->setGeometry(left + 8, 8, 159, 28);

  ok_ = new QPushButton(QStringLiteral("OK"), this);
  ok_->setObjectName(QStringLiteral("BitBtn1"));
  ok_->setDefault(true);
  ok_->setGeometry(left + 8, 46, 75, 25);
  ignore_ = new QPushButton(QStringLiteral("&Ignore"), this);
  ignore_->setObjectName(QStringLiteral("BitBtn2"));
  ignore_->setAutoDefault(false);
  ignore_->setGeometry(left + 92, 46, 75, 25);
  connect(ok_, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
  connect(ignore_, &QPushButton::clicked, this, [this] { BitBtn2Click(); });

  FormCreate();
  show();
  // A tool window is not given the keyboard by itself; the user opened it to type.
  raise();
  activateWindow();
}

void TTEMP::FormCreate() {
  field_->SetText(LocaleNumber(GetTemperature()));
  field_->setFocus();
}

void TTEMP::BitBtn1Click() {
  const auto temperature = ParseTemperature(field_->text().toStdString(), DecimalSeparator());
  if (!temperature) {
    dialogs_.ShowMessage("Illegal Number", "", platform::MessageIcon::Information, platform::MessageButtons::Ok);
    return;
  }
  SetTemperature(*temperature);
  close();
}

void TTEMP::BitBtn2Click() { close(); }

}  // namespace quarvel::mainwindow
