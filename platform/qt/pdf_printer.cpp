#include "platform/qt/pdf_printer.h"

#include <QDateTime>
#include <QLocale>
#include <QPageLayout>
#include <QPageSize>
#include <QString>

#include "common/fatal.h"

namespace quarvel::platform::qt {

PdfFilePrinter::PdfFilePrinter(const QString& fileName) : writer_(fileName) {
  writer_.setResolution(kPrintDpi);
  writer_.setPageSize(QPageSize(QPageSize::A4));
  writer_.setPageMargins(QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
}

void PdfFilePrinter::SetOrientation(PrinterOrientation orientation) {
  writer_.setPageOrientation(orientation == PrinterOrientation::Landscape ? QPageLayout::Landscape
                                                                            : QPageLayout::Portrait);
}

void PdfFilePrinter::SetTitle(std::string_view title) {
  writer_.setTitle(QString::fromUtf8(title.data(), static_cast<qsizetype>(title.size())));
}

bool PdfFilePrinter::BeginDoc() {
  if (canvas_) return Printing();
  painter_.emplace();
  if (painter_->begin(&writer_)) {
    canvas_.emplace(*painter_);
    return true;
  }
  painter_.reset();
  common::ReportNotice(
      {.text = "The PDF file could not be written.", .caption = "Print", .icon = common::MessageIcon::Error});
  nowhere_ = QImage(1, 1, QImage::Format_RGB32);
  canvas_.emplace(nowhere_);
  return false;
}

void PdfFilePrinter::NewPage() {
  if (painter_) writer_.newPage();
}

void PdfFilePrinter::EndDoc() {
  canvas_.reset();
  if (painter_) painter_->end();
  painter_.reset();
}

std::string PrintTimeText() {
  const QLocale locale;
  const QDateTime now = QDateTime::currentDateTime();
  return (locale.toString(now.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
          locale.toString(now.time(), QLocale::LongFormat))
      .toStdString();
}

}  // namespace quarvel::platform::qt
