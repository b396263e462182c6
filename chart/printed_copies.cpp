/*
 * Runs the draw callback once per copy within a single printer job, reading the page size afresh
 * each time.
 */
#include "chart/printed_copies.h"

namespace quarvel::chart {

bool PrintCopies(platform::Printer& printer, int copies,
                 const std::function<void(platform::Canvas& page, int width, int height)>& draw) {
  if (copies <= 0) return true;
  const bool started = printer.BeginDoc();
  for (int copy = 0; copy < copies; ++copy) {
    // Three copies call NewPage twice, before the second and third.
    if (copy > 0) printer.NewPage();
    const int width = printer.PageWidth();
    const int height = printer.PageHeight();
    draw(printer.PageCanvas(), width, height);
  }
  printer.EndDoc();
  return started;
}

}  // namespace quarvel::chart
