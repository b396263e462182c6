#pragma once

#include <cstdint>
#include <vector>

#include "files/response_text.h"
#include "freqwindow/response_data.h"

namespace quarvel::freqwindow {

// The displayed curve as text rows, after PrepareDisplayCurve for `upperBin`: linear, bins
// max(lowerBin, FirstBin) … min(upperBin, HalfSize) of LinDisplay at k × rate / N; smooth,
// the SmoothDisplay points that preparation walked. Level in dB re kTextFullScale without
// calibration, re the calibration with it (the window's gain never enters), phase in degrees.
std::vector<files::TResponseRow> DisplayedResponseRows(const TResponseData& doc, std::int32_t lowerBin,
                                                       std::int32_t upperBin, std::uint16_t sampleRate);

}  // namespace quarvel::freqwindow
