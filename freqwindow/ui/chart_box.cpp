/*
 * Keeps its own copy of the last chart image and paints from it, while resizes and left button
 * events go to the callbacks the owner registered, if set.
 */
#include "freqwindow/ui/chart_box.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

namespace quarvel::freqwindow::ui {

ChartBox::ChartBox(QWidget* parent) : QWidget(parent) {
  // Qt then erases nothing beforehand, so paintEvent must cover every pixel; a picture of another
  // size therefore gets a black ground first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFocusPolicy(Qt::NoFocus);
}

void ChartBox::Show(const QImage& bitmap) {
  picture_ = bitmap.copy();
  update();
}

void ChartBox::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  if (picture_.size() != size()) painter.fillRect(rect(), Qt::black);
  painter.drawImage(0, 0, picture_);
}

void ChartBox::resizeEvent(QResizeEvent* /*event*/) {
  if (resized_) resized_();
}

void ChartBox::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && leftDown_) leftDown_(event->position().toPoint().x());
}

void ChartBox::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && leftUp_) leftUp_(event->position().toPoint().x());
}

void ChartBox::contextMenuEvent(QContextMenuEvent* event) {
  if (popup_ != nullptr) popup_->popup(event->globalPos());
}

}  // namespace quarvel::freqwindow::ui
