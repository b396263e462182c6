/*
 * Fills a form from the stored sweep settings and, on OK, stores what was entered only if a sweep
 * can be planned from it. The constructor reads the settings and builds the rate list; OkClick
 * collects the fields through Entered and passes them to the planner together with the rate they
 * resolve to. The sample rate callback is kept and asked again at each OK, whereas `offered` is
 * needed only during construction.
 */
#include "mainwindow/ui/sweep_dialog.h"

#include <algorithm>

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QPushButton>
#include <QSpinBox>

#include "mainwindow/sweep_settings.h"
#include "mainwindow/ui/dialog_buttons.h"

namespace quarvel::mainwindow {
namespace {

// The fields take more than can be measured, so that OK can say why a value is refused
// instead of the field silently pulling it in.
QDoubleSpinBox* Field(QWidget* parent, const char* name, double low, double high, int decimals, const char* suffix,
                      double value) {
  auto* field = new QDoubleSpinBox(parent);
  field->setObjectName(QString::fromLatin1(name));
  field->setRange(low, high);
  field->setDecimals(decimals);
  field->setSuffix(QString::fromLatin1(suffix));
  // The value goes in after the range and decimals because a spin box clamps and rounds what it is
  // given: under the default maximum of 99.99, a start of 200 Hz would become 99.99.
  field->setValue(value);
  return field;
}

}  // namespace

SweepDialog::SweepDialog(QWidget* owner, platform::SettingsStore& store, platform::Dialogs& dialogs,
                         std::function<std::uint32_t()> sampleRate, const std::function<bool(std::uint32_t)>& offered)
    : QDialog(owner, Qt::Tool), store_(store), dialogs_(dialogs), sampleRate_(std::move(sampleRate)) {
  setObjectName(QStringLiteral("SWEEPSETUP"));
  setWindowTitle(QStringLiteral("Sweep setup"));
  const SweepSettings settings = ReadSweepSettings(store_);
  length_ = Field(this, "Length", 0.1, 100.0, 1, " s", settings.seconds);
  from_ = Field(this, "From", 0.1, 400000.0, 1, " Hz", settings.fromHz);
  to_ = Field(this, "To", 0.0, 400000.0, 0, " Hz", settings.toHz);
  // A spin box shows this text in place of its minimum, so a field at 0 reads as the formula while
  // value() still returns 0. At 48000 Hz the formula gives 21600 Hz.
  to_->setSpecialValueText(QStringLiteral("0.9 × rate / 2"));
  level_ = Field(this, "Level", -200.0, 20.0, 1, " dB", settings.levelDb);
  averages_ = new QSpinBox(this);
  averages_->setObjectName(QStringLiteral("Averages"));
  averages_->setRange(0, 1000);
  averages_->setValue(settings.averages);
  rate_ = new QComboBox(this);
  rate_->setObjectName(QStringLiteral("Rate"));
  // Must stay the first entry, since index 0 is the fallback below. The rate in its caption is the
  // one at creation and does not follow later changes.
  rate_->addItem(QStringLiteral("SAMPLERATE item (%1 Hz)").arg(sampleRate_()), 0u);
  for (const std::uint32_t rate : kSweepRates) {
    if (offered(rate)) rate_->addItem(QStringLiteral("%1 Hz").arg(rate), rate);
  }
  // A stored rate the device no longer records falls back to the item's.
  rate_->setCurrentIndex(std::max(0, rate_->findData(settings.rateHz)));

  auto* form = new QFormLayout(this);
  form->addRow(QStringLiteral("Length"), length_);
  form->addRow(QStringLiteral("From"), from_);
  form->addRow(QStringLiteral("To"), to_);
  form->addRow(QStringLiteral("Level (peak, re full scale)"), level_);
  form->addRow(QStringLiteral("Averages"), averages_);
  form->addRow(QStringLiteral("Rate"), rate_);
  ok_ = AddOkCancelRow(*this, *form, [this] { OkClick(); });
  ShowInFront(*this);
}

SweepSettings SweepDialog::Entered() const {
  return {.seconds = length_->value(),
          .fromHz = from_->value(),
          .toHz = to_->value(),
          .levelDb = level_->value(),
          .averages = averages_->value(),
          .rateHz = rate_->currentData().toUInt()};
}

void SweepDialog::OkClick() {
  const SweepSettings entered = Entered();
  const analysis::sweep::PlannedSweep planned = PlanSweepSettings(entered, SweepRate(entered, sampleRate_()));
  if (!planned.plan) {
    dialogs_.ShowMessage(SweepBoxText(planned.error), "", platform::MessageIcon::Error, platform::MessageButtons::Ok);
    return;
  }
  // Stores the choice rather than the resolved rate: the SAMPLERATE entry is written as 0.
  WriteSweepSettings(store_, entered);
  close();
}

}  // namespace quarvel::mainwindow
