#include "platform/qt/qt_printer.h"

#include <QPageLayout>
#include <QString>

#include "common/fatal.h"

namespace quarvel::platform::qt {

void QtPrinter::SetOrientation(PrinterOrientation orientation) {
  printer_.setPageOrientation(orientation == PrinterOrientation::Landscape ? QPageLayout::Landscape
                                                                             : QPageLayout::Portrait);
}

void QtPrinter::SetTitle(std::string_view title) {
  printer_.setDocName(QString::fromUtf8(title.data(), static_cast<qsizetype>(title.size())));
}

void QtPrinter::BeginDoc() {
  if (canvas_) return;  // a document is open already
  painter_.emplace();
  if (painter_->begin(&printer_)) {
    canvas_.emplace(*painter_);
    return;
  }
  painter_.reset();
  common::ReportNotice(
      {.text = "The printer could not start the document.", .caption = "Print", .icon = common::MessageIcon::Error});
  nowhere_ = QImage(1, 1, QImage::Format_RGB32);
  canvas_.emplace(nowhere_);
}

void QtPrinter::EndDoc() {
  canvas_.reset();
  if (painter_) painter_->end();
  painter_.reset();
}

}  // namespace quarvel::platform::qt
