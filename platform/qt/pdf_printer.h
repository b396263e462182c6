#pragma once

#include <QPdfWriter>
#include <string>

#include "platform/qt/paged_printer.h"

namespace quarvel::platform::qt {

// The resolution of every printout: the page geometry of the print pass (margins, header line
// in device pixels) is made for it; at 1200 dpi the header would run off the page's edge.
inline constexpr int kPrintDpi = 300;

// A printer that writes every document into one PDF file, A4, with Qt Gui alone (no print
// service, no widgets): for programs without a desktop. The file is written again by each
// document. UI thread only.
class PdfFilePrinter : public PagedPrinter<QPdfWriter> {
 public:
  explicit PdfFilePrinter(const QString& fileName);

  void SetTitle(std::string_view title) override;
  // A file that cannot be created gets a notice box.
  bool BeginDoc() override;
};

// The moment of a printout as the locale writes it: its short date, a blank, its long time.
std::string PrintTimeText();

}  // namespace quarvel::platform::qt
