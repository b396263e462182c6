/*
 * Stops at the first pen move the canvas accepts and gives up silently after the last try, and
 * turns a reference that cannot be used in a level ratio into a fatal report.
 */
#include "chart/curve_support.h"

#include <string>

#include "common/fatal.h"

namespace quarvel::chart {

void MoveToWithRetries(platform::Canvas& canvas, int x, int y, int attempts) {
  for (int attempt = 0; attempt < attempts; ++attempt) {
    if (canvas.MoveTo(x, y)) return;
  }
}

bool CheckReference(double reference, int index, const char* caption) {
  if (reference > 0) return true;
  common::ReportFatal({"Internal Error Index: " + std::to_string(index) + " (Invalide Reference)", caption,
                       common::MessageIcon::Information});
  return false;
}

}  // namespace quarvel::chart
