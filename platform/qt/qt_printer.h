#pragma once

#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <optional>

#include "platform/printer.h"
#include "platform/qt/pdf_printer.h"
#include "platform/qt/qt_canvas.h"

namespace quarvel::platform::qt {

// The printer over QPrinter at kPrintDpi: a print service's printer or a PDF file.
// Every BeginDoc … EndDoc is one job.
// UI thread only.
class QtPrinter : public Printer {
 public:
  QtPrinter();
  ~QtPrinter() override;
  QtPrinter(const QtPrinter&) = delete;
  QtPrinter& operator=(const QtPrinter&) = delete;

  // The program's one printer, as the platform has one printer object: the first QtPrinter
  // made that is still alive (the one the program's print dialog sets up), or null.
  static QtPrinter* Program();

  void SetOrientation(PrinterOrientation orientation) override;
  void SetTitle(std::string_view title) override;
  bool Printing() const override { return painter_ && painter_->isActive(); }
  // A printer that refuses the job (or a PDF output without a file name) gets a notice box;
  // Printing() stays false.
  bool BeginDoc() override;
  void NewPage() override;
  void EndDoc() override;
  int PageWidth() const override { return printer_.width(); }
  int PageHeight() const override { return printer_.height(); }
  Canvas& PageCanvas() override { return *canvas_; }

  // The Qt printer, for the print dialog.
  QPrinter& Device() { return printer_; }

 private:
  QPrinter printer_;
  std::optional<QPainter> painter_;
  QImage nowhere_;
  std::optional<QtCanvas> canvas_;
};

}  // namespace quarvel::platform::qt
