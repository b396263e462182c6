/*
 * Stacks two arrow buttons and passes each click as +1 or −1 to the handler set through OnStep;
 * without a handler, clicks do nothing. It holds no position.
 */
#include "freqwindow/ui/up_down.h"

#include <QToolButton>
#include <QVBoxLayout>

namespace quarvel::freqwindow::ui {

UpDown::UpDown(QWidget* parent) : QWidget(parent), up_(new QToolButton(this)), down_(new QToolButton(this)) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  for (auto [button, arrow, direction] : {std::tuple{up_, Qt::UpArrow, +1}, std::tuple{down_, Qt::DownArrow, -1}}) {
    button->setArrowType(arrow);
    // Holding a button down repeats the click, and so the step.
    button->setAutoRepeat(true);
    button->setFixedSize(16, 9);
    button->setFocusPolicy(Qt::NoFocus);
    column->addWidget(button);
    connect(button, &QToolButton::clicked, this, [this, d = direction] {
      if (step_) step_(d);
    });
  }
}

}  // namespace quarvel::freqwindow::ui
