#include "freqwindow/display_curve.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numbers>

#include "common/rounding.h"
#include "freqwindow/smoothing.h"

namespace quarvel::freqwindow {
namespace {

// Measured minus calibration phase, wrapped once into [−π, π].
double PhaseDifference(double measured, double calibration) {
  constexpr long double kPi = std::numbers::pi_v<long double>;
  long double d = static_cast<long double>(measured) - calibration;
  if (d < -kPi) d += 2 * kPi;
  if (d > kPi) d -= 2 * kPi;
  return static_cast<double>(d);
}

// A pending auto gain: the calibrated mean goes to 0 dB; without calibration the gain is 0.
void ApplyAutoGain(TResponseData& doc, long double mean, std::int32_t& gainDb) {
  if (!doc.AutoGainRequest) return;
  doc.AutoGainRequest = false;
  if (!doc.Marks.UseCal) {
    gainDb = 0;
  } else if (mean > 0) {  // a curve of zero magnitudes has no level to centre: the gain stays
    gainDb = static_cast<std::int32_t>(common::RoundHalfEven(-20 * std::log10(mean)));
  }
}

double PrepareLinear(TResponseData& doc, std::int32_t upperBin, std::int32_t& gainDb) {
  const bool useCal = doc.Marks.UseCal;
  // The arrays end at bin HalfSize, whatever limit reaches here. A calibration file holds
  // bins 0 … N/2 − 1 only, so a calibrated curve ends one bin short of N/2.
  const std::int32_t u = std::min(upperBin, useCal ? CalibratedLastBin(doc) : doc.HalfSize);
  if (u < doc.FirstBin || doc.FirstBin < 0) return 0.0;
  const bool phase = doc.Marks.PhaseResponse;
  long double sum = 0;
  for (auto k = static_cast<std::size_t>(doc.FirstBin); k <= static_cast<std::size_t>(u); ++k) {
    dsp::TMagPhaseBin& out = doc.LinDisplay[k];
    out = doc.LinRaw[k];
    if (useCal) {
      const dsp::TMagPhaseBin& cal = doc.LinCalData[k];
      if (cal.magnitude > 1.0) out.magnitude = doc.LinRaw[k].magnitude / cal.magnitude;
      if (phase) out.phase = PhaseDifference(doc.LinRaw[k].phase, cal.phase);
    }
    sum += out.magnitude;
  }
  const auto count = static_cast<std::size_t>(u - doc.FirstBin + 1);
  SmoothLinearRun(std::span(doc.LinDisplay).subspan(static_cast<std::size_t>(doc.FirstBin), count), doc.SmoothWidth);
  const long double mean = sum / count;
  ApplyAutoGain(doc, mean, gainDb);
  return useCal ? 1.0 : static_cast<double>(mean);
}

double PrepareSmooth(TResponseData& doc, std::int32_t upperBin, std::uint32_t sampleRate, std::int32_t& gainDb) {
  const long double upperFreq = static_cast<long double>(upperBin) * sampleRate / (2 * doc.HalfSize);
  const bool useCal = doc.Marks.UseCal;
  const bool phase = doc.Marks.PhaseResponse;
  long double sum = 0;
  std::size_t counted = 0;
  std::size_t run = 0;
  for (std::size_t i = 0; i < static_cast<std::size_t>(dsp::kMultiResPoints); ++i) {
    const dsp::TFreqPoint& raw = doc.SmoothRaw[i];
    dsp::TFreqPoint& out = doc.SmoothDisplay[i];
    if (!useCal) {
      out = raw;
    } else {
      const dsp::TFreqPoint& cal = doc.SmoothCalData[i];
      out.frequency = raw.frequency;
      out.magnitude = cal.magnitude > 1.0 ? raw.magnitude / cal.magnitude : 1.0;
      if (phase) out.phase = PhaseDifference(raw.phase, cal.phase);
    }
    run = i + 1;
    // The end marker only stops the walk: it is no measured point, so it stays out of the
    // reference level (else RefLevel drifts at rates whose top point lies below the limit).
    if (i == static_cast<std::size_t>(kEndMarkerPoint)) break;
    sum += out.magnitude;
    ++counted;
    if (out.frequency > upperFreq) break;
  }
  SmoothPointRun(std::span(doc.SmoothDisplay).first(run), doc.SmoothWidth);
  const long double mean = sum / counted;
  ApplyAutoGain(doc, mean, gainDb);
  return useCal ? 1.0 : static_cast<double>(mean);
}

}  // namespace

std::int32_t CalibratedLastBin(const TResponseData& doc) { return doc.HalfSize - 1; }

double PrepareDisplayCurve(TResponseData& doc, std::int32_t upperBin, std::uint32_t sampleRate,
                           std::int32_t& gainDb) {
  // Before the first computation of its mode a document has nothing to draw.
  if (doc.Mode == TAnalysisMode::amLinear ? doc.LinRaw.empty() : doc.SmoothRaw.empty()) return 0.0;
  return doc.Mode == TAnalysisMode::amLinear ? PrepareLinear(doc, upperBin, gainDb)
                                             : PrepareSmooth(doc, upperBin, sampleRate, gainDb);
}

}  // namespace quarvel::freqwindow
