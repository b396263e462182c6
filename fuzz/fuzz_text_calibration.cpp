/*
 * Feeds arbitrary bytes to the calibration parser and aborts, which the fuzzer reports as a crash,
 * when a result breaks a rule. A refusal must carry an error text and ends the run there. An
 * accepted calibration has its points checked first, because the interpolation checks rely on
 * their level range.
 */
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "files/text_calibration.h"

// Whatever the bytes, the parser either refuses with a text or gives a calibration whose
// every promise holds, and the interpolation stays between the points' values.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quarvel::files;
  const std::span<const std::uint8_t> bytes(data, size);
  DetectCalibrationKind(bytes);
  const FileRead<TTextCalibration> read = ParseTextCalibration(bytes, "fuzz");
  if (!read.file) {
    if (read.error.empty()) std::abort();
    return 0;
  }
  const auto& points = read.file->points;
  if (points.size() < 2) std::abort();
  double low = points.front().levelDb;
  double high = low;
  for (std::size_t i = 0; i < points.size(); ++i) {
    // Written as a negated comparison so that NaN, which fails every comparison, aborts too; the
    // ordering check below does the same.
    if (!(points[i].frequency > 0) || !std::isfinite(points[i].levelDb) || !std::isfinite(points[i].phaseDegrees)) {
      std::abort();
    }
    if (i > 0 && !(points[i].frequency > points[i - 1].frequency)) std::abort();
    low = std::fmin(low, points[i].levelDb);
    high = std::fmax(high, points[i].levelDb);
  }
  // Probes below the first point, on it, between the first two (their geometric mean) and beyond
  // the last. Reading points[1] relies on the size check above.
  for (double f : {0.0, points.front().frequency, std::sqrt(points[0].frequency * points[1].frequency),
                   points.back().frequency * 2, 1e300}) {
    const TCalibrationPoint p = InterpolateCalibration(*read.file, f);
    // Room for rounding, scaled to the levels: a range of -10 … 20 dB allows 3e-8 dB.
    const double slack = 1e-9 * (std::fabs(low) + std::fabs(high));
    if (!(p.levelDb >= low - slack && p.levelDb <= high + slack) || !std::isfinite(p.phaseDegrees)) std::abort();
  }
  return 0;
}
