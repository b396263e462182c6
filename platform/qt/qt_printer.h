#pragma once

#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <optional>

#include "platform/printer.h"
#include "platform/qt/qt_canvas.h"

namespace quarvel::platform::qt {

// The printer over QPrinter at its full resolution. Every BeginDoc … EndDoc is one job.
// UI thread only.
class QtPrinter : public Printer {
 public:
  QtPrinter() : printer_(QPrinter::HighResolution) {}

  void SetOrientation(PrinterOrientation orientation) override;
  void SetTitle(std::string_view title) override;
  bool Printing() const override { return painter_ && painter_->isActive(); }
  // A printer that refuses the job gets a notice box; the page then goes nowhere and
  // Printing() stays false.
  void BeginDoc() override;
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
