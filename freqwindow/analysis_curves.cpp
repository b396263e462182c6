/*
 * Computes the optional analysis curves from the work frame of a linear-mode response. DataOf
 * turns the document's window bounds into an index range, and both WindowPeakIndex and
 * ComputeAnalysisCurves begin with it. ComputeAnalysisCurves translates the user's choice into
 * options, runs AnalyzeResponse once, then copies out level, phase and at most one extra curve.
 */
#include "freqwindow/analysis_curves.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "analysis/response/response_analysis.h"

namespace quarvel::freqwindow {
namespace {

// Samples begin … end − 1 of the frame hold the window, as the linear computation placed it.
struct FrameData {
  std::size_t begin = 0;
  std::size_t end = 0;
};

std::optional<FrameData> DataOf(const TResponseData& doc) {
  // The document's bounds are 1-based with an exclusive end. With HalfSize 4, a window from -2 to
  // 12 and 20 samples, they are cut to 1 and 9 and returned as 0 and 8.
  const std::int64_t n = 2 * std::int64_t{doc.HalfSize};
  const std::int64_t first = std::max<std::int64_t>(doc.WindowStart, 1);
  const std::int64_t end = std::min<std::int64_t>({doc.WindowEnd, n + 1, static_cast<std::int64_t>(doc.Samples.size()) + 1});
  if (end <= first) return std::nullopt;
  return FrameData{static_cast<std::size_t>(first - 1), static_cast<std::size_t>(end - 1)};
}

}  // namespace

bool IsDelayCurve(TExtraCurve curve) {
  return curve == TExtraCurve::GroupDelay || curve == TExtraCurve::ExcessGroupDelay;
}

std::size_t WindowPeakIndex(const TResponseData& doc) {
  const std::optional<FrameData> data = DataOf(doc);
  // 0 is also a valid peak index, so a caller that must tell an empty window apart has to test for
  // it first, as ComputeAnalysisCurves does.
  if (!data) return 0;
  const auto frame = std::span<const double>(doc.WorkFrame).subspan(data->begin, data->end - data->begin);
  const auto peak = std::max_element(frame.begin(), frame.end(),
                                     [](double a, double b) { return std::abs(a) < std::abs(b); });
  return data->begin + static_cast<std::size_t>(peak - frame.begin());
}

std::optional<TAnalysisCurves> ComputeAnalysisCurves(const TResponseData& doc, double sampleRate,
                                                     const TAnalysisChoice& choice) {
  if (!doc.Computed || doc.Mode != TAnalysisMode::amLinear) return std::nullopt;
  const std::optional<FrameData> data = DataOf(doc);
  if (!data) return std::nullopt;
  const auto n = static_cast<std::size_t>(2 * doc.HalfSize);
  analysis::ResponseAnalysisOptions options;
  // The shaped window of the default curve, so that both read the same windowed frame.
  if (doc.AppliedWindow) {
    options.window = doc.AppliedWindow->window;
    options.windowReference = doc.AppliedWindow->reference;
    options.cycles = doc.AppliedWindow->cycles;
  }
  options.smoothing = choice.octave;
  // The index counts from the start of the frame, not of the window, like the begin and end passed
  // to AnalyzeResponse.
  if (choice.phaseRePeak) options.phaseReference = static_cast<double>(WindowPeakIndex(doc));
  options.unwrap = choice.unwrap;
  // Requested for the minimum phase and both excess curves; plain group delay does without it.
  options.minimumPhase = choice.extra == TExtraCurve::MinimumPhase || choice.extra == TExtraCurve::ExcessPhase ||
                         choice.extra == TExtraCurve::ExcessGroupDelay;
  // WorkFrame must hold at least `n` values, or first(n) is undefined.
  const analysis::AnalyzedResponse r = analysis::AnalyzeResponse(
      std::span<const double>(doc.WorkFrame).first(n), n, sampleRate, data->begin, data->end, options);
  TAnalysisCurves curves;
  curves.bins.resize(r.magnitude.size());
  for (std::size_t k = 0; k < r.magnitude.size(); ++k) curves.bins[k] = {r.magnitude[k], r.phase[k]};
  // Points into `r`, so the chosen curve is copied only once; null leaves the extra curve empty.
  const std::vector<double>* extra = nullptr;
  switch (choice.extra) {
    case TExtraCurve::None: break;
    case TExtraCurve::GroupDelay: extra = &r.groupDelay; break;
    case TExtraCurve::MinimumPhase: extra = &r.minimumPhase; break;
    case TExtraCurve::ExcessPhase: extra = &r.excessPhase; break;
    case TExtraCurve::ExcessGroupDelay: extra = &r.excessGroupDelay; break;
  }
  if (extra != nullptr) {
    curves.extra = *extra;
    if (IsDelayCurve(choice.extra)) {
      // Turns samples into milliseconds: 48 samples at 48000 Hz become 1. Phase curves stay in
      // radians.
      for (double& v : curves.extra) v *= 1000.0 / sampleRate;
    }
  }
  return curves;
}

}  // namespace quarvel::freqwindow
