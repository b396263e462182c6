#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "files/response_text.h"
#include "freqwindow/response_data.h"

namespace quarvel::freqwindow {

// The displayed curve as text rows, after PrepareDisplayCurve for `upperBin`: linear, bins
// max(lowerBin, FirstBin) … min(upperBin, the last bin prepared) of LinDisplay at
// k × rate / N; smooth, the SmoothDisplay points that preparation walked. Level in dB re
// kTextFullScale without calibration, re the calibration with it (the window's gain never
// enters), phase in degrees.
std::vector<files::TResponseRow> DisplayedResponseRows(const TResponseData& doc, std::int32_t lowerBin,
                                                       std::int32_t upperBin, std::uint32_t sampleRate);

// Writes DisplayedResponseRows as a text response whose header names `source`, the document's
// rate, mode, analysis window and smoothing, `calibration` ("none" when USE CAL is off) and
// the local time now. Returns an empty text, or the error to show.
std::string WriteDisplayedResponse(const std::filesystem::path& path, const TResponseData& doc, std::int32_t lowerBin,
                                   std::int32_t upperBin, std::uint32_t sampleRate, const std::string& source,
                                   const std::string& calibration);

}  // namespace quarvel::freqwindow
