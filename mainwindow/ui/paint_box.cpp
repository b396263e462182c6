#include "mainwindow/ui/paint_box.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

namespace quarvel::mainwindow {

PaintBox::PaintBox(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFocusPolicy(Qt::NoFocus);
}

void PaintBox::Redraw() {
  // A drawing may resize the box (a readout widens its panel and with it the window): the
  // box then draws again at its new size once this drawing is done, never inside it, where
  // a second painter on the same image would fail.
  if (drawing_) {
    drawAgain_ = true;
    return;
  }
  drawing_ = true;
  do {
    drawAgain_ = false;
    if (image_.size() != size()) image_ = QImage(size(), QImage::Format_RGB32);
    if (image_.isNull()) break;
    if (draw_) {
      draw_(image_);
    } else {
      image_.fill(Qt::black);
    }
  } while (drawAgain_);
  drawing_ = false;
  update();
}

void PaintBox::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  painter.drawImage(0, 0, image_);
}

void PaintBox::resizeEvent(QResizeEvent* /*event*/) { Redraw(); }

void PaintBox::mousePressEvent(QMouseEvent* event) {
  if (mouse_) {
    const QPoint at = event->position().toPoint();
    mouse_(event->button(), at.x(), at.y());
  }
}

void PaintBox::contextMenuEvent(QContextMenuEvent* event) {
  if (popup_ != nullptr) popup_->popup(event->globalPos());
}

}  // namespace quarvel::mainwindow
