#pragma once

#include <QPrinter>

#include "platform/qt/paged_printer.h"
#include "platform/qt/pdf_printer.h"

namespace quarvel::platform::qt {

// The printer over QPrinter at kPrintDpi: a print service's printer or a PDF file.
// Every BeginDoc … EndDoc is one job.
// UI thread only.
class QtPrinter : public PagedPrinter<QPrinter> {
 public:
  QtPrinter();
  ~QtPrinter() override;
  QtPrinter(const QtPrinter&) = delete;
  QtPrinter& operator=(const QtPrinter&) = delete;

  // The program's one printer, as the platform has one printer object: the first QtPrinter
  // made that is still alive (the one the program's print dialog sets up), or null.
  static QtPrinter* Program();

  void SetTitle(std::string_view title) override;
  // A printer that refuses the job (or a PDF output without a file name) gets a notice box;
  // Printing() stays false.
  bool BeginDoc() override;

  // The Qt printer, for the print dialog.
  QPrinter& Device() { return device_; }
};

}  // namespace quarvel::platform::qt
