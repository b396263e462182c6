#include "platform/qt/image_box.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

namespace quarvel::platform::qt {

ImageBox::ImageBox(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFocusPolicy(Qt::NoFocus);
}

void ImageBox::Redraw() {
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
    if (picture_.size() != size()) picture_ = QImage(size(), QImage::Format_RGB32);
    if (picture_.isNull()) break;
    if (draw_) {
      draw_(picture_);
    } else {
      picture_.fill(Qt::black);
    }
  } while (drawAgain_);
  drawing_ = false;
  update();
}

void ImageBox::Show(const QImage& bitmap) {
  picture_ = bitmap.copy();
  update();
}

void ImageBox::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  if (picture_.size() != size()) painter.fillRect(rect(), Qt::black);
  painter.drawImage(0, 0, picture_);
}

void ImageBox::resizeEvent(QResizeEvent* /*event*/) {
  if (resized_) {
    resized_();
  } else {
    Redraw();
  }
}

void ImageBox::mousePressEvent(QMouseEvent* event) {
  if (press_) {
    const QPoint at = event->position().toPoint();
    press_(event->button(), at.x(), at.y());
  }
}

void ImageBox::mouseReleaseEvent(QMouseEvent* event) {
  if (release_) {
    const QPoint at = event->position().toPoint();
    release_(event->button(), at.x(), at.y());
  }
}

void ImageBox::contextMenuEvent(QContextMenuEvent* event) {
  if (popup_ != nullptr) popup_->popup(event->globalPos());
}

}  // namespace quarvel::platform::qt
