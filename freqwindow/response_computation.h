#pragma once

#include <cstdint>

#include "freqwindow/frequency_window_host.h"
#include "freqwindow/response_data.h"

namespace quarvel::freqwindow {

enum class TComputeOutcome {
  coFirst,   // the document was not Computed: the window now restores the calibration
             // (CalPending), sets LowerBin = FirstBin, Computed = true and applies FIT
  coRepeat,  // a recomputation: the window repaints with its current limits
};

// Takes the analysis window into the document and computes the response of the document's
// mode: linear, one FftMagPhase of N = 2 × HalfSize over the window kept in its place in
// the frame, FirstBin = Round(N / length) + 1; smooth, MultiResAnalysis of the 32768
// samples from sample index CutLeft on, FirstBin = 27. Sets FirstBin and FirstBinNoCal and
// allocates the arrays of the mode at the first computation. Uses the global FFT engine.
TComputeOutcome ComputeResponse(TResponseData& doc, const TAnalysisWindow& window, std::uint16_t sampleRate);

}  // namespace quarvel::freqwindow
