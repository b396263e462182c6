#include "mainwindow/ui/status_panels.h"

#include <algorithm>

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>

namespace quarvel::mainwindow {
namespace {

constexpr std::array<int, StatusPanels::kCount> kDesignedWidths{80, 80, 90, 90, 100};
constexpr int kPanelGap = 2;
// What the status bar keeps around its panels.
constexpr int kBarMargins = 8;

}  // namespace

StatusPanels::StatusPanels(QWidget* parent) : QWidget(parent) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(kPanelGap);
  for (std::size_t i = 0; i < panels_.size(); ++i) {
    auto* panel = new QLabel(this);
    panel->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Sunken);
    panel->setMinimumWidth(kDesignedWidths[i]);
    panel->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    row->addWidget(panel);
    panels_[i] = panel;
  }
  row->addStretch(1);
}

void StatusPanels::SetText(int index, const QString& text) {
  panels_.at(static_cast<std::size_t>(index))->setText(text);
  // The window is kept wide enough for every panel at its new width; before it is first laid out
  // the designed widths fit it.
  if (window() == this || parentWidget() == nullptr || !isVisible()) return;
  QWidget* top = window();
  const int around = std::max(top->width() - parentWidget()->width(), 0) + kBarMargins;
  int panelsWidth = kPanelGap * (kCount - 1);
  for (const QLabel* panel : panels_) panelsWidth += std::max(panel->sizeHint().width(), panel->minimumWidth());
  top->setMinimumWidth(panelsWidth + around);
}

}  // namespace quarvel::mainwindow
