/*
 * Turns the analysis window's two cuts into waterfall settings and tells whether the samples such
 * settings select are all zero.
 */
#include "decaywindow/waterfall_window.h"

#include <algorithm>

namespace quarvel::decaywindow {

analysis::WaterfallSettings WaterfallOfWindow(std::int32_t cutLeft, std::int32_t cutRight, std::size_t slices,
                                              double stepS) {
  analysis::WaterfallSettings settings;
  // Cuts count from 1: 101 and 581 give start 100 and length 480, so the sample at cutRight is
  // left out.
  settings.start = static_cast<std::size_t>(cutLeft - 1);
  settings.length = static_cast<std::size_t>(cutRight - cutLeft);
  settings.slices = slices;
  settings.step_s = stepS;
  return settings;
}

bool WindowIsSilent(std::span<const double> response, const analysis::WaterfallSettings& settings) {
  // Limiting start and length to the response keeps subspan in bounds; a window left empty by this
  // counts as silent.
  const std::size_t start = std::min(settings.start, response.size());
  const std::span<const double> window = response.subspan(start, std::min(settings.length, response.size() - start));
  return std::all_of(window.begin(), window.end(), [](double x) { return x == 0; });
}

}  // namespace quarvel::decaywindow
