/*
 * Runs print jobs on a QPrinter and remembers which instance serves the whole program. BeginDoc
 * picks its refusal text before handing the job to document_.
 */
#include "platform/qt/qt_printer.h"

#include <QString>

#include "common/fatal.h"

namespace quarvel::platform::qt {
namespace {

QtPrinter* programPrinter = nullptr;

}  // namespace

QtPrinter::QtPrinter() : PagedPrinter(QPrinter::HighResolution) {
  device_.setResolution(kPrintDpi);
  if (programPrinter == nullptr) programPrinter = this;
}

QtPrinter::~QtPrinter() {
  // Only the registered instance clears the pointer, so destroying a second printer leaves
  // Program() unchanged.
  if (programPrinter == this) programPrinter = nullptr;
}

QtPrinter* QtPrinter::Program() { return programPrinter; }

void QtPrinter::SetTitle(std::string_view title) {
  // A string_view need not end in a null character, so the length is passed along.
  device_.setDocName(QString::fromUtf8(title.data(), static_cast<qsizetype>(title.size())));
}

bool QtPrinter::BeginDoc() {
  // Without a print service Qt falls back to PDF, which needs the file the print dialog names.
  const bool noFile = device_.outputFormat() == QPrinter::PdfFormat && device_.outputFileName().isEmpty();
  const common::BoxMessage refusal{.text = noFile ? "No printer is set up. Choose a PDF file in the print dialog to print to."
                                                  : "The printer could not start the document.",
                                   .caption = "Print",
                                   .icon = common::MessageIcon::Error};
  return document_.Begin(!noFile, refusal);
}

}  // namespace quarvel::platform::qt
