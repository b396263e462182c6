/*
 * Runs one print document from opening to closing, giving the canvas a one-pixel image to draw on
 * when the device refuses.
 */
#include "platform/qt/paged_printer.h"

namespace quarvel::platform::qt {

bool PrinterDocument::Begin(bool ready, const common::BoxMessage& refusal) {
  if (canvas_) return Painting();
  painter_.emplace();
  if (ready && painter_->begin(&device_)) {
    canvas_.emplace(*painter_);
    return true;
  }
  painter_.reset();
  common::ReportNotice(refusal);
  nowhere_ = QImage(1, 1, QImage::Format_RGB32);
  canvas_.emplace(nowhere_);
  return false;
}

void PrinterDocument::NewPage() {
  if (painter_) device_.newPage();
}

void PrinterDocument::End() {
  // The canvas points at the painter, so it must go first.
  canvas_.reset();
  if (painter_) painter_->end();
  painter_.reset();
}

}  // namespace quarvel::platform::qt
