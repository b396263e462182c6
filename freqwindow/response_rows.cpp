#include "freqwindow/response_rows.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "files/text_calibration.h"
#include "freqwindow/display_curve.h"

namespace quarvel::freqwindow {
namespace {

// A magnitude of 0 has no level: such a bin is left out rather than written as −inf, which
// many readers refuse.
void AddRow(std::vector<files::TResponseRow>& rows, double frequency, double magnitude, double phase, double unit) {
  // The negated comparison also drops NaN, which fails every ordering, together with zero and
  // negative magnitudes.
  if (!(magnitude > 0.0) || !std::isfinite(magnitude)) return;
  rows.push_back({frequency, 20.0 * std::log10(magnitude / unit), phase * 180.0 / std::numbers::pi});
}


}  // namespace

std::vector<files::TResponseRow> DisplayedResponseRows(const TResponseData& doc, std::int32_t lowerBin,
                                                       std::int32_t upperBin, std::uint32_t sampleRate) {
  std::vector<files::TResponseRow> rows;
  const double unit = doc.Marks.UseCal ? 1.0 : files::kTextFullScale;
  const double binWidth = static_cast<double>(sampleRate) / (2.0 * doc.HalfSize);
  if (doc.Mode == TAnalysisMode::amLinear) {
    if (doc.LinDisplay.empty()) return rows;
    const std::int32_t last = std::min(upperBin, doc.Marks.UseCal ? CalibratedLastBin(doc) : doc.HalfSize);
    for (std::int32_t k = std::max(lowerBin, doc.FirstBin); k <= last; ++k) {
      const dsp::TMagPhaseBin& bin = doc.LinDisplay[static_cast<std::size_t>(k)];
      AddRow(rows, k * binWidth, bin.magnitude, bin.phase, unit);
    }
    return rows;
  }
  if (doc.SmoothDisplay.empty()) return rows;
  // The walk of the display preparation: up to the first point above the limit, never the end marker.
  const double upperFreq = upperBin * binWidth;
  for (std::size_t i = 0; i < static_cast<std::size_t>(kEndMarkerPoint); ++i) {
    const dsp::TFreqPoint& p = doc.SmoothDisplay[i];
    AddRow(rows, p.frequency, p.magnitude, p.phase, unit);
    if (p.frequency > upperFreq) break;
  }
  return rows;
}

}  // namespace quarvel::freqwindow

namespace quarvel::freqwindow {

std::string WriteDisplayedResponse(const std::filesystem::path& path, const TResponseData& doc, std::int32_t lowerBin,
                                   std::int32_t upperBin, std::uint32_t sampleRate, const std::string& source,
                                   const std::string& calibration) {
  const bool linear = doc.Mode == TAnalysisMode::amLinear;
  const bool useCal = doc.Marks.UseCal;
  const files::TResponseTextHeader header{
      .program = "Quarvel",
      .date = files::ResponseTextDateNow(),
      .source = source,
      .sampleRate = sampleRate,
      .mode = linear ? "linear, N = " + std::to_string(2 * doc.HalfSize) : "smooth",
      // The samples the analysis read, counted from 1; the smooth one reads from sample index
      // WindowStart to the end of its frame.
      .windowStart = linear ? doc.WindowStart : doc.WindowStart + 1,
      .windowEnd = linear ? doc.WindowEnd
                          : static_cast<std::int32_t>(std::min<std::size_t>(kSmoothFrameSize, doc.Samples.size())) + 1,
      .smoothing = doc.SmoothWidth == 1 ? "none" : std::to_string(doc.SmoothWidth) + (linear ? " bins" : " points"),
      .calibration = useCal ? calibration : "none",
      .level = useCal ? "dB re the calibration" : "dB re 16-bit full scale"};
  return files::WriteResponseText(path, header, DisplayedResponseRows(doc, lowerBin, upperBin, sampleRate));
}

}  // namespace quarvel::freqwindow
