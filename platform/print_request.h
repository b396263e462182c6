#pragma once

#include <optional>

#include "platform/dialogs.h"
#include "platform/printer.h"

namespace quarvel::platform {

// A window's PRINT before it draws: the print dialog proposing `copies`, then the printer's
// state. The copies to print, or empty when the user cancelled or the printer is still busy
// with a job (told in a box, "Printer not ready").
std::optional<int> RequestPrint(Dialogs& dialogs, const Printer& printer, int copies);

}  // namespace quarvel::platform
