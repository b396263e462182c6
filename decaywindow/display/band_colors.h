#pragma once

#include <cstddef>

#include "common/color.h"

namespace quarvel::decaywindow {

// The colour of curve `index` of `count`: a hue running from red (the lowest band) through
// yellow and green to violet (the highest), bright enough on a dark and on a light background.
common::TColor BandColor(std::size_t index, std::size_t count);

}  // namespace quarvel::decaywindow
