#pragma once

#include <functional>

#include "platform/canvas.h"
#include "platform/printer.h"

namespace quarvel::chart {

// One print job of `copies` pages, each drawn by `draw` on the printer's page canvas with the
// page's width and height in device pixels; nothing for 0 copies or less. The copies are pages
// of one job: a printer prints them alike, and a PDF file, which a second job would overwrite,
// holds them all. False when the printer refused the document (it has said why); the pages
// are drawn all the same, into nothing.
bool PrintCopies(platform::Printer& printer, int copies,
                 const std::function<void(platform::Canvas& page, int width, int height)>& draw);

}  // namespace quarvel::chart
