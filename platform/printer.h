#pragma once

#include <string_view>

#include "platform/canvas.h"

namespace quarvel::platform {

enum class PrinterOrientation { Portrait, Landscape };

class Printer {
 public:
  virtual ~Printer() = default;

  virtual void SetOrientation(PrinterOrientation orientation) = 0;
  virtual void SetTitle(std::string_view title) = 0;
  virtual bool Printing() const = 0;
  // Opens a document; false when the printer refused it (the printer has said why). The page
  // canvas then takes the drawing and sends it nowhere, until EndDoc.
  virtual bool BeginDoc() = 0;
  // Ends the page and starts the next one of the same document; between BeginDoc and EndDoc.
  virtual void NewPage() = 0;
  virtual void EndDoc() = 0;
  // Printable page in device pixels; valid between BeginDoc and EndDoc.
  virtual int PageWidth() const = 0;
  virtual int PageHeight() const = 0;
  // The page's canvas; valid between BeginDoc and EndDoc.
  virtual Canvas& PageCanvas() = 0;
};

}  // namespace quarvel::platform
