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
// mode, which the first computation fixes: linear, one FftMagPhase of N = 2 × HalfSize (the
// engine prepared for it when needed) over the window kept in its place in positions 1 … N,
// FirstBin = Round(N / length) + 1 of the part inside them, 2 when none is; smooth,
// MultiResAnalysis of sample indices CutLeft … 32767 followed by zeros, FirstBin = 27. Sets
// FirstBinNoCal, and FirstBin from it as SettleFirstBin does (so at least CalFirstBin while
// USE CAL is checked), and allocates the arrays of the mode at the first computation.
// Samples past the response read as 0. Uses the global FFT engine; UI thread only.
TComputeOutcome ComputeResponse(TResponseData& doc, const TAnalysisWindow& window, std::uint32_t sampleRate);

}  // namespace quarvel::freqwindow
