#pragma once

#include <cstdint>

#include "files/text_calibration.h"
#include "freqwindow/response_data.h"

namespace quarvel::freqwindow {

// Lays a text calibration onto the document's calibration array of its mode, as a stored
// calibration is held: linear, bins 0 … HalfSize at k × rate / N; smooth, the frequencies of
// SmoothRaw's points. Magnitude kTextFullScale × 10^(dB / 20), phase in radians wrapped into
// [−π, π]. CalFirstBin becomes 0 (the file is held flat beyond its ends, so it limits no bin)
// and USE CAL is enabled; USE CAL itself is left to the caller, as after a stored file's load.
// Needs the mode's first computation.
void ApplyTextCalibration(TResponseData& doc, const files::TTextCalibration& calibration, std::uint32_t sampleRate);

}  // namespace quarvel::freqwindow
