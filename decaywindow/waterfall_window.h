#pragma once
// The waterfall of the main window's analysis window.
#include <cstddef>
#include <cstdint>
#include <span>

#include "analysis/room/waterfall.h"

namespace quarvel::decaywindow {

// The settings for the analysis window of samples cutLeft … cutRight − 1, counted from 1 as
// the main window's cuts are: `slices` slices `stepS` seconds apart. Needs cutLeft ≥ 1 and
// cutRight ≥ cutLeft.
analysis::WaterfallSettings WaterfallOfWindow(std::int32_t cutLeft, std::int32_t cutRight, std::size_t slices,
                                              double stepS);

// Whether the window's samples are all zero: there is nothing to decay then.
bool WindowIsSilent(std::span<const double> response, const analysis::WaterfallSettings& settings);

}  // namespace quarvel::decaywindow
