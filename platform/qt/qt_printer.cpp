#include "platform/qt/qt_printer.h"

#include <QPageLayout>
#include <QString>

#include "common/fatal.h"

namespace quarvel::platform::qt {
namespace {

QtPrinter* programPrinter = nullptr;

}  // namespace

QtPrinter::QtPrinter() : printer_(QPrinter::HighResolution) {
  printer_.setResolution(kPrintDpi);
  if (programPrinter == nullptr) programPrinter = this;
}

QtPrinter::~QtPrinter() {
  if (programPrinter == this) programPrinter = nullptr;
}

QtPrinter* QtPrinter::Program() { return programPrinter; }

void QtPrinter::SetOrientation(PrinterOrientation orientation) {
  printer_.setPageOrientation(orientation == PrinterOrientation::Landscape ? QPageLayout::Landscape
                                                                             : QPageLayout::Portrait);
}

void QtPrinter::SetTitle(std::string_view title) {
  printer_.setDocName(QString::fromUtf8(title.data(), static_cast<qsizetype>(title.size())));
}

bool QtPrinter::BeginDoc() {
  if (canvas_) return Printing();  // a document is open already
  // Without a print service Qt falls back to PDF, which needs the file the print dialog names.
  const bool noFile = printer_.outputFormat() == QPrinter::PdfFormat && printer_.outputFileName().isEmpty();
  painter_.emplace();
  if (!noFile && painter_->begin(&printer_)) {
    canvas_.emplace(*painter_);
    return true;
  }
  painter_.reset();
  common::ReportNotice({.text = noFile ? "No printer is set up. Choose a PDF file in the print dialog to print to."
                                       : "The printer could not start the document.",
                        .caption = "Print",
                        .icon = common::MessageIcon::Error});
  nowhere_ = QImage(1, 1, QImage::Format_RGB32);
  canvas_.emplace(nowhere_);
  return false;
}

void QtPrinter::NewPage() {
  if (painter_) printer_.newPage();
}

void QtPrinter::EndDoc() {
  canvas_.reset();
  if (painter_) painter_->end();
  painter_.reset();
}

}  // namespace quarvel::platform::qt
