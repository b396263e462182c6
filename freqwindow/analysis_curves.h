#pragma once
// The analysis a loudspeaker designer reads beside the default curve: fractional-octave
// smoothing, the phase re the arrival, group delay, minimum and excess phase, all of the
// window's own frame in the linear mode.
#include <cstdint>
#include <optional>
#include <vector>

#include "analysis/response/octave_smoothing.h"
#include "dsp/fft.h"
#include "freqwindow/response_data.h"

namespace quarvel::freqwindow {

// The one extra curve drawn over the chart.
enum class TExtraCurve : std::uint8_t { None, GroupDelay, MinimumPhase, ExcessPhase, ExcessGroupDelay };

struct TAnalysisChoice {
  std::optional<analysis::OctaveFraction> octave = std::nullopt;  // none: the default curve's own smoothing
  bool phaseRePeak = false;  // the flight time to the window's peak taken out of the phase
  bool unwrap = false;
  TExtraCurve extra = TExtraCurve::None;

  // The level and phase are drawn from the analysis in place of the default curve.
  bool ReplacesDefaultCurve() const { return octave.has_value() || phaseRePeak || unwrap; }
  bool Active() const { return ReplacesDefaultCurve() || extra != TExtraCurve::None; }
};

struct TAnalysisCurves {
  // Bins 0 … HalfSize: level as |H| on the scale of the default curve, phase in radians.
  std::vector<dsp::TMagPhaseBin> bins;
  // The extra curve per bin: radians for a phase, milliseconds for a group delay.
  std::vector<double> extra;
};

bool IsDelayCurve(TExtraCurve curve);

// The index in the frame of the largest |sample| inside the window (the first of equals).
std::size_t WindowPeakIndex(const TResponseData& doc);

// The curves of the document's current linear frame, through the shaped window the computation
// applied; nothing in the smooth mode, before the first computation, or for a window with no
// sample in the frame.
std::optional<TAnalysisCurves> ComputeAnalysisCurves(const TResponseData& doc, double sampleRate,
                                                     const TAnalysisChoice& choice);

}  // namespace quarvel::freqwindow
