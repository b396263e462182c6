/*
 * Samples a text calibration at each frequency of the document's mode and stores linear magnitudes
 * with wrapped phases in that mode's calibration array.
 */
#include "freqwindow/text_calibration_data.h"

#include <cmath>
#include <numbers>

namespace quarvel::freqwindow {
namespace {

double Magnitude(const files::TCalibrationPoint& p) { return files::kTextFullScale * std::pow(10.0, p.levelDb / 20.0); }

// std::remainder takes off the nearest whole number of turns, so 270° becomes −90° and 720°
// becomes 0°.
double WrappedRadians(double degrees) { return std::remainder(degrees, 360.0) * std::numbers::pi / 180.0; }

}  // namespace

void ApplyTextCalibration(TResponseData& doc, const files::TTextCalibration& calibration, std::uint32_t sampleRate) {
  if (doc.Mode == TAnalysisMode::amLinear) {
    // With HalfSize 1024 at 44100 Hz a bin is 44100 / 2048 ≈ 21.53 Hz wide.
    const double binWidth = static_cast<double>(sampleRate) / (2.0 * doc.HalfSize);
    doc.LinCalData.resize(static_cast<std::size_t>(doc.HalfSize) + 1);
    for (std::size_t k = 0; k < doc.LinCalData.size(); ++k) {
      const files::TCalibrationPoint p = files::InterpolateCalibration(calibration, static_cast<double>(k) * binWidth);
      doc.LinCalData[k] = {Magnitude(p), WrappedRadians(p.phaseDegrees)};
    }
  } else {
    // Neither array is resized here, so the shorter one ends the loop.
    for (std::size_t i = 0; i < doc.SmoothCalData.size() && i < doc.SmoothRaw.size(); ++i) {
      const files::TCalibrationPoint p = files::InterpolateCalibration(calibration, doc.SmoothRaw[i].frequency);
      doc.SmoothCalData[i] = {doc.SmoothRaw[i].frequency, Magnitude(p), WrappedRadians(p.phaseDegrees)};
    }
  }
  doc.CalFirstBin = 0;
  doc.Marks.UseCalEnabled = true;
}

}  // namespace quarvel::freqwindow
