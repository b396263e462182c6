#pragma once

#include <cstdint>

#include "freqwindow/response_data.h"

namespace quarvel::freqwindow {

// The last bin a calibrated linear curve reaches: N/2 − 1, the last bin a calibration file
// holds; bin N/2 has no calibration and stays out of every calibrated display.
std::int32_t CalibratedLastBin(const TResponseData& doc);

// Rebuilds the display curve of the document's mode for the display up to upperBin (a bin
// of 2 × HalfSize; 1 … HalfSize as the view keeps it): calibration division and phase
// difference when Marks.UseCal, smoothing with SmoothWidth, and a pending auto gain, which
// sets gainDb and clears AutoGainRequest. Returns RefLevel, the magnitude drawn at 0 dB
// before the gain: 1.0 with calibration, else the mean display magnitude; 0 when nothing is
// to be drawn. Linear: bins FirstBin … upperBin of LinDisplay, with calibration
// at most CalibratedLastBin. Smooth: SmoothDisplay points
// 0 … n − 1, the last the first point above upperBin × rate / N (the end marker stops the walk
// but is not counted). Allocates nothing; 0 before the first computation.
double PrepareDisplayCurve(TResponseData& doc, std::int32_t upperBin, std::uint32_t sampleRate,
                           std::int32_t& gainDb);

}  // namespace quarvel::freqwindow
