#pragma once

#include <cstdint>
#include <string>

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
// Samples past the response read as 0. A shaped window that fits the frame's data multiplies
// them first (linear: with its cycles, a transform per bin; smooth: without them, as the
// multi-resolution analysis shortens its frame with frequency itself); one that does not fit
// is left out and AppliedWindow stays empty. Uses the global FFT engine; UI thread only.
TComputeOutcome ComputeResponse(TResponseData& doc, const TAnalysisWindow& window, std::uint32_t sampleRate);

// Why the shaped window of `window` cannot apply to the data of the frame a computation at
// `fftSize` (the linear mode's N) would give, naming its widths and the data's times; empty
// when it fits or there is none.
std::string ShapedWindowProblem(const TAnalysisWindow& window, std::int32_t fftSize, std::uint32_t sampleRate);

}  // namespace quarvel::freqwindow
