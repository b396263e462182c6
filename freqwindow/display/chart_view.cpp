/*
 * Converts between pixel columns, frequencies and linear bins of the chart, and carries out the
 * commands that change the view's limits. Bin b stands for b × sampleRate / (2 × halfSize) Hz;
 * columns run logarithmically from LowerBin, with XScale pixels per unit of natural logarithm.
 * SelectionStart and SelectionEnd record the marker columns that Zoom turns into limits, and all
 * three rely on the XScale of the latest drawing, so a chart must have been drawn first.
 */
#include "freqwindow/display/chart_view.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "common/number_text.h"
#include "common/rounding.h"

namespace quarvel::freqwindow {

using common::RoundHalfEven;

double BinWidth(const TChartFrame& frame) { return frame.sampleRate / (2.0 * frame.halfSize); }

void EnforceViewLimits(TChartView& view, std::int32_t halfSize) {
  // The order also keeps both clamps valid: UpperBin is at least 2 before UpperBin - 1 serves as a
  // bound. With halfSize 1024, limits 1200 and 1500 become 1023 and 1024.
  view.UpperBin = std::clamp(view.UpperBin, 2, std::max(halfSize, 2));
  view.LowerBin = std::clamp(view.LowerBin, 1, view.UpperBin - 1);
  view.RangeDb = std::clamp(view.RangeDb, 1, 40);
  view.LinesGapDb = std::clamp(view.LinesGapDb, 1, 0xFFFF);
}

std::int32_t BinOfFrequency(const TChartFrame& frame, double hz) {
  // At 44100 Hz and halfSize 2048, 1000 Hz gives 1000 × 4096 / 44100 = 92.9, so bin 93. The result
  // may lie outside the chart; callers follow with EnforceViewLimits.
  const long double bin = static_cast<long double>(hz) * 2.0L * frame.halfSize / frame.sampleRate;
  // Far beyond any chart: saturate before the clamp rather than overflow.
  return static_cast<std::int32_t>(RoundHalfEven(std::clamp(bin, -1.0e9L, 1.0e9L)));
}

void Fit(TChartView& view, const TChartFrame& frame) {
  view.LowerBin = frame.firstBin;
  view.UpperBin = frame.halfSize;
  if (frame.sampleRate * 0.5 > 20000.0) {
    // halfSize stands for half the rate, hence 40000 for 20 kHz: at 48000 Hz and halfSize 2048 the
    // limit is 2048 × 40000 / 48000 = 1706.7, so bin 1707.
    view.UpperBin = static_cast<std::int32_t>(RoundHalfEven(static_cast<long double>(frame.halfSize) * 40000.0L /
                                                           frame.sampleRate));
  }
  EnforceViewLimits(view, frame.halfSize);
}

void ResetToDefault(TChartView& view, const TChartFrame& frame) {
  view.GainDb = 0;
  view.RangeDb = 20;
  view.LinesGapDb = 5;
  view.LowerBin = frame.firstBin;
  EnforceViewLimits(view, frame.halfSize);
}

double FreqAtX(const TChartView& view, const TChartFrame& frame, double x) {
  // Column 0 is the frequency of LowerBin, which must be at least 1 for the logarithm to be
  // finite.
  return std::exp(std::log(frame.sampleRate * static_cast<double>(view.LowerBin) / (2.0 * frame.halfSize)) +
                  x / view.XScale);
}

std::string FreqReadout(double hz, char decimalSeparator) {
  using common::FormatNumber;
  // Scaling, rounding and scaling back fixes the digits: 35.46 gives 355 and then 35.5. The branch
  // is chosen before rounding, so 99.97 reads "100Hz".
  if (hz < 100.0) return FormatNumber(static_cast<double>(RoundHalfEven(hz * 10.0)) * 0.1, decimalSeparator) + "Hz";
  if (hz < 1000.0) return FormatNumber(static_cast<double>(RoundHalfEven(hz)), decimalSeparator) + "Hz";
  if (hz < 10000.0) {
    return FormatNumber(static_cast<double>(RoundHalfEven(hz * 0.1)) * 0.01, decimalSeparator) + "kHz";
  }
  return FormatNumber(static_cast<double>(RoundHalfEven(hz * 0.01)) * 0.1, decimalSeparator) + " kHz";
}

std::string SelectionStart(TChartView& view, const TChartFrame& frame, std::int32_t x, char decimalSeparator) {
  view.SelX1 = x;
  view.SelX2 = x;
  view.SelectionShown = true;
  return FreqReadout(FreqAtX(view, frame, x), decimalSeparator);
}

std::optional<TSelectionEnd> SelectionEnd(TChartView& view, const TChartFrame& frame, std::int32_t x,
                                          char decimalSeparator) {
  view.SelX2 = x;
  if (view.SelX2 == view.SelX1) return std::nullopt;
  const double f1 = FreqAtX(view, frame, view.SelX1);
  const double f2 = FreqAtX(view, frame, view.SelX2);
  // The geometric mean is the middle of the band on a logarithmic axis: 100 Hz and 400 Hz give 200
  // Hz, not 250.
  return TSelectionEnd{FreqReadout(f2, decimalSeparator), "FC: " + FreqReadout(std::sqrt(f1 * f2), decimalSeparator)};
}

bool Zoom(TChartView& view, const TChartFrame& frame) {
  if (std::abs(view.SelX2 - view.SelX1) <= 30) return false;
  if (view.SelX1 > view.SelX2) std::swap(view.SelX1, view.SelX2);
  // Both bins are worked out before either limit is written, because FreqAtX reads LowerBin and a
  // changed one would shift the second result.
  const std::int32_t upper = BinOfFrequency(frame, FreqAtX(view, frame, view.SelX2));
  const std::int32_t lower = BinOfFrequency(frame, FreqAtX(view, frame, view.SelX1));
  view.UpperBin = upper;
  view.LowerBin = lower;
  EnforceViewLimits(view, frame.halfSize);
  view.SelX1 = 1;
  // The new upper limit lies at x = width, just outside the bitmap: its last column marks it.
  view.SelX2 = std::max(view.ClientWidth - 1, 1);
  return true;
}

}  // namespace quarvel::freqwindow
