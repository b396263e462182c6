/*
 * Sets up a PDF writer as an A4 printer whose documents run through the shared PrinterDocument,
 * and formats the time of a printout.
 */
#include "platform/qt/pdf_printer.h"

#include <QDateTime>
#include <QLocale>
#include <QPageLayout>
#include <QPageSize>
#include <QString>

namespace quarvel::platform::qt {

PdfFilePrinter::PdfFilePrinter(const QString& fileName) : PagedPrinter(fileName) {
  device_.setResolution(kPrintDpi);
  device_.setPageSize(QPageSize(QPageSize::A4));
  device_.setPageMargins(QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
}

void PdfFilePrinter::SetTitle(std::string_view title) {
  device_.setTitle(QString::fromUtf8(title.data(), static_cast<qsizetype>(title.size())));
}

bool PdfFilePrinter::BeginDoc() {
  // Readiness is passed as true, so the notice appears only when the painter cannot start on the
  // writer.
  return document_.Begin(
      true, {.text = "The PDF file could not be written.", .caption = "Print", .icon = common::MessageIcon::Error});
}

std::string PrintTimeText() {
  const QLocale locale;
  // One clock reading serves both parts, so they cannot straddle midnight.
  const QDateTime now = QDateTime::currentDateTime();
  return (locale.toString(now.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
          locale.toString(now.time(), QLocale::LongFormat))
      .toStdString();
}

}  // namespace quarvel::platform::qt
