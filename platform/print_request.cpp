/*
 * Asks the user first and the printer second, so a job that ends while the dialog is open no
 * longer stands in the way.
 */
#include "platform/print_request.h"

namespace quarvel::platform {

std::optional<int> RequestPrint(Dialogs& dialogs, const Printer& printer, int copies) {
  const std::optional<int> chosen = dialogs.Print(copies);
  if (!chosen) return std::nullopt;
  if (printer.Printing()) {
    dialogs.ShowMessage("Printer is still printing. Please try again later", "Printer not ready",
                        MessageIcon::Information, MessageButtons::Ok);
    return std::nullopt;
  }
  return chosen;
}

}  // namespace quarvel::platform
