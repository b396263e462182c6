#pragma once

#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <optional>
#include <string>

#include "platform/printer.h"
#include "platform/qt/qt_canvas.h"

namespace quarvel::platform::qt {

// The resolution of every printout: the page geometry of the print pass (margins, header line
// in device pixels) is made for it; at 1200 dpi the header would run off the page's edge.
inline constexpr int kPrintDpi = 300;

// A printer that writes every document into one PDF file, A4, with Qt Gui alone (no print
// service, no widgets): for programs without a desktop. The file is written again by each
// document. UI thread only.
class PdfFilePrinter : public Printer {
 public:
  explicit PdfFilePrinter(const QString& fileName);

  void SetOrientation(PrinterOrientation orientation) override;
  void SetTitle(std::string_view title) override;
  bool Printing() const override { return painter_.has_value(); }
  // A file that cannot be created gets a notice box.
  bool BeginDoc() override;
  void NewPage() override;
  void EndDoc() override;
  int PageWidth() const override { return writer_.width(); }
  int PageHeight() const override { return writer_.height(); }
  Canvas& PageCanvas() override { return *canvas_; }

 private:
  QPdfWriter writer_;
  std::optional<QPainter> painter_;
  QImage nowhere_;
  std::optional<QtCanvas> canvas_;
};

// The moment of a printout as the locale writes it: its short date, a blank, its long time.
std::string PrintTimeText();

}  // namespace quarvel::platform::qt
