/*
 * Shows the stored impulse window setting as editable fields and, on OK, turns the fields back
 * into a setting. The constructor reads the store once, converts the setting to an entry of texts
 * and choices, and fills the widgets from it. OkClick gathers the widgets through Entered, has the
 * entry parsed, and only a parsed setting reaches the store and the apply callback. The two halves
 * share one loop and one field struct, with index 0 for left and 1 for right.
 */
#include "mainwindow/ui/impulse_window_dialog.h"

#include <array>

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "mainwindow/sweep_settings.h"
#include "mainwindow/ui/dialog_buttons.h"

namespace quarvel::mainwindow {
namespace {

using analysis::WindowShape;

struct ShapeItem {
  WindowShape shape;
  const char* caption;
};
// The order here is the order in the list. Every shape a setting can hold needs a row, since
// findData gives -1 for a missing one and the box would then show no choice.
constexpr std::array kShapes{ShapeItem{WindowShape::Rectangular, "Rectangular"}, ShapeItem{WindowShape::Hann, "Hann"},
                             ShapeItem{WindowShape::Hamming, "Hamming"},
                             ShapeItem{WindowShape::BlackmanHarris, "Blackman-Harris (4-term)"},
                             ShapeItem{WindowShape::Tukey, "Tukey"}};

QLineEdit* TextField(QWidget* parent, const QString& name, const std::string& text) {
  auto* field = new QLineEdit(QString::fromStdString(text), parent);
  field->setObjectName(name);
  return field;
}

QComboBox* ShapeBox(QWidget* parent, const QString& name, WindowShape shape) {
  auto* box = new QComboBox(parent);
  box->setObjectName(name);
  for (const ShapeItem& item : kShapes) box->addItem(QString::fromLatin1(item.caption), static_cast<int>(item.shape));
  box->setCurrentIndex(box->findData(static_cast<int>(shape)));
  return box;
}

// Reads the enum value kept as item data, not the row index, so kShapes can be reordered freely.
WindowShape ShapeOf(const QComboBox& box) { return static_cast<WindowShape>(box.currentData().toInt()); }

}  // namespace

ImpulseWindowDialog::ImpulseWindowDialog(QWidget* owner, platform::SettingsStore& store, platform::Dialogs& dialogs,
                                         std::function<void(const TImpulseWindowSetting&)> apply)
    : QDialog(owner, Qt::Tool), store_(store), dialogs_(dialogs), apply_(std::move(apply)) {
  setObjectName(QStringLiteral("IMPULSEWINDOW"));
  setWindowTitle(QStringLiteral("Impulse window"));
  // The entry must stay a named local: the table of sides below holds references to its strings.
  const TImpulseWindowEntry entry = EntryOf(ReadImpulseWindowSetting(store_));
  on_ = new QCheckBox(QStringLiteral("Shaped window (off: the cuts alone)"), this);
  on_->setObjectName(QStringLiteral("On"));
  on_->setChecked(entry.on);
  reference_ = new QComboBox(this);
  reference_->setObjectName(QStringLiteral("Reference"));
  reference_->addItem(QStringLiteral("Peak"), static_cast<int>(TWindowReference::Peak));
  reference_->addItem(QStringLiteral("Marker 1"), static_cast<int>(TWindowReference::Marker1));
  reference_->setCurrentIndex(reference_->findData(static_cast<int>(entry.reference)));

  auto* form = new QFormLayout(this);
  form->addRow(on_);
  form->addRow(QStringLiteral("Reference"), reference_);
  const struct {
    const char* side;
    const char* label;
    const std::string& ms;
    WindowShape shape;
    const std::string& ratio;
  } sides[2] = {{"Left", "Left half", entry.leftMs, entry.leftShape, entry.leftRatio},
                {"Right", "Right half", entry.rightMs, entry.rightShape, entry.rightRatio}};
  for (int i = 0; i < 2; ++i) {
    const QString side = QString::fromLatin1(sides[i].side);
    // Entered and the accessors in the header rely on this index: 0 is the left half, 1 the right.
    HalfFields& half = halves_[i];
    half.ms = TextField(this, side + QStringLiteral("Ms"), sides[i].ms);
    half.shape = ShapeBox(this, side + QStringLiteral("Shape"), sides[i].shape);
    half.ratio = TextField(this, side + QStringLiteral("Ratio"), sides[i].ratio);
    // The ratio is read for a Tukey half only.
    const auto follow = [ratio = half.ratio, shape = half.shape] { ratio->setEnabled(ShapeOf(*shape) == WindowShape::Tukey); };
    // Called once by hand, because ShapeBox chose its row before the signal was connected.
    follow();
    connect(half.shape, &QComboBox::currentIndexChanged, this, follow);
    auto* row = new QHBoxLayout;
    row->addWidget(half.ms);
    row->addWidget(new QLabel(QStringLiteral("ms"), this));
    row->addWidget(half.shape);
    row->addWidget(new QLabel(QStringLiteral("Tukey ratio"), this));
    row->addWidget(half.ratio);
    form->addRow(QString::fromLatin1(sides[i].label), row);
  }
  frequencyDependent_ = new QCheckBox(QStringLiteral("Frequency-dependent (FFT): right half at most"), this);
  frequencyDependent_->setObjectName(QStringLiteral("FrequencyDependent"));
  frequencyDependent_->setChecked(entry.frequencyDependent);
  cycles_ = TextField(this, QStringLiteral("Cycles"), entry.cycles);
  // Set by hand for the same reason: the check box got its state before the connection below
  // existed.
  cycles_->setEnabled(entry.frequencyDependent);
  connect(frequencyDependent_, &QCheckBox::toggled, cycles_, &QWidget::setEnabled);
  auto* cyclesRow = new QHBoxLayout;
  cyclesRow->addWidget(frequencyDependent_);
  cyclesRow->addWidget(cycles_);
  cyclesRow->addWidget(new QLabel(QStringLiteral("cycles"), this));
  form->addRow(cyclesRow);

  ok_ = AddOkCancelRow(*this, *form, [this] { OkClick(); });
  ShowInFront(*this);
}

// Takes the texts as typed, without checking them. A disabled field still hands over its text, so
// a ratio typed for Tukey is passed on even after the shape is changed to Hann.
TImpulseWindowEntry ImpulseWindowDialog::Entered() const {
  return {.on = on_->isChecked(),
          .reference = static_cast<TWindowReference>(reference_->currentData().toInt()),
          .leftMs = halves_[0].ms->text().toStdString(),
          .rightMs = halves_[1].ms->text().toStdString(),
          .leftShape = ShapeOf(*halves_[0].shape),
          .rightShape = ShapeOf(*halves_[1].shape),
          .leftRatio = halves_[0].ratio->text().toStdString(),
          .rightRatio = halves_[1].ratio->text().toStdString(),
          .frequencyDependent = frequencyDependent_->isChecked(),
          .cycles = cycles_->text().toStdString()};
}

// Parses everything before changing anything, so one bad field keeps the good ones from being
// stored too.
void ImpulseWindowDialog::OkClick() {
  const TImpulseWindowParse parsed = ParseImpulseWindowEntry(Entered());
  if (!parsed.setting) {
    dialogs_.ShowMessage(SweepBoxText(parsed.error), "Impulse window", platform::MessageIcon::Error,
                         platform::MessageButtons::Ok);
    return;
  }
  // Stored first, then applied, so a callback that reads the store finds the new values. The
  // callback must not be empty, since calling an empty std::function throws.
  WriteImpulseWindowSetting(store_, *parsed.setting);
  apply_(*parsed.setting);
  close();
}

}  // namespace quarvel::mainwindow
