/*
 * Builds the level window: two columns of round lamps in a panel, one column for each input
 * channel, with an OK button below. ShowLevels passes a channel's peak to the lamps of its column,
 * and each lamp compares it with its own threshold. OK and the other ways of closing meet in
 * closeEvent, which reports the end through onOk_; Qt then deletes the window, so a raw pointer to
 * it must not be used afterwards.
 */
#include "measure/ui/level_setup_window.h"

#include <algorithm>

#include <QCloseEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

#include "platform/qt/qt_dialogs.h"

namespace quarvel::measure::ui {
namespace {

// The label is just the printed text; the level, in dB relative to 32767, is what sets the lamp's
// threshold.
struct LampRow {
  const char* label;
  double level;
  common::TColor on;
};

using common::kGreen;
using common::kRed;
using common::kYellow;

// From loudest to quietest, so a peak lights a bar from the bottom up: 5000 exceeds the -20 dB
// threshold of 3277 but not the 10362 of -10 dB, and three lamps light. The last level, -39.99,
// gives threshold 328, as -40 would, and is what level() reads back for it.
constexpr std::array<LampRow, TForm4::kRows> kRowsTable{{
    {"-2", -2.0, kRed},
    {"-5", -5.0, kYellow},
    {"-10", -10.0, kGreen},
    {"-20", -20.0, kGreen},
    {"-30", -30.0, kGreen},
    {"-40", -39.99, kGreen},
}};

constexpr int kDesignedWidth = 105;
constexpr int kDesignedHeight = 185;

// Between the main window's frame and this one's.
constexpr int kGap = 4;

constexpr int kLamp = 14;
constexpr int kRowPitch = 20;
// Lamp positions count from the panel's corner. The sixth row starts at 24 + 5 x 20 = 124 and ends
// at 138, inside the panel's height of 146.
constexpr int kFirstRowY = 24;
constexpr int kAtcX = 8;
constexpr int kInX = 73;

Peakpoin* MakeLamp(QWidget* parent, const LampRow& row, int x, int y) {
  auto* lamp = new Peakpoin(parent);
  // The reference must come before the level, because setLevel computes the threshold from the
  // reference in force at that moment.
  lamp->setReferenz(32767);
  lamp->setLevel(row.level);
  lamp->setPon(row.on);
  lamp->setPoff(common::kBlack);
  lamp->setShape(Peakpoin::Shape::Circle);
  lamp->setGeometry(x, y, kLamp, kLamp);
  return lamp;
}

QLabel* MakeLabel(QWidget* parent, const char* text, int x, int y, int width) {
  auto* label = new QLabel(QString::fromUtf8(text), parent);
  label->setAlignment(Qt::AlignCenter);
  label->setGeometry(x, y, width, kLamp);
  return label;
}

}  // namespace

TForm4::TForm4(QWidget* owner, std::function<void()> onOk)
    : QWidget(owner, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint),
      onOk_(std::move(onOk)) {
  setObjectName(QStringLiteral("Form4"));
  setWindowTitle(QStringLiteral("LEVEL SETUP"));
  setAttribute(Qt::WA_DeleteOnClose);
  // The designed 105 x 185, widened where the frame would cut the caption; the contents stay
  // 105 wide in the middle.
  const int width = std::max(kDesignedWidth, platform::qt::WidthForCaption(windowTitle()));
  setFixedSize(width, kDesignedHeight);
  const int left = (width - kDesignedWidth) / 2;
  setBackgroundRole(QPalette::ToolTipBase);
  setAutoFillBackground(true);

  auto* panel = new QFrame(this);
  panel->setObjectName(QStringLiteral("Panel1"));
  panel->setFrameShape(QFrame::StyledPanel);
  panel->setFrameShadow(QFrame::Raised);
  panel->setGeometry(left + 4, 4, 97, 146);

  // Six pixels wider than the lamp on either side, which keeps the heading centred over its
  // column.
  MakeLabel(panel, "ATC", kAtcX - 6, 4, kLamp + 12);
  MakeLabel(panel, "IN", kInX - 6, 4, kLamp + 12);
  for (int i = 0; i < kRows; ++i) {
    const LampRow& row = kRowsTable[static_cast<std::size_t>(i)];
    const int y = kFirstRowY + i * kRowPitch;
    atc_[static_cast<std::size_t>(i)] = MakeLamp(panel, row, kAtcX, y);
    in_[static_cast<std::size_t>(i)] = MakeLamp(panel, row, kInX, y);
    // Fills the gap between the columns, from x = 22 to 73.
    MakeLabel(panel, row.label, kAtcX + kLamp, y, kInX - kAtcX - kLamp);
  }

  ok_ = new QPushButton(QStringLiteral("OK"), this);
  ok_->setObjectName(QStringLiteral("BitBtn1"));
  ok_->setGeometry(left + 15, 156, 75, 25);
  ok_->setDefault(true);
  connect(ok_, &QPushButton::clicked, this, &QWidget::close);
}

void TForm4::PlaceBeside(const QRect& ownerFrame) {
  const QScreen* screen = QGuiApplication::screenAt(ownerFrame.center());
  const QRect room = screen != nullptr ? screen->availableGeometry() : QRect();
  const int width = frameGeometry().width();
  // QRect::right() is the last pixel inside, hence the + 1 here and the - 1 below. An owner ending
  // at pixel 1799 puts the window at 1804; 113 wide, it ends at 1916 and still fits a screen whose
  // last pixel is 1919. With no screen found, it stays on the right.
  int left = ownerFrame.right() + 1 + kGap;
  if (room.isValid() && left + width - 1 > room.right()) left = ownerFrame.left() - kGap - width;
  move(left, ownerFrame.top());
}

void TForm4::closeEvent(QCloseEvent* event) {
  // However the window closes, level setup ends with it, once.
  if (!ended_) {
    // Set before the call, because ending level setup asks the host to close this window, and a
    // nested close must not call onOk_ again.
    ended_ = true;
    if (onOk_) onOk_();
  }
  event->accept();
}

void TForm4::ShowLevels(std::int32_t left, std::int32_t right) {
  for (Peakpoin* lamp : atc_) lamp->ShowPeak(left);
  for (Peakpoin* lamp : in_) lamp->ShowPeak(right);
}

}  // namespace quarvel::measure::ui
